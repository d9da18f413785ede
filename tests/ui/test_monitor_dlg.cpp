// The Monitor dialog: its list, "Edit..." with the three editors and the
// exclusion of interval and appointed times, "Condition...", and the entry
// point's OK and Cancel.

#include "monitor/dialogs/ApptTimeDlg.h"
#include "monitor/dialogs/IntervalDlg.h"
#include "monitor/dialogs/IoTriggerDlg.h"
#include "monitor/dialogs/MonitorConditionPSheet.h"
#include "monitor/dialogs/MonitorDlg.h"
#include "ui/widgets/ComboHelpers.h"
#include "ui/widgets/DialogChecks.h"

#include "MonitorTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Runs the Monitor dialog on the record from Record() and answers the dialogs it opens. The list
// has six appointed times in rows 0 to 5, the interval in row 6 and the two port triggers in rows
// 7 and 8. A test selects a row, arms a CModalDriver with what to do in the editor, and then
// clicks "Edit..."; arming comes first because the click returns after the editor has closed. It
// then compares the dialog's data with the row texts and images, where image 1 marks an active row
// and 0 an inactive one.
enum Id { kHour = 1160, kMinute = 1161, kTrigger = 1174, kPosition = 1165, kDigital = 1166 };

// Appointed time 1 at 08:30 in zone 41, appointed time 2 untouched, an
// inactive interval, a trigger on port 0 that is "Off" though it has data,
// and an active trigger on port 1.
CMonitorData Record()
{
    CMonitorData m;
    m.gpsPresent = 1;
    // Hour, minute, zone and data items. Zones go in half hours around 23, which is shown as 0:00:
    // 41 gives (41 - 23) / 2 = + 9:00, and 22 gives - 0:30. Items 1 and 3 are the position and the
    // fixed message.
    m.apptTimes[0] = ApptTime(8, 30, 41, {1, 3});
    m.apptTimes[0].m_condition = 5;
    m.apptTimes[0].m_to = 3;
    // The interval has its times but no data item, and that is what makes it inactive.
    m.interval.m_interval = 60;
    m.interval.m_hour = 6;
    m.interval.m_zone = 22;
    m.interval.m_to = 2;
    m.ioTriggers[0].m_data.SetItem(2, 1);
    m.ioTriggers[1].m_trigger = 3;
    m.ioTriggers[1].m_to = 5;
    m.ioTriggers[1].m_data.SetItem(2, 1);
    m.ioTriggers[1].m_data.SetItem(8, 1);
    m.fixedMessage = "Buoy 7";
    m.detectTime = 10;
    return m;
}

// Empty cells are kept, so a trigger row, which has no Tx Time, shows two separators in a row.
QString RowTexts(const QTreeWidget* list, int row)
{
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->topLevelItem(row)->text(c);
    return texts.join('|');
}

// Compares the identity of the icons, not their pixels: copies of a QIcon share one cache key. It
// works as long as the rows are given the dialog's own icons.
bool ShowsImage(const CMonitorDlg& dlg, int row, int image)
{
    return dlg.List()->topLevelItem(row)->icon(0).cacheKey() == dlg.Image(image).cacheKey();
}

// Making an item current also selects it, and the selection is what "Edit..." goes by.
void SelectRow(CMonitorDlg& dlg, int row)
{
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(row));
}

} // namespace

class MonitorDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_warnings.texts.clear(); }
    // Runs after each test and data row, failed ones too, so that a dialog left open does not
    // reach into the next.
    void cleanup() { CModalDriver::RejectOpenDialogs(); }

    void listColumnsAndImages();
    void rowTexts_data();
    void rowTexts();
    void editWithNoRowDoesNothing();
    void activatingAnApptTimeEmptiesTheInterval();
    void activatingTheIntervalEmptiesActiveApptTimes();
    void editorTestsSpacingAgainstTheOtherRows();
    void triggerEditRefreshesItsRow();
    void cancelledEditorChangesNothing();
    void conditionSheetCopiesBackOnOkOnly_data();
    void conditionSheetCopiesBackOnOkOnly();
    void entryPointUpdatesTheRecordOnOkOnly_data();
    void entryPointUpdatesTheRecordOnOkOnly();

private:
    CWarningLog m_warnings;
};

void MonitorDlgTest::listColumnsAndImages()
{
    CMonitorDlg dlg(Record());
    QCOMPARE(dlg.windowTitle(), QString("Monitor"));
    QTreeWidget* list = dlg.List();
    QCOMPARE(list->objectName(), QString("IDC_1187"));
    QCOMPARE(dlg.EditButton()->text(), QString("Edit..."));
    QCOMPARE(dlg.ConditionButton()->text(), QString("Condition..."));
    QCOMPARE(list->topLevelItemCount(), 9);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    const QStringList titles{"Type", "Tx Time", "Condition/Trigger", "To", "Tx Data"};
    const int widths[] = {200, 100, 100, 50, 300};
    QCOMPARE(list->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(list->headerItem()->text(c), titles[c]);
        QCOMPARE(list->header()->sectionSize(c), widths[c]);
    }

    // Compared as pixels, because two icons drawn alike would still have different cache keys and
    // ShowsImage would not notice.
    const QImage inactive = dlg.Image(0).pixmap(16, 16).toImage();
    const QImage active = dlg.Image(1).pixmap(16, 16).toImage();
    QCOMPARE(inactive.size(), QSize(16, 16));
    QCOMPARE(active.size(), QSize(16, 16));
    QVERIFY(inactive != active);
}

// The texts hold the five columns joined by '|'. The rows cover both reasons for an inactive row:
// no data items, as in the untouched times and the interval, and a trigger that is "Off".
void MonitorDlgTest::rowTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<int>("image");
    // Condition 5 is shown as "D", and the data items are listed by name in one cell.
    QTest::newRow("appointed time 1") << 0
        << "Appointed Time No. 1|08:30 (Time Zone : + 9:00)|D|3|Current Position, Fixed Message" << 1;
    QTest::newRow("appointed time 2, untouched") << 1
        << "Appointed Time No. 2|00:00 (Time Zone :   0:00)|No condition|1|No Data" << 0;
    QTest::newRow("appointed time 6") << 5
        << "Appointed Time No. 6|00:00 (Time Zone :   0:00)|No condition|1|No Data" << 0;
    QTest::newRow("interval") << 6
        << "Requested Interval|Every 60 minutes begining at 06:00 (Time Zone : - 0:30)|No condition|2|No Data"
        << 0;
    QTest::newRow("port 0: data but Off") << 7
        << "Trigger on Digital Port 0||Off|1|Current Digital I/O Port Status" << 0;
    QTest::newRow("port 1") << 8
        << "Trigger on Digital Port 1||On any change|5|Current Digital I/O Port Status, Current Analog Port Status"
        << 1;
}

void MonitorDlgTest::rowTexts()
{
    QFETCH(int, row);
    QFETCH(QString, texts);
    QFETCH(int, image);
    CMonitorDlg dlg(Record());
    QCOMPARE(RowTexts(dlg.List(), row), texts);
    QVERIFY(ShowsImage(dlg, row, image));
}

void MonitorDlgTest::editWithNoRowDoesNothing()
{
    const CMonitorData record = Record();
    CMonitorDlg dlg(record);
    dlg.show();
    QVERIFY(dlg.List()->selectedItems().isEmpty());
    {
        CModalDriver anyDialog;
        // Armed for any kind of dialog, so that one opened by mistake is closed again instead of
        // holding up the run; Done() then tells that it happened.
        anyDialog.Arm<QDialog>([](QDialog* d) { d->reject(); }, 500);
        dlg.EditButton()->click();
        QVERIFY(!anyDialog.Done());
    }
    // The Monitor dialog is a QDialog too; still being visible shows that neither the button nor
    // the driver closed it.
    QVERIFY(dlg.isVisible());
    QVERIFY(SameMonitorData(dlg.Data(), record));
}

void MonitorDlgTest::activatingAnApptTimeEmptiesTheInterval()
{
    CMonitorData record = Record();
    // One data item makes the interval active, which is what the appointed time has to displace.
    // The image check below confirms the starting point.
    record.interval.m_data.SetItem(1, 1);
    CMonitorDlg dlg(record);
    QVERIFY(ShowsImage(dlg, 6, 1));
    SelectRow(dlg, 1);

    CModalDriver editor;
    // Runs while the editor is open, inside the click below. The hour alone would not activate the
    // row: an appointed time needs a data item, hence the position box.
    editor.Arm<CApptTimeDlg>([](CApptTimeDlg* d) {
        Control<QLineEdit>(d, kHour)->setText("10");
        Control<QCheckBox>(d, kPosition)->setChecked(true);
        d->accept();
    });
    dlg.EditButton()->click();
    QVERIFY(editor.Done());

    QCOMPARE(dlg.Data().apptTimes[1].m_hour, 10);
    QVERIFY(dlg.Data().apptTimes[1].IsActive());
    QVERIFY(!dlg.Data().interval.IsActive());
    // The interval loses its data items but keeps its 60 minutes, so the user can activate it
    // again without entering them anew.
    QCOMPARE(dlg.Data().interval.m_interval, 60);
    QCOMPARE(dlg.List()->topLevelItem(1)->text(4), QString("Current Position"));
    QVERIFY(ShowsImage(dlg, 1, 1));
    QCOMPARE(dlg.List()->topLevelItem(6)->text(4), QString("No Data"));
    QVERIFY(ShowsImage(dlg, 6, 0));
    // The edited row stays selected.
    QCOMPARE(dlg.List()->selectedItems(), QList<QTreeWidgetItem*>{dlg.List()->topLevelItem(1)});
    // The exclusion is applied without a warning.
    QVERIFY(m_warnings.texts.isEmpty());
}

void MonitorDlgTest::activatingTheIntervalEmptiesActiveApptTimes()
{
    CMonitorData record = Record();
    record.apptTimes[3] = ApptTime(14, 0, 23, {4, 5});
    // Has a time but no data, so it is inactive already and must come through unchanged, as
    // compared further down.
    record.apptTimes[4] = ApptTime(9, 15, 23, {});
    CMonitorDlg dlg(record);
    SelectRow(dlg, 6);

    CModalDriver editor;
    editor.Arm<CIntervalDlg>([](CIntervalDlg* d) {
        Control<QCheckBox>(d, kDigital)->setChecked(true);
        d->accept();
    });
    dlg.EditButton()->click();
    QVERIFY(editor.Done());

    QVERIFY(dlg.Data().interval.IsActive());
    QCOMPARE(dlg.List()->topLevelItem(6)->text(4), QString("Current Digital I/O Port Status"));
    QVERIFY(ShowsImage(dlg, 6, 1));
    // The two appointed times that were active, numbers 1 and 4, are both emptied.
    for (int row : {0, 3}) {
        QCOMPARE(dlg.List()->topLevelItem(row)->text(4), QString("No Data"));
        QVERIFY(ShowsImage(dlg, row, 0));
    }
    // Only the data go: the times stay.
    QCOMPARE(RowTexts(dlg.List(), 0), QString("Appointed Time No. 1|08:30 (Time Zone : + 9:00)|D|3|No Data"));
    QVERIFY(dlg.Data().apptTimes[4] == record.apptTimes[4]);
    // Triggers are outside the exclusion and may be active together with the interval.
    QVERIFY(dlg.Data().ioTriggers == record.ioTriggers);
}

// The editor of appointed time 2 is given the key of appointed time 1
// (08:00), and not its own.
void MonitorDlgTest::editorTestsSpacingAgainstTheOtherRows()
{
    CMonitorData record = Record();
    record.apptTimes[0] = ApptTime(8, 0, 23, {1});
    record.apptTimes[1] = ApptTime(8, 10, 23, {1});
    CMonitorDlg dlg(record);
    SelectRow(dlg, 1);

    // Filled in by the handler through its reference capture and checked after the click, since a
    // failed QVERIFY inside a lambda returns from the lambda alone.
    bool refusedFirst = false;
    CModalDriver editor;
    editor.Arm<CApptTimeDlg>([&](CApptTimeDlg* d) {
        // 08:20 is 20 minutes from 08:00 and is refused, which leaves the editor open for a second
        // try.
        Control<QLineEdit>(d, kMinute)->setText("20");
        d->accept();
        refusedFirst = d->isVisible();
        // 08:30 is exactly 30 minutes from 08:00, and that is enough. Measured against the row's
        // own old time, 08:10, it would be 20 minutes and be refused.
        Control<QLineEdit>(d, kMinute)->setText("30");
        d->accept();
    });
    dlg.EditButton()->click();
    QVERIFY(editor.Done());
    QVERIFY(refusedFirst);
    // A single warning: the first OK was refused and the second went through.
    QCOMPARE(m_warnings.texts, QStringList{"Error: Each Timer must be more longer than 30 mins. apart"});
    QCOMPARE(dlg.Data().apptTimes[1].m_minute, 30);
    QCOMPARE(dlg.List()->topLevelItem(1)->text(1), QString("08:30 (Time Zone :   0:00)"));
}

void MonitorDlgTest::triggerEditRefreshesItsRow()
{
    CMonitorDlg dlg(Record());
    SelectRow(dlg, 7);

    QString shownTrigger;
    CModalDriver editor;
    editor.Arm<CIoTriggerDlg>([&](CIoTriggerDlg* d) {
        shownTrigger = Control<QComboBox>(d, kTrigger)->currentText();
        // Picked by its value, not by its position in the list; 1 is "On low to high".
        ComboSelectValue(Control<QComboBox>(d, kTrigger), 1);
        Control<QCheckBox>(d, kPosition)->setChecked(true);
        d->accept();
    });
    dlg.EditButton()->click();
    QVERIFY(editor.Done());
    QCOMPARE(shownTrigger, QString("Off"));
    // The new item 1 stands before item 2, which was there already: items are listed by number,
    // not in the order they were ticked.
    QCOMPARE(RowTexts(dlg.List(), 7),
             QString("Trigger on Digital Port 0||On low to high|1|Current Position, Current Digital I/O Port Status"));
    QVERIFY(ShowsImage(dlg, 7, 1));
    // The other trigger is compared with a fresh record, to show that the edit went to the
    // selected port.
    QVERIFY(dlg.Data().ioTriggers[1] == Record().ioTriggers[1]);
}

// Opened with a double click this time.
void MonitorDlgTest::cancelledEditorChangesNothing()
{
    CMonitorData record = Record();
    // With the interval active, an edit that was wrongly taken over would also empty it, so the
    // comparison at the end would show both effects.
    record.interval.m_data.SetItem(1, 1);
    CMonitorDlg dlg(record);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Item rectangles are in viewport coordinates and need a finished layout, so this comes after
    // the window is exposed and the clicks go to the viewport.
    const QRect rect = dlg.List()->visualItemRect(dlg.List()->topLevelItem(2));

    CModalDriver editor;
    editor.Arm<CApptTimeDlg>([](CApptTimeDlg* d) {
        Control<QLineEdit>(d, kHour)->setText("11");
        Control<QCheckBox>(d, kPosition)->setChecked(true);
        d->reject();
    });
    // The view accepts a double click on an item only if that item was pressed before, so a plain
    // click goes first.
    QTest::mouseClick(dlg.List()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(editor.Done());
    QVERIFY(SameMonitorData(dlg.Data(), record));
    QVERIFY(ShowsImage(dlg, 6, 1));
}

void MonitorDlgTest::conditionSheetCopiesBackOnOkOnly_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void MonitorDlgTest::conditionSheetCopiesBackOnOkOnly()
{
    QFETCH(bool, ok);
    const CMonitorData record = Record();
    CMonitorDlg dlg(record);
    // One appointed time and one trigger as samples: the sheet's message is not shown in the list,
    // so both must read the same afterwards.
    const QString rowsBefore = RowTexts(dlg.List(), 0) + RowTexts(dlg.List(), 8);

    QString shownMessage;
    CModalDriver sheet;
    sheet.Arm<CMonitorConditionPSheet>([&](CMonitorConditionPSheet* s) {
        // Page 2 is the fixed message, and 1151 below is its edit box.
        QVERIFY(s->SetActivePage(2));
        auto* edit = Control<QPlainTextEdit>(s, 1151);
        shownMessage = edit->toPlainText();
        // The text is changed before Cancel as well, so that case has something to throw away.
        edit->setPlainText("Moored");
        if (ok)
            s->accept();
        else
            s->reject();
    });
    dlg.ConditionButton()->click();
    QVERIFY(sheet.Done());
    QCOMPARE(shownMessage, QString("Buoy 7"));

    // The whole record is compared, so OK may change the message and nothing else.
    CMonitorData expected = record;
    if (ok)
        expected.fixedMessage = "Moored";
    QVERIFY(SameMonitorData(dlg.Data(), expected));
    QCOMPARE(RowTexts(dlg.List(), 0) + RowTexts(dlg.List(), 8), rowsBefore);
}

void MonitorDlgTest::entryPointUpdatesTheRecordOnOkOnly_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void MonitorDlgTest::entryPointUpdatesTheRecordOnOkOnly()
{
    QFETCH(bool, ok);
    // A second copy to compare with, because the entry point writes into the record it is given.
    const CMonitorData before = Record();
    CMonitorData record = before;

    QString firstRow;
    CModalDriver monitor;
    // Declared out here, though it is armed inside the other handler, so that it outlives that
    // handler and Done() can be read at the end.
    CModalDriver editor;
    monitor.Arm<CMonitorDlg>([&](CMonitorDlg* d) {
        firstRow = RowTexts(d->List(), 0);
        SelectRow(*d, 8);
        // Armed when the Monitor dialog is already open, just before the click that opens the
        // editor on top of it.
        editor.Arm<CIoTriggerDlg>([](CIoTriggerDlg* t) {
            ComboSelectValue(Control<QComboBox>(t, kTrigger), 2);
            Control<QCheckBox>(t, kPosition)->setChecked(true);
            t->accept();
        });
        d->EditButton()->click();
        // The editor has been accepted in both cases, so its change is in the dialog's data by
        // now. Cancel must still keep it out of the caller's record.
        if (ok)
            d->accept();
        else
            d->reject();
    });
    // The return value tells the caller whether OK was pressed; the record is compared separately
    // below.
    QCOMPARE(RunMonitorDialog(nullptr, record), ok);
    QVERIFY(monitor.Done());
    QVERIFY(editor.Done());
    QCOMPARE(firstRow, QString("Appointed Time No. 1|08:30 (Time Zone : + 9:00)|D|3|Current Position, Fixed Message"));

    CMonitorData expected = before;
    if (ok) {
        // The trigger goes from 3 to 2 and item 1 joins items 2 and 8; the "To" value 5 stays.
        expected.ioTriggers[1].m_trigger = 2;
        expected.ioTriggers[1].m_data.SetItem(1, 1);
    }
    QVERIFY(SameMonitorData(record, expected));
}

// Makes a separate program of this test class, with its own QApplication.
QTEST_MAIN(MonitorDlgTest)
#include "test_monitor_dlg.moc"
