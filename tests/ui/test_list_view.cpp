/*
 * Checks the packet list view on lists built by hand, without a document or main window. A view is
 * given a mode number, a packet list and a function that supplies the texts of a row; it keeps its
 * column widths in a store the test owns and reports the selected position to a sink. Changes are
 * made to the list first and announced to the view afterwards. The last test paints cells straight
 * through the row delegate into an image and looks at the pixels.
 */
#include "document/DocLogs.h"
#include "ui/lists/ListRowDelegate.h"
#include "ui/lists/ListView.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStringListModel>
#include <QtTest>

namespace {

// The type is the second of the seven bytes; differing types let the tests tell packets apart.
std::unique_ptr<CPkt> Packet(uint8_t type)
{
    const uint8_t bytes[7] = {0x05, type, 7, 0, 0, 0, 0};
    return std::make_unique<CPkt>(7, bytes);
}

// Keeps a reference to the list, so the list must outlive the view, and packets added later are
// found without a new provider. Only column 0 gets a text, so there must be at least one column.
CPacketListModel::RowProvider Rows(const PacketList& list, int columns)
{
    return [&list, columns](size_t row) {
        std::vector<std::string> texts(static_cast<size_t>(columns));
        texts[0] = std::to_string(list[row]->GetType());
        return texts;
    };
}

} // namespace

class ListViewTest : public QObject {
    Q_OBJECT
private slots:
    void eachModeKeepsItsOwnColumnsAndWidths();
    void selectingARowReportsItsPosition();
    void appendsKeepTheSelectionAndRebuildsClearIt();
    void aCellsTextStaysInItsCellAndIsLaidOutOnce();
};

void ListViewTest::eachModeKeepsItsOwnColumnsAndWidths()
{
    CColumnWidths widths;
    PacketList send, ib;
    CVeltraxView view(widths);
    view.ShowList(1, &send, Rows(send, 8));
    QCOMPARE(view.Model()->columnCount(), 8);
    QCOMPARE(view.header()->sectionSize(7), 85);
    // Resizing the section must write through to the shared store under the current mode, as the
    // next line checks.
    view.header()->resizeSection(3, 222); // the user drags "Subject"
    QCOMPARE(widths.Widths(1)[3], 222);

    view.ShowList(2, &ib, Rows(ib, 4));
    QCOMPARE(view.Model()->columnCount(), 4);
    QCOMPARE(view.header()->sectionSize(3), 295);
    QCOMPARE(view.Model()->headerData(2, Qt::Horizontal).toString(), QString("To"));

    view.ShowList(1, &send, Rows(send, 8));
    QCOMPARE(view.header()->sectionSize(3), 222);
    // Mode 2 has a column 3 as well; its width is untouched by the 222 set for mode 1.
    QCOMPARE(widths.Widths(2)[3], 295);

    // With no list there is no row to supply, so an empty provider will do.
    view.ShowList(3, nullptr, {});
    QCOMPARE(view.Model()->columnCount(), 0);
}

void ListViewTest::selectingARowReportsItsPosition()
{
    CColumnWidths widths;
    PacketList list;
    for (uint8_t t = 1; t <= 3; ++t)
        list.push_back(Packet(t));
    CVeltraxView view(widths);
    QList<long long> seen;
    view.SetSelectionSink([&](long long position) { seen << position; });
    view.ShowList(0, &list, Rows(list, 4));
    // Showing a list reports -1 once, meaning that nothing is selected.
    QCOMPARE(seen, QList<long long>{-1});
    QCOMPARE(view.selectionModel()->selectedRows().size(), 0);
    view.setCurrentIndex(view.model()->index(2, 0));
    QCOMPARE(seen.last(), 2LL);
}

void ListViewTest::appendsKeepTheSelectionAndRebuildsClearIt()
{
    CColumnWidths widths;
    PacketList list;
    list.push_back(Packet(1));
    list.push_back(Packet(2));
    CVeltraxView view(widths);
    QList<long long> seen;
    view.SetSelectionSink([&](long long position) { seen << position; });
    view.ShowList(0, &list, Rows(list, 4));
    view.setCurrentIndex(view.model()->index(1, 0));
    // Drops the -1 and the 1 reported so far, so that anything found below comes from the append.
    seen.clear();

    list.push_back(Packet(3));
    // The packet is already in the list; the notice gives its position, 2, and the number of new
    // rows, 1.
    view.RowsAppended(kReceiveLog, 2, 1);
    QCOMPARE(view.Model()->rowCount(), 3);
    QVERIFY(seen.isEmpty());
    QCOMPARE(view.currentIndex().row(), 1);
    // Another list's notices are not this one's.
    view.RowsAppended(kSendLog, 0, 1);
    view.ListReset(kIbQueue);
    QCOMPARE(view.Model()->rowCount(), 3);
    QVERIFY(seen.isEmpty());

    // The selected packet moves from row 1 to row 0 and still exists, yet a reset clears the
    // selection and reports -1 instead of following it.
    list.pop_front();
    view.ListReset(kReceiveLog);
    QCOMPARE(seen, QList<long long>{-1});
    QCOMPARE(view.Model()->rowCount(), 2);
}


void ListViewTest::aCellsTextStaysInItsCellAndIsLaidOutOnce()
{
    QStringListModel texts({QString(60, QLatin1Char('W')), QStringLiteral("Report")});
    CListRowDelegate delegate;
    QImage image(300, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Paints one row's text into the given rectangle of the shared image, with the same font and
    // state each time, so only text and width can call for a new layout.
    auto paintRow = [&](int row, const QRect& cell) {
        QStyleOptionViewItem option;
        option.rect = cell;
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        option.font = QApplication::font();
        option.palette = QApplication::palette();
        QPainter painter(&image);
        delegate.paint(&painter, option, texts.index(row));
    };

    // A text far wider than its cell is cut at the cell's edge: the next
    // column stays clean.
    const QRect cell(20, 0, 60, 24);
    paintRow(0, cell);
    bool inside = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                // The cell covers x from 20 to 79, so a coloured pixel at 80 would already be in
                // the next column.
                QVERIFY2(cell.contains(x, y), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                inside = true;
            }
    // Without this, a delegate that painted nothing would pass.
    QVERIFY(inside);

    // Painted again (a refresh), the cell's layout is the one kept; another
    // text or width is laid out anew.
    QCOMPARE(delegate.KeptLayouts(), 1);
    paintRow(0, cell);
    QCOMPARE(delegate.KeptLayouts(), 1);
    paintRow(1, cell);
    // The same text at 90 pixels instead of 60 is the third layout, after the long text and
    // "Report" at 60.
    paintRow(1, QRect(100, 0, 90, 24));
    QCOMPARE(delegate.KeptLayouts(), 3);
}

QTEST_MAIN(ListViewTest)
#include "test_list_view.moc"
