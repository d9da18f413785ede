// The parameter sheet as the Parameter Settings command uses it: its tabs,
// the record shown and read back on OK, and Cancel changing nothing.

#include "ParamSheetTestSupport.h"

#include "params/ParamFlow.h"
#include "params/ScParamCache.h"
#include "params/SettingBuilders.h"
#include "params/dialogs/ParamDefaultPPage.h"
#include "params/dialogs/ParamPositionPPage.h"
#include "params/dialogs/ParamPowerPPage.h"
#include "params/dialogs/ParamQueuePPage.h"
#include "params/dialogs/ParamSatPPage.h"
#include "params/dialogs/ParamSerialPPage.h"
#include "params/dialogs/ParamUserAppPPage.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

// Drives the sheet through the numbered controls a user would touch and compares what it shows and
// stores with a known record. Each test hands the sheet a record, either ValidRecord() or one
// seeded from a parameter cache, and the sheet works on its own copy. Leaving an opened page or
// pressing OK stores that page's controls into the copy, and RunSheetWith writes the result into
// the caller's record only after OK. Controls are looked up by number, so the numbers used here
// have to stay in step with the pages.
class ParamSheetTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests; a slot ending in _data is no test itself but
    // supplies the rows for the one it is named after.
    void tabsFollowTheRecord_data();
    void tabsFollowTheRecord();
    void pagesShowTheRecord();
    void okReadsEveryPageBack();
    void untouchedSheetWritesNothing_data();
    void untouchedSheetWritesNothing();
    void pagesNeverOpenedKeepTheirValues();
    void cancelLeavesTheRecordUnchanged();
    void choicesOutsideThePageAreKeptUntilChanged();
    void showsWithADefaultRecord();
    void mnemonicsAreUniqueOnEachPage();
};

// The second row also fixes the place of the optional tab: between Position and Satellite, not at
// the end.
void ParamSheetTest::tabsFollowTheRecord_data()
{
    QTest::addColumn<bool>("userApp");
    QTest::addColumn<QString>("tabs");
    QTest::newRow("without user application")
        << false << "Default|Serial Port|Queue|Power|Position|Satellite";
    QTest::newRow("with user application")
        << true << "Default|Serial Port|Queue|Power|Position|User Application|Satellite";
}

// The tabs are read before show(), so the constructor alone has to lay them out from the flag; the
// active page is checked only afterwards.
void ParamSheetTest::tabsFollowTheRecord()
{
    QFETCH(bool, userApp);
    QFETCH(QString, tabs);
    CParamSheetData record = ValidRecord();
    record.hasUserAppPage = userApp;
    CParamPSheet sheet(record);
    QCOMPARE(sheet.windowTitle(), QString("Parameter"));
    QStringList titles;
    for (int i = 0; i < sheet.TabWidget()->count(); ++i)
        titles << sheet.TabWidget()->tabText(i);
    QCOMPARE(titles.join('|'), tabs);
    // The page object exists in both rows, and only its tab depends on the flag. indexOf() gives
    // -1 for a page without a tab, so the comparison yields the flag itself.
    QCOMPARE(sheet.TabWidget()->indexOf(sheet.UserAppPage()) >= 0, userApp);
    QVERIFY(sheet.UserAppPage() != nullptr);

    // OK and Cancel, no Apply.
    QStringList buttons;
    // Joining all the texts makes an extra button fail as surely as a missing one.
    for (QAbstractButton* b : sheet.findChild<QDialogButtonBox*>()->buttons())
        buttons << b->text();
    QCOMPARE(buttons.join('|'), QString("OK|Cancel"));

    sheet.show();
    QCOMPARE(sheet.GetActivePage(), static_cast<CPropertyPage*>(sheet.DefaultPage()));
    // A page without a tab is still a widget of the sheet and must not appear on its own; with a
    // tab it stays hidden behind the first page.
    QVERIFY(!sheet.UserAppPage()->isVisible());
}

// Every control shows its field once its page is opened.
void ParamSheetTest::pagesShowTheRecord()
{
    CParamSheetData record = ValidRecord();
    // The serial and the position part each have a dualPort of their own, and the two may differ,
    // as they do here.
    record.serial.dualPort = 1;
    record.position.dualPort = 0;
    CParamPSheet sheet(record);
    sheet.show();
    // Without this round only the first page would have been opened when the controls are read
    // below.
    for (int i = 0; i < sheet.PageCount(); ++i)
        QVERIFY(sheet.SetActivePage(i));

    // Gives one digit per button in the order listed, 1 for checked. For the group 1014 to 1017
    // "0010" means the third button alone is on, which is priority 2, as the positions count from
    // 0.
    auto checked = [&](std::initializer_list<int> ids) {
        QString out;
        for (int id : ids)
            out += Button(&sheet, id)->isChecked() ? '1' : '0';
        return out;
    };
    // "Default"
    QCOMPARE(checked({1012, 1013}), QString("01"));
    QCOMPARE(checked({1014, 1015, 1016, 1017}), QString("0010"));
    QCOMPARE(checked({1018, 1019, 1020, 1021, 1022}), QString("00010"));
    QCOMPARE(Edit(&sheet, 1024)->text(), QString("2"));
    QCOMPARE(Edit(&sheet, 1026)->text(), QString("9"));
    // Lists are compared by the text of the selected item, so a wrong mapping from stored value to
    // item shows up here even if some item is selected.
    QCOMPARE(List(&sheet, 1029)->currentText(), QString("IA5TEXT ita2"));
    // The leading blank belongs to the item text, and currentText() has to match character for
    // character.
    QCOMPARE(List(&sheet, 1028)->currentText(),
             QString(" 4: Normal priority, ack deliver to recipient"));
    // "Serial Port"
    QCOMPARE(List(&sheet, 1033)->currentText(), QString("9600"));
    QCOMPARE(List(&sheet, 1032)->currentText(), QString("Even"));
    QCOMPARE(List(&sheet, 1031)->currentText(), QString("2"));
    QCOMPARE(checked({1030}), QString("1"));
    QCOMPARE(List(&sheet, 1038)->currentText(), QString("2400"));
    QCOMPARE(List(&sheet, 1037)->currentText(), QString("None"));
    QCOMPARE(List(&sheet, 1036)->currentText(), QString("1"));
    QCOMPARE(List(&sheet, 1035)->currentText(), QString("8"));
    // "Queue"
    QCOMPARE(checked({1040, 1041, 1042}), QString("101"));
    QCOMPARE(List(&sheet, 1039)->currentText(), QString("6K / 2K"));
    // "Power"
    QCOMPARE(checked({1043, 1044, 1049}), QString("111"));
    QCOMPARE(Edit(&sheet, 1050)->text(), QString("600"));
    QStringList workTime;
    // The four edits are start hour, start minute, end hour and end minute, so the joined text
    // reads 8:00 to 17:30; minutes are shown without a padding zero.
    for (int id : {1045, 1046, 1047, 1048})
        workTime << Edit(&sheet, id)->text();
    QCOMPARE(workTime.join(' '), QString("8 0 17 30"));
    QCOMPARE(List(&sheet, 1101)->currentText(), QString("+ 9:00"));
    // "Position"
    QCOMPARE(checked({1051, 1055}), QString("11"));
    QCOMPARE(List(&sheet, 1052)->currentText(), QString("Doppler Low"));
    QCOMPARE(Edit(&sheet, 1056)->text(), QString("7"));
    // Coordinates appear as signed decimal numbers without trailing zeros: 35.5, not 35.500.
    QCOMPARE(Edit(&sheet, 1053)->text(), QString("35.5"));
    QCOMPARE(Edit(&sheet, 1054)->text(), QString("-139.25"));
    // "User Application"
    QCOMPARE(checked({1057, 1058, 1059}), QString("101"));
    QCOMPARE(checked({1060, 1061, 1062}), QString("100"));
    QCOMPARE(checked({1063, 1064, 1065}), QString("001"));
    // "Satellite"
    QCOMPARE(Edit(&sheet, 1066)->text(), QString("130"));
    QCOMPARE(Edit(&sheet, 1067)->text(), QString("3"));
    QCOMPARE(Edit(&sheet, 1085)->text(), QString("4321"));
    QCOMPARE(Edit(&sheet, 1069)->text(), QString("AB12"));
    QCOMPARE(checked({1068}), QString("1"));
    QCOMPARE(checked({1070, 1071, 1072}), QString("010"));
    QStringList gateways;
    // The gateway edits are numbered in a row: 1073 + i shows roamingGwy[i], so 1075 is
    // roamingGwy[2] and 1084 is roamingGwy[11].
    for (int id = 1073; id <= 1084; ++id)
        gateways << Edit(&sheet, id)->text();
    QCOMPARE(gateways.join(' '), QString("1 2 3 4 5 6 7 8 9 10 11 12"));
}

// One change on every page, through the modal sheet; OK hands back exactly
// those changes.
void ParamSheetTest::okReadsEveryPageBack()
{
    CWarningLog warnings;
    CParamSheetData record = ValidRecord();
    record.serial.dualPort = 1;
    // Copied after dualPort is set, so the flag is the same on both sides and only the lines below
    // count as changes.
    CParamSheetData expected = record;
    expected.defaults.priority = 3;
    expected.defaults.messageOrInd = 15;
    // What a list stores is not the position of its item: index 2 of list 1029 stands for 14, and
    // index 1 of list 1039 for queueSplit 2.
    expected.defaults.bodyType = 14;
    expected.serial.ports[1].m_dataBits = 7;
    expected.serial.rtsNormal = 0;
    expected.queue.queueSplit = 2;
    expected.power.powerDownMinutes = 86400;
    expected.power.timeWindow.m_zone = 0;
    expected.position.latitude = -12.3456;
    expected.position.contPosition = 0;
    expected.userApp.satManager = 1;
    expected.satellite.setupId = "Z9Z9";
    expected.satellite.roamingGwy[2] = 17;

    // Returns true when the sheet was left with OK, and then record holds the sheet's data. A
    // QVERIFY that fails inside the lambda returns from the lambda only, not from the test.
    const bool ok = RunSheetWith(record, [](CParamPSheet& sheet) {
        // Fourth button of the group that starts at 1014, so priority becomes 3.
        Button(&sheet, 1017)->click();
        Edit(&sheet, 1026)->setText("15");
        List(&sheet, 1029)->setCurrentIndex(2);
        QVERIFY(ShowPage(sheet, sheet.SerialPage()));
        List(&sheet, 1035)->setCurrentIndex(0);
        // A click turns the shown state round. 1030 starts out checked, so rtsNormal becomes 0;
        // 1055 further down does the same for contPosition.
        Button(&sheet, 1030)->click();
        QVERIFY(ShowPage(sheet, sheet.QueuePage()));
        List(&sheet, 1039)->setCurrentIndex(1);
        QVERIFY(ShowPage(sheet, sheet.PowerPage()));
        // The blanks around the number have to be dropped, and 86400 is the highest value the
        // field accepts.
        Edit(&sheet, 1050)->setText(" 86400 ");
        List(&sheet, 1101)->setCurrentIndex(0);
        QVERIFY(ShowPage(sheet, sheet.PositionPage()));
        Edit(&sheet, 1053)->setText("-12.3456");
        Button(&sheet, 1055)->click();
        QVERIFY(ShowPage(sheet, sheet.UserAppPage()));
        Button(&sheet, 1064)->click();
        QVERIFY(ShowPage(sheet, sheet.SatellitePage()));
        Edit(&sheet, 1069)->setText("Z9Z9");
        Edit(&sheet, 1075)->setText("17");
        // The Satellite page is still in front and has not been left, so its two edits reach the
        // record only because OK reads the active page too.
        sheet.OkButton()->click();
    });
    QVERIFY(ok);
    // The whole record is compared as text, so a field that changed without being asked to fails
    // the test as well.
    QCOMPARE(RecordText(record), RecordText(expected));
    // The new queue size brings up a notice that does not stop OK. It has to come exactly once,
    // not again when OK is pressed.
    QCOMPARE(warnings.texts, QStringList{QString::fromLatin1(kQueueSizeWarning)});
}

void ParamSheetTest::untouchedSheetWritesNothing_data()
{
    QTest::addColumn<bool>("dualPort");
    QTest::addColumn<bool>("gpsPresent");
    QTest::newRow("one serial port, GPS") << false << true;
    QTest::newRow("two serial ports") << true << false;
}

// A cache filled from the SC's answers, every page opened and OK pressed:
// the write phase finds nothing to send. Then one edit gives one setting.
void ParamSheetTest::untouchedSheetWritesNothing()
{
    QFETCH(bool, dualPort);
    QFETCH(bool, gpsPresent);
    CWarningLog warnings;
    CScParamCache cache;
    // The cache plays two parts: SeedParamSheet fills the record from it, and BuildParamSettings
    // later compares the record with it. It has to stay unchanged between the two.
    cache.ParseAnswer(
        "QZS01=99\r\nQZS02=1\r\nQZS03=2\r\nQZS04=3\r\nQZS05=9\r\nQZS06=4\r\nQZS07=0,5\r\n"
        "QZS08=10\r\nQZS53=0\r\nQZS45=1\r\nQZS46=1\r\nQZS47=0\r\nQZS48=6\r\nQZS37=0\r\n"
        "QZS39=600\r\nQZS40=1\r\nQZS63=1,+9,0,8,0,17,30\r\nQZS18=1\r\nQZS24=1\r\nQZS21=4\r\n"
        "QZS23=+35.6812,-139.7671\r\nQZS52=7\r\nQZS66=1\r\nQZS67=1\r\nQZS70=1\r\nQZS68=2\r\n"
        "QZS69=1\r\nQZS14=3\r\nQZS72=1\r\nQZS84=1\r\nQZS85=1,2,3,4,5,6,7,8,9,10,11,12\r\n"
        "QZS50=4321\r\n");
    // Four values describe one port, and a slash separates the second port's four from the
    // first's.
    cache.ParseAnswer(dualPort ? "QZS43=3,1,2,7/2,0,1,8\r\n" : "QZS43=3,1,2,7\r\n");
    cache.ParseAnswer("QZS71=AB12\r");
    cache.m_userAppPresent = true;
    cache.m_gpsPresent = gpsPresent;

    // Opening every page makes OK read every page back. Pages left unopened would keep their
    // values unread, and the comparison below would prove nothing about them.
    auto visitAll = [](CParamPSheet& sheet) {
        for (int i = 0; i < sheet.PageCount(); ++i)
            QVERIFY(sheet.SetActivePage(i));
    };
    CParamSheetData record = SeedParamSheet(cache);
    QVERIFY(RunSheetWith(record, [&](CParamPSheet& sheet) {
        visitAll(sheet);
        sheet.OkButton()->click();
    }));
    // A value that came back from its control in a different form, such as a rounded 35.6812,
    // would appear here as a setting to send.
    QCOMPARE(BuildParamSettings(record, cache), std::vector<std::string>{});
    QVERIFY(warnings.texts.isEmpty());

    // Seeded afresh, because the first run wrote its result into record.
    record = SeedParamSheet(cache);
    QVERIFY(RunSheetWith(record, [&](CParamPSheet& sheet) {
        visitAll(sheet);
        Edit(&sheet, 1075)->setText("17"); // "Gwy 3"
        sheet.OkButton()->click();
    }));
    // The index counts from 0, so the third gateway is 2, and the one setting carries just that
    // index and its new value.
    QCOMPARE(BuildParamSettings(record, cache),
             std::vector<std::string>{FormatParamIntPair(85, 2, 17)});
}

// A page never opened is never read: even values its checks would refuse
// come back as they were, and so do those of a left-out page.
void ParamSheetTest::pagesNeverOpenedKeepTheirValues()
{
    CWarningLog warnings;
    CParamSheetData record = ValidRecord();
    record.hasUserAppPage = false;
    // The queue size list has no item for 0; had its page been opened, OK would stop with "Can't
    // read Queue Size".
    record.queue.queueSplit = 0;
    // Too short and in lower case, so the Satellite page would refuse it on both counts.
    record.satellite.setupId = "ab";
    record.satellite.desiredGwyId = 255;
    record.userApp = {3, 4, 5, 2, 2, 1};
    const CParamSheetData before = record;
    // Only the Default page, in front from the start, is read here, and its values are valid.
    QVERIFY(RunSheetWith(record, [](CParamPSheet& sheet) { sheet.OkButton()->click(); }));
    QCOMPARE(RecordText(record), RecordText(before));
    QVERIFY(warnings.texts.isEmpty());
}

// Two pages are left, and so stored in the sheet's copy, before Cancel; a third is only edited.
// Neither kind of change may reach the caller's record.
void ParamSheetTest::cancelLeavesTheRecordUnchanged()
{
    CWarningLog warnings;
    CParamSheetData record = ValidRecord();
    const CParamSheetData before = record;
    const bool ok = RunSheetWith(record, [](CParamPSheet& sheet) {
        Button(&sheet, 1012)->click();
        QVERIFY(ShowPage(sheet, sheet.PowerPage())); // "Default" stored into the sheet's copy
        Button(&sheet, 1049)->click();
        QVERIFY(ShowPage(sheet, sheet.SatellitePage()));
        // Shows that the copy really had changed, so the unchanged record at the end is the work
        // of Cancel and not of edits that never took hold.
        QCOMPARE(sheet.Data().defaults.polled, 0);
        QCOMPARE(sheet.Data().power.timeWindow.m_on, 0);
        Edit(&sheet, 1069)->setText("ZZZZ");
        sheet.CancelButton()->click();
    });
    QVERIFY(!ok);
    QCOMPARE(RecordText(record), RecordText(before));
    QVERIFY(warnings.texts.isEmpty());
}

// An SC may report a flag as 2 or a choice no button stands for; the sheet
// keeps such a value unless the user changes that control.
void ParamSheetTest::choicesOutsideThePageAreKeptUntilChanged()
{
    CParamSheetData record = ValidRecord();
    // Neither button of the pair stands for 5, so both stay clear, and reading the page must not
    // turn that into a choice.
    record.defaults.polled = 5;
    record.defaults.priority = -1;
    record.queue.requeue = 2;
    record.queue.obOverwrite = 2;
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(!Button(&sheet, 1012)->isChecked());
    QVERIFY(!Button(&sheet, 1013)->isChecked());
    QVERIFY(ShowPage(sheet, sheet.QueuePage()));
    // A flag of 2 is shown checked, just as 1 would be.
    QVERIFY(Button(&sheet, 1041)->isChecked());
    // What counts is the state at the time the page is read, not that it was clicked: after two
    // clicks obOverwrite stays 2 and does not become 1.
    Button(&sheet, 1042)->click();
    Button(&sheet, 1042)->click(); // back as it was shown
    QVERIFY(ShowPage(sheet, sheet.DefaultPage()));
    // Changes the priority group only: -1 becomes 1, while polled on the same page keeps its 5.
    Button(&sheet, 1015)->click();
    sheet.accept();
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QCOMPARE(sheet.Data().defaults.polled, 5);
    QCOMPARE(sheet.Data().defaults.priority, 1);
    QCOMPARE(sheet.Data().queue.requeue, 2);
    QCOMPARE(sheet.Data().queue.obOverwrite, 2);

    // The first sheet worked on its copy, so record still holds requeue 2. This time the box
    // really ends up different from what was shown, and 2 gives way to 0.
    CParamPSheet again(record);
    again.show();
    QVERIFY(ShowPage(again, again.QueuePage()));
    Button(&again, 1041)->click();
    again.accept();
    QCOMPARE(again.Data().queue.requeue, 0);
}

// What the screenshot shows: a record as the sheet's own defaults leave it.
void ParamSheetTest::showsWithADefaultRecord()
{
    CWarningLog warnings;
    // An empty cache leaves every field at its default; the flag set below brings the optional
    // page into the round as well.
    CParamSheetData record = SeedParamSheet(CScParamCache());
    record.hasUserAppPage = true;
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    for (int i = 0; i < sheet.PageCount(); ++i)
        QVERIFY(sheet.SetActivePage(i));
    QVERIFY(!sheet.grab().isNull());
    // With all pages opened, accept() runs the checks of each one, so the defaults themselves have
    // to pass them.
    sheet.accept();
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QVERIFY(warnings.texts.isEmpty());
}

// Alt+letter reaches one control per page; a label's letter reaches its field.
void ParamSheetTest::mnemonicsAreUniqueOnEachPage()
{
    // The sheet is not shown here, so labels, buttons and titles have to exist once the
    // constructor is done.
    CParamPSheet sheet(ValidRecord());
    // Gives the letter after the first '&' in lower case, since Alt+letter ignores case: "&Queue"
    // gives q. Text without '&', or with it as the last character, gives a null QChar.
    auto mnemonic = [](const QString& text) {
        const qsizetype at = text.indexOf('&');
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    for (int i = 0; i < sheet.PageCount(); ++i) {
        QWidget* page = sheet.GetPage(i);
        QStringList seen;
        // Labels, buttons and group titles of one page share the list seen, so a clash between two
        // kinds of control is found too. Text without a mnemonic is passed over.
        auto take = [&](const QString& text) {
            const QChar letter = mnemonic(text);
            if (letter.isNull())
                return;
            QVERIFY2(!seen.contains(letter), qPrintable(text));
            seen << letter;
        };
        for (QLabel* label : page->findChildren<QLabel*>()) {
            take(label->text());
            // A label cannot take the focus itself; Qt passes its shortcut on to the buddy, and
            // without one the letter would do nothing.
            if (!mnemonic(label->text()).isNull())
                QVERIFY2(label->buddy(), qPrintable(label->text()));
        }
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            take(button->text());
        for (QGroupBox* box : page->findChildren<QGroupBox*>())
            take(box->title());
        // Keeps the test from passing on a page where no mnemonic was found at all.
        QVERIFY2(!seen.isEmpty(), qPrintable(sheet.TabWidget()->tabText(i)));
    }
}

// The class with Q_OBJECT lives in this .cpp file, so the moc output has to be included after it.
QTEST_MAIN(ParamSheetTest)
#include "test_param_sheet.moc"
