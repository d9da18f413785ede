// The parameter sheet's input checks: the first failure on a page shows its
// message, keeps the page in front with the focus on the control and leaves
// the record as it was.

#include "ParamSheetTestSupport.h"

#include "params/dialogs/ParamDefaultPPage.h"
#include "params/dialogs/ParamPositionPPage.h"
#include "params/dialogs/ParamPowerPPage.h"
#include "params/dialogs/ParamQueuePPage.h"
#include "params/dialogs/ParamSatPPage.h"
#include "params/dialogs/ParamSerialPPage.h"

#include <QTabBar>

namespace {

// Compared as a whole with the text the page shows, so a change of wording there has to be
// repeated here.
const char kSetupIdText[] = "Error: Setup ID must be 4 capital alphabet or digit";

// The page of a sheet that holds the control.
int PageOf(const CParamPSheet& sheet, const QWidget* control)
{
    for (int i = 0; i < sheet.PageCount(); ++i)
        if (sheet.GetPage(i)->isAncestorOf(control))
            return i;
    return -1;
}

} // namespace

// Puts bad values into the sheet, either seeded in the record before it is built or set in a
// control afterwards, and follows what a refusal leaves behind. CWarningLog collects the message
// texts, which are compared word for word. After a refusal the sheet has to stay open and, where
// the control can take it, the focus goes there; its stored data must still equal the seeded
// record. Accepted values are run alongside to show where the limits lie. Tests that look at the
// focus first wait until the window is exposed, since a widget gets no keyboard focus before its
// window is active.
class ParamSheetChecksTest : public QObject {
    Q_OBJECT

private slots:
    void valueOutsideItsListStopsOk();
    void numbersOutOfRangeStopOk_data();
    void numbersOutOfRangeStopOk();
    void setupId_data();
    void setupId();
    void setupIdTyping();
    void workTimes_data();
    void workTimes();
    void firstFailureOfAPageIsReported();
};

// A seeded value that is not in its list shows no selection; OK (and leaving
// the page) stops with the list's message until the user picks an item.
void ParamSheetChecksTest::valueOutsideItsListStopsOk()
{
    // One bad seed with the list it should trip: seed alters a valid record before the sheet is
    // built, id is the list that must end up without a selection, and message is the text expected
    // from it.
    struct Case {
        const char* name;
        std::function<void(CParamSheetData&)> seed;
        int id;
        const char* message;
        const char* next = nullptr; // the message once the list is fixed
    };
    const Case cases[] = {
        {"body type from QZS07=0", [](CParamSheetData& r) { r.defaults.bodyType = 0; }, 1029,
         "Can't read Message Body Type"},
        {"service type 1", [](CParamSheetData& r) { r.defaults.servType = 1; }, 1028,
         "Can't read Service Type"},
        {"both: body type first",
         [](CParamSheetData& r) { r.defaults.bodyType = 0x51, r.defaults.servType = 3; }, 1029,
         "Can't read Message Body Type", "Can't read Service Type"},
        {"main baud", [](CParamSheetData& r) { r.serial.ports[0].m_baud = 6; }, 1033,
         "Can't read Baud Rate"},
        {"main parity", [](CParamSheetData& r) { r.serial.ports[0].m_parity = 3; }, 1032,
         "Can't read Parity"},
        {"main stop bits", [](CParamSheetData& r) { r.serial.ports[0].m_stopBits = 0; }, 1031,
         "Can't read Stop Bits"},
        {"main data bits are not shown",
         [](CParamSheetData& r) {
             // The first port's data bits have no list on the page, so 5 there raises nothing, and
             // the second port's baud rate is the first failure reported.
             r.serial.ports[0].m_dataBits = 5, r.serial.ports[1].m_baud = 7, r.serial.dualPort = 1;
         },
         1038, "Can't read Baud Rate"},
        {"second parity", [](CParamSheetData& r) { r.serial.ports[1].m_parity = 9; }, 1037,
         "Can't read Parity"},
        {"second stop bits", [](CParamSheetData& r) { r.serial.ports[1].m_stopBits = 3; }, 1036,
         "Can't read Stop Bits"},
        {"second data bits, read while disabled",
         [](CParamSheetData& r) { r.serial.ports[1].m_dataBits = 6; }, 1035,
         "Can't read Data Bits"},
        {"queue size", [](CParamSheetData& r) { r.queue.queueSplit = 0; }, 1039,
         "Can't read Queue Size"},
        {"time zone 48", [](CParamSheetData& r) { r.power.timeWindow.m_zone = 48; }, 1101,
         "Can't read Time Zone"},
        {"Gps without a GPS receiver",
         [](CParamSheetData& r) { r.position.posSource = 0, r.position.gpsPresent = 0; }, 1052,
         "Can't read Position Minimum Quality"},
        {"position source 3", [](CParamSheetData& r) { r.position.posSource = 3; }, 1052,
         "Can't read Position Minimum Quality"},
    };
    // The cases run in a plain loop, so each check passes the case name along to tell which one
    // failed; the first failure ends the whole test.
    for (const Case& c : cases) {
        CWarningLog warnings;
        CParamSheetData record = ValidRecord();
        c.seed(record);
        CParamPSheet sheet(record);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QComboBox* list = List(&sheet, c.id);
        const int page = PageOf(sheet, list);
        // For a control on a later page this also leaves the Default page, which has to pass its
        // own checks first.
        QVERIFY2(sheet.SetActivePage(page), c.name);
        // -1 is how QComboBox reports that nothing is selected; falling back to the first item
        // would hide the bad value and overwrite it on OK.
        QVERIFY2(list->currentIndex() == -1, c.name);

        sheet.accept();
        QVERIFY2(warnings.texts == QStringList{c.message}, c.name);
        QVERIFY2(sheet.isVisible(), c.name);
        // A disabled widget cannot take the focus, yet its value is still checked, so for such a
        // list only the message counts.
        if (list->isEnabled())
            QTRY_VERIFY2(list->hasFocus(), c.name);
        // Tries to leave by the tab bar, as a user would: from the first page to the second, from
        // any other page to the first. The same check has to add a second message and bring the
        // page back to the front.
        sheet.TabWidget()->tabBar()->setCurrentIndex(page == 0 ? 1 : 0);
        QVERIFY2(warnings.texts.size() == 2 && sheet.GetActiveIndex() == page, c.name);
        // Two refused attempts must not have stored even the page's valid fields.
        QVERIFY2(RecordText(sheet.Data()) == RecordText(record), c.name);

        // Any item will do, as every item stands for a valid value. The log is emptied after the
        // pick, so only what accept() adds is judged.
        list->setCurrentIndex(0);
        warnings.texts.clear();
        sheet.accept();
        // With two bad lists, mending the first uncovers the second. In the case with 0x51 and 3
        // the body type is now fine and the service type is named, so the sheet is still open and
        // there is no result to check.
        if (c.next) {
            QVERIFY2(warnings.texts == QStringList{c.next}, c.name);
            continue;
        }
        QVERIFY2(warnings.texts.isEmpty(), c.name);
        QVERIFY2(sheet.result() == QDialog::Accepted, c.name);
    }
}

// Most rows sit just outside a limit, such as 4 where 3 is the highest or 86401 where 86400 is;
// the others try text that gives no usable number.
void ParamSheetChecksTest::numbersOutOfRangeStopOk_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString byte = "Please enter an integer between 0 and 255.";
    QTest::newRow("report O/R 4") << 1024 << "4" << "Please enter an integer between 0 and 3.";
    QTest::newRow("message O/R 16") << 1026 << "16" << "Please enter an integer between 0 and 15.";
    // An empty field is refused like a number out of range and is not taken as 0.
    QTest::newRow("message O/R empty") << 1026 << "" << "Please enter an integer between 0 and 15.";
    QTest::newRow("minutes 86401") << 1050 << "86401"
                                   << "Please enter an integer between 0 and 86400.";
    QTest::newRow("start hour 24") << 1045 << "24" << "Please enter an integer between 0 and 23.";
    QTest::newRow("end minute 60") << 1048 << "60" << "Please enter an integer between 0 and 59.";
    QTest::newRow("datum 101") << 1056 << "101" << "Please enter an integer between 0 and 100.";
    QTest::newRow("latitude 90.5") << 1053 << "90.5" << "Please enter a number between -90 and 90.";
    QTest::newRow("latitude text") << 1053 << "north" << "Please enter a number between -90 and 90.";
    QTest::newRow("latitude nan") << 1053 << "nan" << "Please enter a number between -90 and 90.";
    QTest::newRow("longitude -180.01")
        << 1054 << "-180.01" << "Please enter a number between -180 and 180.";
    QTest::newRow("desired gwy 256") << 1066 << "256" << byte;
    QTest::newRow("search mode 5") << 1067 << "5" << "Please enter an integer between 0 and 4.";
    QTest::newRow("pin code 10000") << 1085 << "10000"
                                    << "Please enter an integer between 0 and 9999.";
    // 1084 is the last of the twelve gateway edits, and -1 is the only integer in these rows that
    // lies below its range.
    QTest::newRow("gwy 12 negative") << 1084 << "-1" << byte;
}

// Opens the page that holds the edit, sets the bad text and presses OK. Exactly one message may
// come, even though the other fields on the page are read as well.
void ParamSheetChecksTest::numbersOutOfRangeStopOk()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QString, message);
    CWarningLog warnings;
    const CParamSheetData record = ValidRecord(); // every edit enabled
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QLineEdit* edit = Edit(&sheet, id);
    QVERIFY(sheet.SetActivePage(PageOf(sheet, edit)));
    edit->setText(text);
    sheet.accept();
    QCOMPARE(warnings.texts, QStringList{message});
    QVERIFY(sheet.isVisible());
    // The focus may arrive only after some events have been handled, so this keeps trying for a
    // while instead of looking once.
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(RecordText(sheet.Data()), RecordText(record));
}

// An empty message marks a row that has to be accepted.
void ParamSheetChecksTest::setupId_data()
{
    QTest::addColumn<QString>("seeded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("placeholder") << "7391" << "7391" << "";
    QTest::newRow("capitals and digits") << "7391" << "Z0A9" << "";
    QTest::newRow("lower case") << "7391" << "AbCD" << kSetupIdText;
    QTest::newRow("three characters") << "7391" << "ABC" << kSetupIdText;
    QTest::newRow("empty") << "7391" << "" << kSetupIdText;
    QTest::newRow("blank inside") << "7391" << "AB 1" << kSetupIdText;
    // The literal is split because a hex escape takes in every hex digit that follows, and B, C
    // and D are such digits. The letter is a capital in Unicode, so a check by letter case alone
    // would accept it; only A to Z may pass.
    QTest::newRow("accented capital") << "7391" << QString::fromUtf8("\xc3\x84" "BCD") << kSetupIdText;
    // An identity the SC reported longer than four is shown whole and refused.
    QTest::newRow("five reported") << "ABCDE" << "ABCDE"
                                   << "Please enter no more than 4 characters.";
}

// Goes through the page change first and OK second, since both have to apply the same check. An
// accepted row ends after the page change, when the sheet's data already holds the typed text.
void ParamSheetChecksTest::setupId()
{
    QFETCH(QString, seeded);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    CWarningLog warnings;
    CParamSheetData record = ValidRecord();
    record.satellite.setupId = seeded.toStdString();
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QVERIFY(ShowPage(sheet, sheet.SatellitePage()));
    QLineEdit* edit = Edit(&sheet, 1069);
    QCOMPARE(edit->text(), seeded);
    edit->setText(typed);
    // Text set by the program must not be cut, or an overlong identity would pass as a valid one:
    // ABCDE would turn into ABCD. QLineEdit::setMaxLength() would cut it here too.
    QCOMPARE(edit->text(), typed);

    // Leaving the page checks it as OK does.
    const bool left = ShowPage(sheet, sheet.DefaultPage());
    if (message.isEmpty()) {
        QVERIFY(left);
        QVERIFY(warnings.texts.isEmpty());
        QCOMPARE(QString::fromStdString(sheet.Data().satellite.setupId), typed);
        return;
    }
    QVERIFY(!left);
    QCOMPARE(warnings.texts, QStringList{message});
    QCOMPARE(sheet.GetActivePage(), static_cast<CPropertyPage*>(sheet.SatellitePage()));
    QTRY_VERIFY(edit->hasFocus());
    // OK is a second attempt with the text unchanged, so the log grows to two messages and the
    // seeded identity remains stored.
    sheet.accept();
    QVERIFY(sheet.isVisible());
    QCOMPARE(warnings.texts.size(), 2);
    QCOMPARE(sheet.Data().satellite.setupId, seeded.toStdString());
}

// Typing is limited where setText() is not: the fifth key, 9, is dropped, and four characters
// remain.
void ParamSheetChecksTest::setupIdTyping()
{
    CParamPSheet sheet(ValidRecord());
    sheet.show();
    QVERIFY(ShowPage(sheet, sheet.SatellitePage()));
    QLineEdit* edit = Edit(&sheet, 1069);
    edit->clear();
    QTest::keyClicks(edit, "WXYZ9");
    QCOMPARE(edit->text(), QString("WXYZ"));
}

// Equal times are refused only while the window is on, and one minute of difference is enough. In
// the accepted rows the times are written without padding zeros, because they are later compared
// with the stored numbers as text.
void ParamSheetChecksTest::workTimes_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("times"); // start hour, start minute, end hour, end minute
    QTest::addColumn<bool>("accepted");
    QTest::newRow("on, 08:00 to 08:00") << true << "8 0 8 0" << false;
    // "00" and "0" differ as text but are the same minute, so the comparison has to go by number.
    QTest::newRow("on, 00:00 to 00:00") << true << "0 00 0 0" << false;
    QTest::newRow("on, 08:00 to 08:01") << true << "8 0 8 1" << true;
    QTest::newRow("on, 08:00 to 09:00") << true << "8 0 9 0" << true;
    QTest::newRow("off, 08:00 to 08:00") << false << "8 0 8 0" << true;
}

// Seeds the opposite state and clicks once, so the check has to follow the box as it stands now
// and not the value the record came with.
void ParamSheetChecksTest::workTimes()
{
    QFETCH(bool, on);
    QFETCH(QString, times);
    QFETCH(bool, accepted);
    CWarningLog warnings;
    CParamSheetData record = ValidRecord();
    record.power.timeWindow.m_on = on ? 0 : 1; // the click below turns it round
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QVERIFY(ShowPage(sheet, sheet.PowerPage()));
    Button(&sheet, 1049)->click();
    QCOMPARE(Button(&sheet, 1049)->isChecked(), on);
    const QStringList parts = times.split(' ');
    const int ids[] = {1045, 1046, 1047, 1048};
    // The parts of the row and the control numbers run in the same order, so parts[2], the end
    // hour, goes to 1047.
    for (int i = 0; i < 4; ++i)
        Edit(&sheet, ids[i])->setText(parts[i]);
    sheet.accept();
    if (accepted) {
        QVERIFY(warnings.texts.isEmpty());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        // With the window off the four times are still read and stored, so the last row finds 8 0
        // 8 0 here as well.
        const CTimeWindow& w = sheet.Data().power.timeWindow;
        QCOMPARE(w.m_on, on ? 1 : 0);
        QCOMPARE(QString("%1 %2 %3 %4").arg(w.m_startHour).arg(w.m_startMinute).arg(w.m_endHour)
                     .arg(w.m_endMinute),
                 times);
        return;
    }
    QCOMPARE(warnings.texts, QStringList{"Start Time and End Time must differ"});
    QVERIFY(sheet.isVisible());
    // The fault lies in the pair of times, but the focus has to go to one control: the start hour.
    QTRY_VERIFY(Edit(&sheet, 1045)->hasFocus());
}

// With several bad fields on a page, the one the page reads first is named.
void ParamSheetChecksTest::firstFailureOfAPageIsReported()
{
    // Each case needs at least two faults on one page. seed puts them in the record before the
    // sheet is built, edit sets them in controls once the page is open, and message belongs to the
    // fault that must win.
    struct Case {
        const char* name;
        std::function<void(CParamSheetData&)> seed;
        std::function<void(CParamPSheet&)> edit;
        // A plain function pointer, so the lambdas below state QWidget* as their return type; each
        // accessor returns its own page class, and the conversion needs an exact match.
        QWidget* (*page)(const CParamPSheet&);
        QString message;
    };
    const Case cases[] = {
        {"indicator before the lists",
         [](CParamSheetData& r) { r.defaults.bodyType = 0; },
         [](CParamPSheet& s) { Edit(&s, 1024)->setText("9"); },
         [](const CParamPSheet& s) -> QWidget* { return s.DefaultPage(); },
         "Please enter an integer between 0 and 3."},
        {"work time before the zone, zone before equal times",
         [](CParamSheetData& r) {
             // ValidRecord() starts work at 8:00, so moving the end to 8:00 makes the times equal.
             // Both the zone and the pair are now bad, and the zone has to be named.
             r.power.timeWindow.m_zone = 99;
             r.power.timeWindow.m_endHour = 8, r.power.timeWindow.m_endMinute = 0;
         },
         [](CParamPSheet&) {},
         [](const CParamPSheet& s) -> QWidget* { return s.PowerPage(); },
         "Can't read Time Zone"},
        {"minutes before the work time",
         [](CParamSheetData&) {},
         [](CParamPSheet& s) {
             // Neither text is a number, so the message tells by its range which edit was read
             // first: 86400 is the limit for the minutes, 23 that for the hour.
             Edit(&s, 1050)->setText("x");
             Edit(&s, 1045)->setText("x");
         },
         [](const CParamPSheet& s) -> QWidget* { return s.PowerPage(); },
         "Please enter an integer between 0 and 86400."},
        {"quality list before the datum",
         [](CParamSheetData& r) { r.position.posSource = 9; },
         [](CParamPSheet& s) { Edit(&s, 1056)->setText("500"); },
         [](const CParamPSheet& s) -> QWidget* { return s.PositionPage(); },
         "Can't read Position Minimum Quality"},
        {"setup id before the gateways",
         [](CParamSheetData&) {},
         [](CParamPSheet& s) {
             // Lower case fails the identity check and 300 is above the 255 a gateway allows; the
             // identity is read first.
             Edit(&s, 1069)->setText("abcd");
             Edit(&s, 1073)->setText("300");
         },
         [](const CParamPSheet& s) -> QWidget* { return s.SatellitePage(); }, kSetupIdText},
    };
    for (const Case& c : cases) {
        CWarningLog warnings;
        CParamSheetData record = ValidRecord();
        c.seed(record);
        CParamPSheet sheet(record);
        sheet.show();
        // The page is opened before edit runs, so the texts are set in controls that already show
        // the record.
        QVERIFY2(ShowPage(sheet, c.page(sheet)), c.name);
        c.edit(sheet);
        sheet.accept();
        // Comparing the whole list also proves that reading stopped at the first fault, as a
        // second message would make it longer. On failure the messages that did come are printed
        // with the case name.
        QVERIFY2(warnings.texts == QStringList{c.message},
                 qPrintable(QString(c.name) + ": " + warnings.texts.join(" / ")));
    }
}

// Defines a main() of its own, so this test has to be built as a separate program from the other
// sheet test.
QTEST_MAIN(ParamSheetChecksTest)
#include "test_param_sheet_checks.moc"
