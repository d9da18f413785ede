// The editors of one monitor condition: appointed time, interval and
// digital-port trigger, with their checks and the 30-minute spacing.

#include "monitor/MonitorRules.h"
#include "monitor/dialogs/ApptTimeDlg.h"
#include "monitor/dialogs/IntervalDlg.h"
#include "monitor/dialogs/IoTriggerDlg.h"
#include "params/SettingNames.h"
#include "ui/widgets/ComboHelpers.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/SpinButton.h"

#include "MonitorTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Lets a CApptTimeCond travel inside a QVariant. spacing_data() stores whole conditions in its
// columns and spacing() fetches them back, and neither compiles without this. It has to stand at
// global scope, before the first use.
Q_DECLARE_METATYPE(CApptTimeCond)

namespace {

// The ids by which Control() finds a widget in a dialog. The data check boxes run without a gap
// from kPosition, so item n is at kPosition + n - 1: item 2 is kDigital (1166), item 6 kReserve
// (1170) and item 8 kAnalog (1172). Tests compute ids from this, so the order must hold.
enum Id {
    kZone = 1101, kTo = 1088, kToArrows = 1089, kHour = 1160, kMinute = 1161, kCondition = 1162,
    kPosition = 1165, kDigital = 1166, kFixed = 1167, kReserve = 1170, kAppMode = 1171,
    kAnalog = 1172, kInterval = 1173, kTrigger = 1174,
};

// Compared as a whole with the logged warning, so it must match the dialog's text to the letter.
const char* const kSpacingError = "Error: Each Timer must be more longer than 30 mins. apart";

// Puts every row into one string as text=value, so that a single comparison covers the order, the
// wording and the stored codes of a list.
QString ListContents(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i) + "=" + list->itemData(i).toString();
    return out.join('|');
}

// Shows the dialog so that focus can be tested, presses OK and tells
// whether it closed.
bool PressOk(QDialog& dlg)
{
    // The spy must exist before accept() is called, since it counts only what is emitted
    // afterwards. A dialog that refuses its input returns from accept() without the signal, and
    // the count stays 0.
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    dlg.accept();
    return accepted.count() == 1;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Each test builds its own dialog; only the warning log is shared.
class MonitorEditorsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row. Without it a warning from one row
    // would still be in the log when the next row compares it.
    void init() { m_warnings.texts.clear(); }

    void apptTimeShowsAndReadsTheCondition();
    void apptTimeChecks_data();
    void apptTimeChecks();
    void spacing_data();
    void spacing();
    void conditionListFollowsGps_data();
    void conditionListFollowsGps();
    void intervalShowsAndReadsTheCondition();
    void intervalChecks_data();
    void intervalChecks();
    void triggerShowsAndReadsTheCondition();
    void triggerWithoutSelectionIsRefused();
    void orIndicatorOutsideOneToEightIsRefused_data();
    void orIndicatorOutsideOneToEightIsRefused();

private:
    // The tests compare its texts with a list of exactly one message, so a second warning from the
    // same OK would fail them too.
    CWarningLog m_warnings;
};

// Goes both ways: the condition into the controls, then edited controls back into Cond().
void MonitorEditorsTest::apptTimeShowsAndReadsTheCondition()
{
    // Hour, minute, zone and the data items that are on. Item 6 is on deliberately: its box is
    // hidden, and the end of the test checks that it survives.
    CApptTimeCond cond = ApptTime(8, 30, 41, {1, 3, 6});
    cond.m_condition = 5;
    cond.m_to = 3;
    // Six keys of -1 give no neighbouring time to keep 30 minutes from, so the field checks alone
    // decide whether OK passes.
    CApptTimeDlg dlg(cond, true, {-1, -1, -1, -1, -1, -1});
    // isVisible() is false for every child of a window that is not shown. Without this step the
    // check that "Reserve" is hidden would pass for any box.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    QCOMPARE(dlg.windowTitle(), QString("Detect at Appointed Time Settings"));
    QCOMPARE(Control<QLineEdit>(&dlg, kHour)->text(), QString("8"));
    QCOMPARE(Control<QLineEdit>(&dlg, kMinute)->text(), QString("30"));
    auto* zone = Control<QComboBox>(&dlg, kZone);
    QCOMPARE(zone->count(), 48);
    // The 48 zones lie half an hour apart, from -11:30 to +12:00, and each row stores its own
    // index. Zone 41 is 41 half hours, or 20:30, after -11:30, which gives the + 9:00 expected
    // below.
    QCOMPARE(zone->itemText(0) + "=" + zone->itemData(0).toString(), QString("-11:30=0"));
    QCOMPARE(zone->itemText(47) + "=" + zone->itemData(47).toString(), QString("+12:00=47"));
    QCOMPARE(zone->currentText(), QString("+ 9:00"));
    auto* condition = Control<QComboBox>(&dlg, kCondition);
    QCOMPARE(condition->count(), 31);
    QCOMPARE(condition->itemText(30) + "=" + condition->itemData(30).toString(), QString("(NOT)C and E=30"));
    QCOMPARE(condition->currentData().toInt(), 5);
    QVERIFY(condition->isEnabled());
    QCOMPARE(condition->toolTip(), QString("B:Distance / C:Speed / D:Area in / E:Area out"));
    auto* to = Control<QLineEdit>(&dlg, kTo);
    QCOMPARE(to->text(), QString("3"));
    // The arrows step the text of the "to" field, their buddy, and must stay in the same 1 to 8
    // that OK accepts.
    auto* arrows = Control<CSpinButton>(&dlg, kToArrows);
    QCOMPARE(arrows->Minimum(), 1);
    QCOMPARE(arrows->Maximum(), 8);
    QCOMPARE(arrows->Buddy(), to);
    QVERIFY(Control<QCheckBox>(&dlg, kPosition)->isChecked());
    QVERIFY(!Control<QCheckBox>(&dlg, kDigital)->isChecked());
    QVERIFY(Control<QCheckBox>(&dlg, kFixed)->isChecked());
    QVERIFY(!Control<QCheckBox>(&dlg, kReserve)->isVisible());
    QVERIFY(Control<QCheckBox>(&dlg, kAppMode)->isEnabled());

    Control<QLineEdit>(&dlg, kHour)->setText("23");
    // The leading blank is part of the test: " 5" has to be read as minute 5.
    Control<QLineEdit>(&dlg, kMinute)->setText(" 5");
    ComboSelectValue(zone, 0);
    ComboSelectValue(condition, 30);
    to->setText("8");
    Control<QCheckBox>(&dlg, kPosition)->setChecked(false);
    Control<QCheckBox>(&dlg, kAnalog)->setChecked(true);
    QVERIFY(PressOk(dlg));
    QVERIFY(m_warnings.texts.isEmpty());

    // Starting from a copy of the input means that fields the test did not touch must come back
    // unchanged.
    CApptTimeCond expected = cond;
    expected.m_hour = 23;
    expected.m_minute = 5;
    expected.m_zone = 0;
    expected.m_condition = 30;
    expected.m_to = 8;
    expected.m_data.SetItem(1, 0);
    expected.m_data.SetItem(8, 1);
    QVERIFY(dlg.Cond() == expected);
    // The hidden "Reserve" item is carried through as the SC gave it.
    QCOMPARE(dlg.Cond().m_data.Item(6), 1);
}

// Each row names the bad input, the one warning it must raise and the control that must get the
// focus.
void MonitorEditorsTest::apptTimeChecks_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<bool>("noZone");
    QTest::addColumn<bool>("noCondition");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("hour 24") << "24" << "0" << false << false
                             << "Please enter an integer between 0 and 23." << int(kHour);
    QTest::newRow("hour empty") << "" << "0" << false << false
                                << "Please enter an integer between 0 and 23." << int(kHour);
    QTest::newRow("minute 60") << "0" << "60" << false << false
                               << "Please enter an integer between 0 and 59." << int(kMinute);
    QTest::newRow("no zone") << "0" << "0" << true << false << "Can't read Time Zone" << int(kZone);
    QTest::newRow("no condition") << "0" << "0" << false << true << "Can't read Detect Condition"
                                  << int(kCondition);
    // All four fields are wrong here, but one message is expected: the checks stop at the first
    // failure, and the hour comes first.
    QTest::newRow("the hour is named first") << "99" << "99" << true << true
                                             << "Please enter an integer between 0 and 23." << int(kHour);
}

void MonitorEditorsTest::apptTimeChecks()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(bool, noZone);
    QFETCH(bool, noCondition);
    QFETCH(QString, message);
    QFETCH(int, focus);

    const CApptTimeCond cond = ApptTime(7, 0, 23, {1});
    CApptTimeDlg dlg(cond, true, {-1, -1, -1, -1, -1, -1});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Control<QLineEdit>(&dlg, kHour)->setText(hour);
    Control<QLineEdit>(&dlg, kMinute)->setText(minute);
    // An index of -1 clears the selection, which leaves the dialog no value to read from the list.
    if (noZone)
        Control<QComboBox>(&dlg, kZone)->setCurrentIndex(-1);
    if (noCondition)
        Control<QComboBox>(&dlg, kCondition)->setCurrentIndex(-1);

    QVERIFY(!PressOk(dlg));
    QCOMPARE(m_warnings.texts, QStringList{message});
    // The focus may move only once events have been processed, so this retries for a while instead
    // of comparing once.
    QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(&dlg, focus));
    // A refused OK must leave the stored condition as it was, although the fields on screen now
    // differ.
    QVERIFY(dlg.Cond() == cond);
}

// The other appointed times are given as a record; the dialog edits row
// `row` and is set to the edited time before OK.
void MonitorEditorsTest::spacing_data()
{
    QTest::addColumn<CApptTimeCond>("other");
    QTest::addColumn<int>("row");
    QTest::addColumn<CApptTimeCond>("edited");
    QTest::addColumn<bool>("accepted");

    // Has no data item on, so it does not count as a neighbour. The last row uses it to leave the
    // edited row's own old time as the only one nearby.
    const CApptTimeCond none = ApptTime(0, 0, 23, {});
    QTest::newRow("08:00 and 08:20") << ApptTime(8, 0, 23, {1}) << 1 << ApptTime(8, 20, 23, {1}) << false;
    // Exactly 30 minutes is far enough; the row above, with 20, is not. The row below swaps the
    // two times to show that their order does not matter.
    QTest::newRow("08:00 and 08:30") << ApptTime(8, 0, 23, {1}) << 1 << ApptTime(8, 30, 23, {1}) << true;
    QTest::newRow("08:30 and 08:00") << ApptTime(8, 30, 23, {3}) << 1 << ApptTime(8, 0, 23, {1}) << true;
    // Keys are minutes that wrap at 1440. In zone 23 they are shifted by 690: 12:20 is 740 + 690 =
    // 1430, and 12:35 is 755 + 690 = 1445, which wraps to 5. Plain subtraction gives 1425, but
    // round the day they are only 15 apart.
    QTest::newRow("zone 23: 12:20 and 12:35, keys 1430 and 5")
        << ApptTime(12, 20, 23, {1}) << 1 << ApptTime(12, 35, 23, {2}) << false;
    // The same wrap at midnight on the clock: 23:50 and 00:10 are 20 minutes apart and refused,
    // while 23:30 and 00:00 in the next row are exactly 30 apart and accepted.
    QTest::newRow("zone 0: 23:50 and 00:10 across midnight")
        << ApptTime(23, 50, 0, {1}) << 1 << ApptTime(0, 10, 0, {1}) << false;
    QTest::newRow("zone 0: 23:30 and 00:00 across midnight")
        << ApptTime(23, 30, 0, {1}) << 1 << ApptTime(0, 0, 0, {1}) << true;
    // The clock times are equal, but one zone step moves the key by 30 minutes, so the two are
    // just far enough apart.
    QTest::newRow("same time one zone apart: keys 30 apart")
        << ApptTime(8, 0, 23, {1}) << 1 << ApptTime(8, 0, 24, {1}) << true;
    // Only times with at least one data item on take part. In this row and the next the times are
    // 10 minutes apart and would be refused if both had data.
    QTest::newRow("edited time without data is not tested")
        << ApptTime(8, 0, 23, {1}) << 1 << ApptTime(8, 10, 23, {}) << true;
    QTest::newRow("other time without data does not count")
        << ApptTime(8, 0, 23, {}) << 1 << ApptTime(8, 10, 23, {1}) << true;
    // Row 0 itself holds 08:00, five minutes from the new 08:05. If its old key were counted, a
    // time could never be moved by a few minutes.
    QTest::newRow("the edited row's own old time does not count")
        << none << 0 << ApptTime(8, 5, 23, {1}) << true;
}

void MonitorEditorsTest::spacing()
{
    QFETCH(CApptTimeCond, other);
    QFETCH(int, row);
    QFETCH(CApptTimeCond, edited);
    QFETCH(bool, accepted);

    CMonitorData monitor;
    // The row being edited starts at 08:00 and active: only the others count.
    monitor.apptTimes[static_cast<size_t>(row)] = ApptTime(8, 0, 23, {1});
    // The neighbour goes into a row other than the edited one: row 1 when row 0 is edited,
    // otherwise row 0.
    monitor.apptTimes[row == 0 ? 1 : 0] = other;
    // The keys are taken here, so both rows must be filled in before. ApptTimeKeys() is told the
    // edited row because that one must not count against itself.
    CApptTimeDlg dlg(monitor.apptTimes[static_cast<size_t>(row)], true, ApptTimeKeys(monitor, row));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Control<QLineEdit>(&dlg, kHour)->setText(QString::number(edited.m_hour));
    Control<QLineEdit>(&dlg, kMinute)->setText(QString::number(edited.m_minute));
    ComboSelectValue(Control<QComboBox>(&dlg, kZone), edited.m_zone);
    // Sets all eight boxes, also those that are off in the edited time. The dialog starts with
    // item 1 on, and the row without data would otherwise still be tested for spacing.
    for (int item = 1; item <= 8; ++item)
        Control<QCheckBox>(&dlg, kPosition + item - 1)->setChecked(edited.m_data.Item(item) == 1);

    QCOMPARE(PressOk(dlg), accepted);
    if (accepted) {
        QVERIFY(m_warnings.texts.isEmpty());
        QCOMPARE(dlg.Cond().m_hour, edited.m_hour);
        QCOMPARE(dlg.Cond().m_zone, edited.m_zone);
    } else {
        QCOMPARE(m_warnings.texts, QStringList{kSpacingError});
        QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(&dlg, kHour));
    }
}

// Runs the same three cases on both editors. The editor's name goes into each row name, so a
// failure tells which dialog it came from.
void MonitorEditorsTest::conditionListFollowsGps_data()
{
    QTest::addColumn<bool>("interval");
    QTest::addColumn<bool>("gps");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("accepted");
    for (bool interval : {false, true}) {
        const char* name = interval ? "interval" : "appointed time";
        QTest::addRow("%s, no GPS: disabled, keeps its selection", name) << interval << false << 4 << true;
        // The user could not change a disabled list, so an unknown code stands.
        QTest::addRow("%s, no GPS, unknown code", name) << interval << false << 40 << true;
        // With GPS the list is enabled, so the user can pick a valid condition and OK insists on
        // one.
        QTest::addRow("%s, GPS, unknown code", name) << interval << true << 40 << false;
    }
}

void MonitorEditorsTest::conditionListFollowsGps()
{
    QFETCH(bool, interval);
    QFETCH(bool, gps);
    QFETCH(int, code);
    QFETCH(bool, accepted);

    CApptTimeCond appt = ApptTime(9, 0, 23, {1});
    appt.m_condition = static_cast<uint8_t>(code);
    CIntervalCond iv;
    iv.m_condition = static_cast<uint8_t>(code);
    // Held as a QDialog so that one set of checks serves both editors. Cond() is not part of
    // QDialog, hence the casts further down.
    std::unique_ptr<QDialog> dlg;
    if (interval)
        dlg = std::make_unique<CIntervalDlg>(iv, gps);
    else
        dlg = std::make_unique<CApptTimeDlg>(appt, gps, CApptTimeDlg::TimeKeys{-1, -1, -1, -1, -1, -1});

    auto* list = Control<QComboBox>(dlg.get(), kCondition);
    QCOMPARE(list->isEnabled(), gps);
    // Codes from kConditionCodeCount up have no row in the list, so 40 must leave it without a
    // selection instead of falling back to some other condition.
    QCOMPARE(list->currentIndex() >= 0, code < kConditionCodeCount);
    if (code < kConditionCodeCount)
        QCOMPARE(list->currentText(), QString(ConditionName(code)));

    QCOMPARE(PressOk(*dlg), accepted);
    if (!accepted)
        QCOMPARE(m_warnings.texts, QStringList{"Can't read Detect Condition"});
    const int read = interval ? static_cast<CIntervalDlg*>(dlg.get())->Cond().m_condition
                              : static_cast<CApptTimeDlg*>(dlg.get())->Cond().m_condition;
    // The code must survive in every row: selected and read back, carried through a disabled list,
    // or left alone because OK was refused.
    QCOMPARE(read, code);
}

// Needs no visible window, because it tests neither focus nor visibility.
void MonitorEditorsTest::intervalShowsAndReadsTheCondition()
{
    CIntervalCond cond;
    cond.m_interval = 60;
    cond.m_hour = 6;
    cond.m_minute = 15;
    cond.m_zone = 41;
    cond.m_condition = 2;
    cond.m_to = 2;
    cond.m_data.SetItem(4, 1);
    CIntervalDlg dlg(cond, true);
    QCOMPARE(dlg.windowTitle(), QString("Detect required Interval Settings"));
    QCOMPARE(Control<QLineEdit>(&dlg, kInterval)->text(), QString("60"));
    QCOMPARE(Control<QLineEdit>(&dlg, kHour)->text(), QString("6"));
    QCOMPARE(Control<QLineEdit>(&dlg, kMinute)->text(), QString("15"));
    QCOMPARE(Control<QComboBox>(&dlg, kZone)->currentData().toInt(), 41);
    QCOMPARE(Control<QComboBox>(&dlg, kCondition)->currentText(), QString("(NOT)B"));
    QCOMPARE(Control<QLineEdit>(&dlg, kTo)->text(), QString("2"));
    // Item 4 has no name in Id; it is three places after kPosition, which is item 1.
    QVERIFY(Control<QCheckBox>(&dlg, kPosition + 3)->isChecked());

    // 44640 is the highest interval accepted; intervalChecks_data() tries 44641 and expects a
    // refusal.
    Control<QLineEdit>(&dlg, kInterval)->setText("44640");
    Control<QLineEdit>(&dlg, kHour)->setText("0");
    ComboSelectValue(Control<QComboBox>(&dlg, kZone), 23);
    Control<QCheckBox>(&dlg, kDigital)->setChecked(true);
    QVERIFY(PressOk(dlg));
    CIntervalCond expected = cond;
    expected.m_interval = 44640;
    expected.m_hour = 0;
    expected.m_zone = 23;
    expected.m_data.SetItem(2, 1);
    QVERIFY(dlg.Cond() == expected);
}

// The text is used for edit fields only. It is empty in the rows for the two lists, which are
// tested by clearing their selection.
void MonitorEditorsTest::intervalChecks_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("interval 44641") << int(kInterval) << "44641"
                                    << "Please enter an integer between 0 and 44640.";
    QTest::newRow("interval empty") << int(kInterval) << ""
                                    << "Please enter an integer between 0 and 44640.";
    QTest::newRow("hour 24") << int(kHour) << "24" << "Please enter an integer between 0 and 23.";
    QTest::newRow("minute 60") << int(kMinute) << "60" << "Please enter an integer between 0 and 59.";
    QTest::newRow("no zone") << int(kZone) << "" << "Can't read Time Zone";
    QTest::newRow("no condition") << int(kCondition) << "" << "Can't read Detect Condition";
}

void MonitorEditorsTest::intervalChecks()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    // A default condition must itself pass the checks, so that the one field spoiled below is what
    // OK complains about.
    const CIntervalCond cond;
    CIntervalDlg dlg(cond, true);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Control() yields null when the id does not belong to a QLineEdit, and that tells edit fields
    // from lists here.
    if (auto* edit = Control<QLineEdit>(&dlg, field))
        edit->setText(text);
    else
        Control<QComboBox>(&dlg, field)->setCurrentIndex(-1);

    QVERIFY(!PressOk(dlg));
    QCOMPARE(m_warnings.texts, QStringList{message});
    QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(&dlg, field));
    QVERIFY(dlg.Cond() == cond);
}

void MonitorEditorsTest::triggerShowsAndReadsTheCondition()
{
    CIoTriggerCond cond;
    cond.m_trigger = 2;
    cond.m_to = 4;
    cond.m_data.SetItem(2, 1);
    cond.m_data.SetItem(7, 1);
    CIoTriggerDlg dlg(cond);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QString("Detect I/O changes Settings"));
    auto* trigger = Control<QComboBox>(&dlg, kTrigger);
    QCOMPARE(ListContents(trigger), QString("Off=0|On low to high=1|On high to low=2|On any change=3"));
    QCOMPARE(trigger->currentText(), QString("On high to low"));
    QCOMPARE(Control<QLineEdit>(&dlg, kTo)->text(), QString("4"));
    auto* appMode = Control<QCheckBox>(&dlg, kAppMode);
    // The box cannot be changed in this editor but still shows the stored item 7. As expected is
    // copied from cond, the item must also come back set.
    QVERIFY(!appMode->isEnabled());
    QVERIFY(appMode->isChecked());
    QVERIFY(!Control<QCheckBox>(&dlg, kReserve)->isVisible());

    ComboSelectValue(trigger, 3);
    Control<QLineEdit>(&dlg, kTo)->setText("1");
    Control<QCheckBox>(&dlg, kPosition)->setChecked(true);
    QVERIFY(PressOk(dlg));
    CIoTriggerCond expected = cond;
    expected.m_trigger = 3;
    expected.m_to = 1;
    expected.m_data.SetItem(1, 1);
    QVERIFY(dlg.Cond() == expected);
}

void MonitorEditorsTest::triggerWithoutSelectionIsRefused()
{
    CIoTriggerCond cond;
    cond.m_trigger = 9;  // no such trigger: nothing selected
    CIoTriggerDlg dlg(cond);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(Control<QComboBox>(&dlg, kTrigger)->currentIndex(), -1);
    QVERIFY(!PressOk(dlg));
    QCOMPARE(m_warnings.texts, QStringList{"Can't read Trigger"});
    QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(&dlg, kTrigger));

    m_warnings.texts.clear();
    // A refusal is not final: the same dialog must close once a trigger is chosen.
    ComboSelectValue(Control<QComboBox>(&dlg, kTrigger), 1);
    QVERIFY(PressOk(dlg));
    QCOMPARE(dlg.Cond().m_trigger, 1);
}


// Tries both sides of the range 1 to 8 and an empty field, on two editors that each have this
// field.
void MonitorEditorsTest::orIndicatorOutsideOneToEightIsRefused_data()
{
    QTest::addColumn<bool>("trigger");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    for (const bool trigger : {false, true}) {
        const char* editor = trigger ? "I/O trigger" : "appointed time";
        // 0 as the SC may have it stored, and 9 typed.
        QTest::addRow("%s, 0", editor) << trigger << "0" << false;
        QTest::addRow("%s, 9", editor) << trigger << "9" << false;
        QTest::addRow("%s, empty", editor) << trigger << "" << false;
        QTest::addRow("%s, 8", editor) << trigger << "8" << true;
    }
}

void MonitorEditorsTest::orIndicatorOutsideOneToEightIsRefused()
{
    QFETCH(bool, trigger);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    CApptTimeCond appt = ApptTime(7, 0, 23, {1});
    // A stored 0 is out of range. The dialog must show it as it is, not quietly correct it, and
    // refuse it on OK.
    appt.m_to = 0;
    CIoTriggerCond io;
    // A valid trigger, so that the trigger check does not refuse OK before the field under test is
    // reached.
    io.m_trigger = 1;
    io.m_to = 0;
    std::unique_ptr<QDialog> dlg;
    if (trigger)
        dlg = std::make_unique<CIoTriggerDlg>(io);
    else
        dlg = std::make_unique<CApptTimeDlg>(appt, true, std::array<int, 6>{-1, -1, -1, -1, -1, -1});
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    auto* to = Control<QLineEdit>(dlg.get(), kTo);
    QCOMPARE(to->text(), QString("0"));
    to->clear();
    // Typed as keys because setText() bypasses a validator. The comparison after it proves that 0
    // and 9 can be entered, so the refusal has to come from OK.
    QTest::keyClicks(to, typed);
    QCOMPARE(to->text(), typed);
    QCOMPARE(PressOk(*dlg), accepted);
    if (accepted) {
        QCOMPARE(trigger ? static_cast<CIoTriggerDlg*>(dlg.get())->Cond().m_to
                         : static_cast<CApptTimeDlg*>(dlg.get())->Cond().m_to,
                 uint8_t(8));
        return;
    }
    QCOMPARE(m_warnings.texts, QStringList{"Please enter an integer between 1 and 8."});
    // QCOMPARE wants the same type on both sides, and focusWidget() returns a QWidget pointer.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(to));
}

// Creates the QApplication that the dialogs need, then runs the slots. The .moc include after it
// is required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(MonitorEditorsTest)
#include "test_monitor_editors.moc"
