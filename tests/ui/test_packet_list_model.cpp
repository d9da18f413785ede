/*
 * Checks that a table model over a borrowed packet list reports changes the way Qt views need
 * them: appended packets as inserted rows, a changed packet as a repaint of its row, deletions and
 * mismatched appends as a reset. A test changes its PacketList first and then tells the model
 * through RowsAppended(), RowChanged() or Rebuild(), while signal spies count what is announced.
 * Cell texts come from a row provider that looks into the same list, so list and model must agree.
 * The last two tests cover the column titles and widths of each mode and their way through the
 * settings.
 */
#include "ui/lists/ListColumns.h"
#include "ui/lists/PacketListModel.h"

#include "UiTestSupport.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// Builds a 7-byte packet whose second byte is the type. The tests tell packets apart by that byte
// alone, as GetType() returns it.
std::unique_ptr<CPkt> Packet(uint8_t type)
{
    const uint8_t bytes[7] = {0x05, type, 7, 0, 0, 0, 0};
    return std::make_unique<CPkt>(7, bytes);
}

// Row texts: the row number and the packet's type, so that a test sees
// which packet a row shows.
CPacketListModel::RowProvider TypeRows(const PacketList& list)
{
    // Captures the list by reference and indexes it unchecked. The list must outlive the provider,
    // which is why tests declare it before the model, and the model must not ask for a row past
    // its end.
    return [&list](size_t row) {
        return std::vector<std::string>{std::to_string(row), std::to_string(list[row]->GetType())};
    };
}

} // namespace

class PacketListModelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(m_dir); }
    void rowsFollowTheList();
    void appendsAreAnnouncedAsInsertedRows();
    void otherChangesRebuild();
    void changedTextsAreRepainted();
    void neverReadsPastTheList();
    void staysAConsistentModel();
    void manyRowsStayFast();
    void columnsPerMode();
    void columnWidthsRoundTrip();

private:
    // Handed to IsolateSettings() once, before the first test. The directory is removed together
    // with the test object.
    QTemporaryDir m_dir;
};

void PacketListModelTest::rowsFollowTheList()
{
    PacketList list;
    list.push_back(Packet(0x20));
    list.push_back(Packet(0x21));
    CPacketListModel model;
    model.SetList(&list, {"n", "type"}, TypeRows(list));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("type"));
    // The type is printed in decimal: 0x21 is 33.
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("33"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("0"));
    QCOMPARE(model.PositionOfRow(1), 1LL);
    // A row past the end has no position and gives -1.
    QCOMPARE(model.PositionOfRow(2), -1LL);
    // A null list detaches the model and leaves it empty.
    model.SetList(nullptr, {}, {});
    QCOMPARE(model.rowCount(), 0);
}

void PacketListModelTest::appendsAreAnnouncedAsInsertedRows()
{
    PacketList list;
    list.push_back(Packet(1));
    CPacketListModel model;
    model.SetList(&list, {"n", "type"}, TypeRows(list));
    // The spies are created after SetList(), so that whatever it emits is not counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    list.push_back(Packet(2));
    list.push_back(Packet(3));
    // The arguments are the first new row and how many there are; the packets must already be in
    // the list. rowsInserted carries parent, first and last row, hence 1 and 2 at positions 1 and
    // 2 below.
    QVERIFY(model.RowsAppended(1, 2));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(inserted[0][2].toInt(), 2);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString("3"));
    // Nothing new: no rows announced.
    QVERIFY(model.RowsAppended(3, 0));
    QCOMPARE(inserted.size(), 1);
}

void PacketListModelTest::otherChangesRebuild()
{
    PacketList list;
    for (uint8_t t = 1; t <= 3; ++t)
        list.push_back(Packet(t));
    CPacketListModel model;
    model.SetList(&list, {"n", "type"}, TypeRows(list));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    list.erase(list.begin() + 1);
    // Types 1, 2, 3 become 1, 3, 9. The length is still 3, so a comparison of lengths could not
    // reveal the change and Rebuild() is needed.
    list.push_back(Packet(9)); // same length as before, other packets
    model.Rebuild();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("3"));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString("9"));
    list.clear();
    model.Rebuild();
    QCOMPARE(model.rowCount(), 0);
    // Rows told that the list does not hold rebuild it.
    list.push_back(Packet(4));
    // Two rows from 0 would need a list of two, but it holds one. The call returns false and
    // resets the model, the third reset after the two Rebuild() calls.
    QVERIFY(!model.RowsAppended(0, 2));
    QCOMPARE(reset.size(), 3);
    QCOMPARE(model.rowCount(), 1);
}

void PacketListModelTest::changedTextsAreRepainted()
{
    PacketList list;
    list.push_back(Packet(1));
    QString ack = "None";
    CPacketListModel model;
    // The provider reads ack by reference, so the text has to change before RowChanged() makes the
    // views read it again.
    model.SetList(&list, {"ack"}, [&](size_t) { return std::vector<std::string>{ack.toStdString()}; });
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("None"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ack = "Gwy Ack";
    model.RowChanged(0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("Gwy Ack"));
}

void PacketListModelTest::neverReadsPastTheList()
{
    PacketList list;
    list.push_back(Packet(1));
    list.push_back(Packet(2));
    CPacketListModel model;
    model.SetList(&list, {"n", "type"}, TypeRows(list));
    list.pop_back(); // not yet told
    // The model was not told of the removal. data() must come back empty here and not let the
    // provider read list[1], which no longer exists.
    QCOMPARE(model.data(model.index(1, 1)), QVariant());
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("1"));
}

// Qt's model checker watches the model while packets arrive, are deleted
// and the list is cleared, with a view reading it as a window would.
void PacketListModelTest::staysAConsistentModel()
{
    PacketList list;
    CPacketListModel model;
    // Attached before SetList() so that it watches every change from the start. In this mode it
    // reports a broken model rule as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetList(&list, {"n", "type"}, TypeRows(list));
    QTableView view;
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    for (uint8_t t = 1; t <= 5; ++t) {
        list.push_back(Packet(t));
        QVERIFY(model.RowsAppended(list.size() - 1, 1));
        // Gives the view a chance to lay out and read the new row before the next packet comes.
        QCoreApplication::processEvents();
    }
    list.push_back(Packet(6));
    list.push_back(Packet(7));
    QVERIFY(model.RowsAppended(5, 2));
    // Types 1 to 7 lose the one at index 2, type 3, so row 2 now shows type 4.
    list.erase(list.begin() + 2);
    model.Rebuild();
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString("4"));
    list.erase(list.begin());
    list.push_back(Packet(8));
    model.Rebuild();
    QCoreApplication::processEvents();
    // Seven packets, less two erased, plus type 8, make six.
    QCOMPARE(model.rowCount(), 6);
    list.clear();
    model.Rebuild();
    QCOMPARE(model.rowCount(), 0);
    list.push_back(Packet(9));
    QVERIFY(model.RowsAppended(0, 1));
    QCoreApplication::processEvents();
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("9"));

    // Appended rows are inserted, a changed row repainted alone, rows told
    // out of order rebuild.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    list.push_back(Packet(10));
    list.push_back(Packet(11));
    model.RowsAppended(1, 2);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(inserted[0][2].toInt(), 2);
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString("11"));
    model.RowChanged(2);
    QCOMPARE(changed.size(), 1);
    // Both corners of the changed range must be row 2; a wider range would repaint rows that did
    // not change.
    QCOMPARE(changed[0][0].toModelIndex().row(), 2);
    QCOMPARE(changed[0][1].toModelIndex().row(), 2);
    model.RowChanged(3); // no such row
    QCOMPARE(changed.size(), 1);
    list.push_back(Packet(12));
    // The new packet is row 3, not 5. The mismatch must end in one reset that picks up all four
    // packets.
    model.RowsAppended(5, 1);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 4);
    QCoreApplication::processEvents();
    model.SetList(nullptr, {}, {});
    QCOMPARE(model.rowCount(), 0);
}

void PacketListModelTest::manyRowsStayFast()
{
    PacketList list;
    CPacketListModel model;
    // There are four titles but TypeRows() gives two texts per row, so the view also asks for
    // cells that have no text.
    model.SetList(&list, ColumnTitles(0), TypeRows(list));
    QTableView view;
    // With fixed heights the header need not measure the contents of rows to size them.
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    for (int i = 0; i < 65534; ++i)
        list.push_back(Packet(static_cast<uint8_t>(i)));
    QVERIFY(model.RowsAppended(0, list.size()));
    // One more packet arrives into a full list: announced as one row (what
    // it costs is measured by bench_ui_list's BM_PacketArrives).
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    list.push_back(Packet(0x77));
    // Rows 0 to 65534 now exist. The packet must be announced as one inserted row, however long
    // the list already is.
    QVERIFY(model.RowsAppended(65534, 1));
    QCOMPARE(inserted.size(), 1);
    view.scrollToBottom();
    QCoreApplication::processEvents();
    QCOMPARE(model.rowCount(), 65535);
    // 0x77 is 119 in decimal.
    QCOMPARE(model.data(model.index(65534, 1)).toString(), QString("119"));
}

void PacketListModelTest::columnsPerMode()
{
    QCOMPARE(ColumnTitles(0).join('|'), QString("Type|From|Subject|Time"));
    QCOMPARE(ColumnTitles(1).join('|'),
             QString("mha ref num|Type|To|Subject|Time|Request Ack Level|Receive Ack Level|Error Code"));
    QCOMPARE(ColumnTitles(2).join('|'), QString("mha ref num|Type|To|Subject"));
    // The modes are 0 to 2. A mode outside them gives no titles and no layout.
    QVERIFY(ColumnTitles(3).isEmpty());
    QVERIFY(!ListLayoutFor(-1));
    // Unchanged defaults. Each mode has as many widths as titles: 4, 8 and 4.
    const CColumnWidths widths;
    QCOMPARE(widths.Widths(0), (std::vector<int>{80, 250, 295, 120}));
    QCOMPARE(widths.Widths(1), (std::vector<int>{85, 70, 115, 100, 120, 85, 80, 85}));
    QCOMPARE(widths.Widths(2), (std::vector<int>{80, 110, 260, 295}));
}

void PacketListModelTest::columnWidthsRoundTrip()
{
    CColumnWidths widths;
    widths.SetWidth(0, 2, 333); // Receive Log "Subject"
    widths.SetWidth(1, 7, 44);
    widths.SetWidth(2, 4, 99); // no such column
    {
        // The inner block destroys this QSettings, which writes out pending changes, before a
        // second one reads them.
        QSettings settings;
        widths.Save(settings);
        QCOMPARE(settings.value("Settings/View_RWidth2").toInt(), 333);
        QCOMPARE(settings.value("Settings/View_SWidth7").toInt(), 44);
        // Widths that were not changed are saved too, here the default 80.
        QCOMPARE(settings.value("Settings/View_IWidth0").toInt(), 80);
        // Mode 2 has columns 0 to 3, so the width set for column 4 was ignored and must not reach
        // the settings.
        QVERIFY(!settings.contains("Settings/View_IWidth4"));
        settings.setValue("Settings/View_IWidth1", "wide");
    }
    QSettings settings;
    CColumnWidths loaded;
    loaded.Load(settings);
    QCOMPARE(loaded.Widths(0)[2], 333);
    QCOMPARE(loaded.Widths(1)[7], 44);
    // The stored "wide" is not a number. Loading must keep the default 110, not take the 0 that a
    // failed conversion yields.
    QCOMPARE(loaded.Widths(2)[1], 110);
}

QTEST_MAIN(PacketListModelTest)
#include "test_packet_list_model.moc"
