/*
 * Checks how detail text is broken into lines and how the view scrolls over the result. The
 * splitting test is table driven: each row gives raw bytes, the expected lines and the expected
 * longest length, and runs without a widget. The scrolling tests drive a real view and compare its
 * scroll bars with the character width and line height it reports itself, so they hold for
 * whatever font the machine has.
 */
#include "ui/lists/DetailLines.h"
#include "ui/widgets/FixedPitchFont.h"
#include "ui/lists/MsgView.h"

#include <QScrollBar>
#include <QtTest>

class DetailViewTest : public QObject {
    Q_OBJECT
private slots:
    void splitting_data();
    void splitting();
    void scrollsByWholeCharactersAndLines();
    void blankViewDoesNotScroll();
};

void DetailViewTest::splitting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("longest");
    QTest::newRow("CR LF pairs") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"} << 1;
    // A break at the very end still opens a line after it, so one LF gives two lines, the second
    // one empty.
    QTest::newRow("trailing LF") << QByteArray("a\n") << QStringList{"a", ""} << 1;
    QTest::newRow("LF CR is one break") << QByteArray("ab\n\rcd") << QStringList{"ab", "cd"} << 2;
    QTest::newRow("lone CR and LF") << QByteArray("x\ry\nzzz") << QStringList{"x", "y", "zzz"} << 3;
    QTest::newRow("LF LF is two") << QByteArray("a\n\nb") << QStringList{"a", "", "b"} << 1;
    // Three break characters hold one pair and one left over. That makes two breaks, with an empty
    // line between a and b.
    QTest::newRow("CR LF CR") << QByteArray("a\r\n\rb") << QStringList{"a", "", "b"} << 1;
    QTest::newRow("no break") << QByteArray("hello") << QStringList{"hello"} << 5;
    // Empty text is still one empty line, and longest is 1 here although the line has no
    // characters.
    QTest::newRow("empty") << QByteArray() << QStringList{""} << 1;
}

void DetailViewTest::splitting()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QFETCH(int, longest);
    const DetailLines split = SplitDetailLines(text.toStdString());
    QStringList got;
    for (const std::string& line : split.lines)
        got << QString::fromStdString(line);
    QCOMPARE(got, lines);
    QCOMPARE(split.longest, size_t(longest));
}

void DetailViewTest::scrollsByWholeCharactersAndLines()
{
    if (!FindFixedPitchFont())
        QSKIP("no fixed-pitch font on this machine: 'i' and 'W' differ in width in every candidate");
    CVeltraxMsgView view;
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(IsFixedPitch(view.font()));
    const int cw = view.CharWidth();
    const int lh = view.LineHeight();
    // Wider and taller than the view in the font's own measure.
    const size_t columns = static_cast<size_t>(view.viewport()->width() / cw + 20);
    // Twenty lines more than fit: a viewport 190 pixels high with lines of 15 gives 12 + 20 = 32
    // rows.
    const int rows = view.viewport()->height() / lh + 20;
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += std::string(columns, 'x') + "\r\n";
    view.SetText(text);
    // Each row ends in CR LF, so the last break leaves one empty line after the final row.
    QCOMPARE(view.LineCount(), size_t(rows + 1));
    QCOMPARE(view.horizontalScrollBar()->singleStep(), cw);
    QCOMPARE(view.verticalScrollBar()->singleStep(), lh);
    // A page has to be a whole multiple of the line height, or paging would stop with a line cut
    // in half.
    QCOMPARE(view.verticalScrollBar()->pageStep() % lh, 0);
    QCOMPARE(view.horizontalScrollBar()->pageStep() % cw, 0);
    QVERIFY(view.verticalScrollBar()->maximum() > 0);
    QVERIFY(view.horizontalScrollBar()->maximum() > 0);
}

void DetailViewTest::blankViewDoesNotScroll()
{
    CVeltraxMsgView view;
    view.resize(100, 80);
    view.SetText(std::string(500, 'y'));
    view.Clear();
    // A cleared view has no lines at all, unlike split empty text, which has one.
    QCOMPARE(view.LineCount(), size_t(0));
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

QTEST_MAIN(DetailViewTest)
#include "test_detail_view.moc"
