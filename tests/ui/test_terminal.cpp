/*
 * Checks how received terminal text is stored, logged and displayed, and what the view sends out.
 * CTerminalText.Append applies backspaces and line ends to the stored text and returns the part to
 * log; DisplayText turns the stored CR LF pairs into single line breaks. The view puts received
 * text through the same rules, while typed and pasted characters go only to the input sink. What
 * the user enters therefore never shows up unless it comes back through AppendReceived.
 */
#include "ui/widgets/FixedPitchFont.h"
#include "ui/terminal/TerminalText.h"
#include "ui/terminal/TerminalView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include <memory>

#include <string>

class TerminalTest : public QObject {
    Q_OBJECT
private slots:
    void appendSteps_data();
    void appendSteps();
    void backspacesNeverEraseMoreThanTheTextHolds();
    void trimDropsTheOldest4097Characters();
    void displayShowsEachBreakOnce();
    void viewShowsReceivedTextWithCaretAtTheEnd();
    void viewUsesAFixedPitchFont();
    void typedCharactersGoOutAtOnceAndAreNotShown();
    void copyPasteAndClearKeepClearOfTheControlBytes();
};

void TerminalTest::appendSteps_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("logged");
    QTest::newRow("backspace in the chunk") << QByteArray() << QByteArray("AB\bC") << QByteArray("AC")
                                            << QByteArray("AC");
    // The backspaces remove 3 and 4, which came with an earlier chunk. The log gets only the X,
    // because what was returned before cannot be taken back.
    QTest::newRow("leading backspaces erase the view")
        << QByteArray("1234") << QByteArray("\b\bX") << QByteArray("12X") << QByteArray("X");
    // Line feeds are dropped and each CR is stored as CR LF, so the pair comes out unchanged and
    // the lone LF at the end vanishes.
    QTest::newRow("CR LF and a lone LF")
        << QByteArray() << QByteArray("line1\r\nline2\n") << QByteArray("line1\r\nline2")
        << QByteArray("line1\r\nline2");
    QTest::newRow("lone CR becomes CR LF") << QByteArray("a") << QByteArray("\rb")
                                           << QByteArray("a\r\nb") << QByteArray("\r\nb");
    // The length 9 is given explicitly, as the array would otherwise end at the NUL and the hidden
    // part would never reach Append.
    QTest::newRow("NUL ends the chunk") << QByteArray("x") << QByteArray("ok\0hidden", 9)
                                        << QByteArray("xok") << QByteArray("ok");
    // A stored break is two characters, so one backspace takes the LF and leaves a CR behind;
    // DisplayText shows nothing for such a leftover.
    QTest::newRow("backspace erases half a line break")
        << QByteArray("ab\r\n") << QByteArray("\b") << QByteArray("ab\r") << QByteArray();
}

void TerminalTest::appendSteps()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, chunk);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, logged);
    CTerminalText text;
    // Prime the text without line feeds of its own (they would be removed).
    text.Append(std::string(before.constData(), static_cast<size_t>(before.size())));
    // Built with an explicit size so that an embedded NUL gets through to Append.
    const std::string out = text.Append(std::string(chunk.constData(), static_cast<size_t>(chunk.size())));
    QCOMPARE(QByteArray::fromStdString(text.Text()), after);
    QCOMPARE(QByteArray::fromStdString(out), logged);
}

void TerminalTest::backspacesNeverEraseMoreThanTheTextHolds()
{
    CTerminalText text;
    text.Append("ab");
    // Four backspaces meet two characters; the surplus two are dropped without eating into the Z
    // that follows.
    QCOMPARE(text.Append("\b\b\b\bZ"), std::string("Z"));
    QCOMPARE(text.Text(), std::string("Z"));
    text.Append("\b\b");
    QCOMPARE(text.Text(), std::string());
}

void TerminalTest::trimDropsTheOldest4097Characters()
{
    CTerminalText text;
    std::string filler;
    // The repeating alphabet makes the cut visible: after the trim, the text must start with the
    // filler's characters from index 4097.
    for (int i = 0; i < 16383; ++i)
        filler.push_back(static_cast<char>('a' + i % 26));
    text.Append(filler);
    // 16383 characters: below the threshold, nothing dropped.
    text.Append("!");
    // The length is tested before a chunk is added, so growing from 16383 to 16384 drops nothing
    // yet.
    QCOMPARE(text.Text().size(), size_t(16384));
    // Now at 16384: the next chunk first drops 4097.
    text.Append("?");
    // 16384 - 4097 leaves 12287, and the new character makes 12288.
    QCOMPARE(text.Text().size(), size_t(16384 - 4097 + 1));
    QCOMPARE(text.Text().substr(0, 3), filler.substr(4097, 3));
    QCOMPARE(text.Text().back(), '?');
}

void TerminalTest::displayShowsEachBreakOnce()
{
    QCOMPARE(CTerminalText::DisplayText("a\r\nb\r\n\r\nc"), std::string("a\nb\n\nc"));
    QCOMPARE(CTerminalText::DisplayText("ab\r"), std::string("ab"));
}

void TerminalTest::viewShowsReceivedTextWithCaretAtTheEnd()
{
    CVeltraxTerminalView view;
    const std::string logged = view.AppendReceived("line1\r\nline2\n");
    QCOMPARE(logged, std::string("line1\r\nline2"));
    QCOMPARE(view.toPlainText(), QString("line1\nline2"));
    // The caret belongs behind the last character, here position 11: two lines of five and one
    // break.
    QCOMPARE(view.textCursor().position(), view.toPlainText().size());
    // Erases the "e2" received earlier and writes 9 in its place, so the view has to rework text
    // it already shows.
    view.AppendReceived("\b\b9");
    QCOMPARE(view.toPlainText(), QString("line1\nlin9"));
}

void TerminalTest::viewUsesAFixedPitchFont()
{
    if (!FindFixedPitchFont())
        QSKIP("no fixed-pitch font on this machine: 'i' and 'W' differ in width in every candidate");
    CVeltraxTerminalView view;
    QVERIFY(IsFixedPitch(view.font()));
}

void TerminalTest::typedCharactersGoOutAtOnceAndAreNotShown()
{
    CVeltraxTerminalView view;
    QByteArray sent;
    view.SetInputSink([&](uint8_t byte) { sent.append(static_cast<char>(byte)); });
    view.AppendReceived("> ");
    QTest::keyClicks(&view, "at");
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Left); // no character: nothing sent
    // Return goes out as a bare CR and Backspace as 0x08; the byte is sent, not applied to the
    // view.
    QCOMPARE(sent, QByteArray("at\r\b"));
    QCOMPARE(view.toPlainText(), QString("> "));
}

QTEST_MAIN(TerminalTest)
#include "test_terminal.moc"

void TerminalTest::copyPasteAndClearKeepClearOfTheControlBytes()
{
    CVeltraxTerminalView view;
    QByteArray sent;
    view.SetInputSink([&](uint8_t byte) { sent.append(static_cast<char>(byte)); });
    view.AppendReceived("STATUS OK\r\n");
    // With everything selected, a Ctrl+C that copied would have something to put on the emptied
    // clipboard, so the check for an empty one proves it did not.
    view.selectAll();
    QApplication::clipboard()->clear();

    // Ctrl+C is the SC's 0x03; Ctrl+Shift+C copies.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(sent, QByteArray("\x03"));
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("STATUS OK\n"));
    // Still the single byte from before: the copy shortcut must not also send a control byte.
    QCOMPARE(sent, QByteArray("\x03"));

    // The menu names the keys that really do it.
    std::unique_ptr<QMenu> menu(view.MakeContextMenu());
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            items << action->text() + QLatin1Char(' ') + action->shortcut().toString();
    }
    // Entries without a shortcut end in the blank that was added between text and key.
    QCOMPARE(items, (QStringList{"&Copy Ctrl+Shift+C", "&Paste Ctrl+Shift+V", "Select &All ", "C&lear "}));

    // Pasted text goes out as typed, a line end as Enter.
    sent.clear();
    QApplication::clipboard()->setText("AT\nB");
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    // The line feed is sent as CR, the same byte the Return key gives.
    QCOMPARE(sent, QByteArray("AT\rB"));
    QCOMPARE(view.toPlainText(), QString("STATUS OK\n"));

    view.ClearText();
    QCOMPARE(view.toPlainText(), QString());
    // Text arriving after the clear must stand alone, which shows that the stored text was emptied
    // along with the display.
    view.AppendReceived("x");
    QCOMPARE(view.toPlainText(), QString("x"));
}
