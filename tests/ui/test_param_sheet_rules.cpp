// The parameter sheet's lists and enabling rules: what each list offers,
// which controls a click enables or disables, the queue-size warning and the
// indicator arrows.

#include "ParamSheetTestSupport.h"

#include "params/dialogs/ParamDefaultPPage.h"
#include "params/dialogs/ParamPositionPPage.h"
#include "params/dialogs/ParamPowerPPage.h"
#include "params/dialogs/ParamQueuePPage.h"
#include "params/dialogs/ParamSatPPage.h"
#include "params/dialogs/ParamSerialPPage.h"
#include "params/dialogs/ParamUserAppPPage.h"
#include "ui/widgets/SpinButton.h"

#include <QToolButton>

namespace {

// "1" for each enabled control of the ids, "0" for each disabled one.
QString Enabled(const QWidget* sheet, std::initializer_list<int> ids)
{
    // The digits follow the order of ids, so an expected string is read position by position
    // against the list passed in. isEnabled() is also false for a control whose parent is
    // disabled.
    QString out;
    for (int id : ids)
        out += Ctl<QWidget>(sheet, id)->isEnabled() ? '1' : '0';
    return out;
}

} // namespace

// Each test builds its own sheet from ValidRecord() with a few fields changed, drives the controls
// by their numeric ids and reads the result from Data(). A slot ending in _data supplies the rows
// with which Qt Test runs the slot of the same name.
class ParamSheetRulesTest : public QObject {
    Q_OBJECT

private slots:
    void listsOfferTheirChoices();
    void positionList_data();
    void positionList();
    void secondPortFollowsDualPort();
    void powerModesEnableTheirFields();
    void userAppRadios_data();
    void userAppRadios();
    void userAppClicksReapplyTheRules();
    void roamingGatewaysFollowTheMode();
    void queueSizeWarnsAtOnce();
    void indicatorArrowsStayInRange();
};

void ParamSheetRulesTest::listsOfferTheirChoices()
{
    CParamPSheet sheet(ValidRecord());
    sheet.show();
    // The lists checked below lie on several pages, so every page is activated first; one that
    // refuses to come forward fails the test here.
    for (int i = 0; i < sheet.PageCount(); ++i)
        QVERIFY(sheet.SetActivePage(i));
    QCOMPARE(ListItems(List(&sheet, 1029)),
             QString("IA5TEXT ia5=80|IA5TEXT ita2=32|Bilaterally Defined(binary data)=14"));
    QCOMPARE(ListItems(List(&sheet, 1028)),
             QString(" 0: Normal priority, no ack expected=0| 2: Normal priority, ack delivery "
                     "to Gwy=2| 4: Normal priority, ack deliver to recipient=4|10: Special "
                     "delivery priority, no ack expected=10"));
    // Two ids per check, because both serial ports offer the same choices. The stored value is a
    // code rather than the rate: 4800 is kept as 4.
    for (int id : {1033, 1038})
        QCOMPARE(ListItems(List(&sheet, id)),
                 QString("300=0|600=1|1200=2|2400=3|4800=4|9600=5"));
    for (int id : {1032, 1037})
        QCOMPARE(ListItems(List(&sheet, id)), QString("Even=0|Odd=1|None=2"));
    for (int id : {1031, 1036})
        QCOMPARE(ListItems(List(&sheet, id)), QString("1=1|2=2"));
    QCOMPARE(ListItems(List(&sheet, 1035)), QString("7=7|8=8"));
    QCOMPARE(ListItems(List(&sheet, 1039)),
             QString("1K / 7K=1|2K / 6K=2|3K / 5K=3|4K / 4K=4|5K / 3K=5|6K / 2K=6|7K / 1K=7"));
    // The zones run in half-hour steps, so the offset is index / 2 - 11.5 hours. Index 5 gives 2.5
    // - 11.5 = -9:00, index 23 gives 0:00 and index 47 gives +12:00. At both ends the stored value
    // equals the index, so inserting or reordering a zone would change what saved records mean.
    QComboBox* zones = List(&sheet, 1101);
    QCOMPARE(zones->count(), 48);
    QCOMPARE(zones->itemText(0) + "=" + zones->itemData(0).toString(), QString("-11:30=0"));
    QCOMPARE(zones->itemText(5), QString("- 9:00"));
    QCOMPARE(zones->itemText(23), QString("  0:00"));
    QCOMPARE(zones->itemText(24), QString("+ 0:30"));
    QCOMPARE(zones->itemText(47) + "=" + zones->itemData(47).toString(), QString("+12:00=47"));
}

void ParamSheetRulesTest::positionList_data()
{
    QTest::addColumn<int>("dualPort");
    QTest::addColumn<int>("gpsPresent");
    QTest::addColumn<QString>("items");
    QTest::newRow("GPS receiver") << 0 << 1 << "Gps=0|Doppler Normal=1|Doppler Low=2";
    // Without a GPS receiver the "Gps" item goes, but the Doppler items keep the values 1 and 2
    // and are not renumbered from 0.
    QTest::newRow("Doppler only") << 0 << 0 << "Doppler Normal=1|Doppler Low=2";
    // gpsPresent is 1 here as well, which shows that dualPort outranks it and still leaves the
    // list empty.
    QTest::newRow("two serial ports") << 1 << 1 << "";
}

// The "Position Min Quality :" list, and the enabling that "Use internal GPS
// or Doppler" re-applies. On a dual-port SC the list is empty, stays
// disabled and is not read: any seeded value comes back.
void ParamSheetRulesTest::positionList()
{
    QFETCH(int, dualPort);
    QFETCH(int, gpsPresent);
    QFETCH(QString, items);
    CWarningLog warnings;
    CParamSheetData record = ValidRecord();
    record.position.dualPort = dualPort;
    record.position.gpsPresent = gpsPresent;
    // The box starts cleared, so the first click below switches it on and the second switches it
    // off again.
    record.position.posEnabled = 0;
    // 9 matches none of the list's values, so getting it back proves that the record was left
    // alone; 1 selects "Doppler Normal".
    record.position.posSource = dualPort ? 9 : 1;
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(ShowPage(sheet, sheet.PositionPage()));
    QComboBox* list = List(&sheet, 1052);
    QCOMPARE(ListItems(list), items);
    // 1055 continuous, 1052 list, 1056 datum; the position edits always.
    QCOMPARE(Enabled(&sheet, {1055, 1052, 1056, 1053, 1054}), QString("00011"));
    Button(&sheet, 1051)->click();
    // With two ports, only the second digit, the list 1052, stays 0 after the click.
    QCOMPARE(Enabled(&sheet, {1055, 1052, 1056, 1053, 1054}),
             dualPort ? QString("10111") : QString("11111"));
    Button(&sheet, 1051)->click();
    QCOMPARE(Enabled(&sheet, {1055, 1052, 1056}), QString("000"));

    // An empty list has no current text, so this holds only for the rows that have items.
    if (!dualPort)
        QCOMPARE(list->currentText(), QString("Doppler Normal"));
    sheet.accept();
    QVERIFY(warnings.texts.isEmpty());
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QCOMPARE(int(sheet.Data().position.posSource), dualPort ? 9 : 1);
}

void ParamSheetRulesTest::secondPortFollowsDualPort()
{
    // The first four ids belong to the first port and the last four to the second. Only the second
    // group depends on dualPort, hence "11110000" for 0.
    for (int dual : {0, 1}) {
        CParamSheetData record = ValidRecord();
        record.serial.dualPort = dual;
        CParamPSheet sheet(record);
        sheet.show();
        QVERIFY(ShowPage(sheet, sheet.SerialPage()));
        QCOMPARE(Enabled(&sheet, {1033, 1032, 1031, 1030, 1038, 1037, 1036, 1035}),
                 dual ? QString("11111111") : QString("11110000"));
    }
}

void ParamSheetRulesTest::powerModesEnableTheirFields()
{
    CParamSheetData record = ValidRecord();
    record.power.powerDown = 0;
    record.power.timeWindow.m_on = 0;
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(ShowPage(sheet, sheet.PowerPage()));
    // 1050 follows button 1043, the five controls 1045 to 1048 and 1101 follow button 1049, and
    // 1044 stays enabled throughout. The two buttons act independently: switching 1049 off again
    // leaves 1050 as 1043 set it.
    const auto fields = {1050, 1045, 1046, 1047, 1048, 1101, 1044};
    QCOMPARE(Enabled(&sheet, fields), QString("0000001"));
    Button(&sheet, 1049)->click();
    QCOMPARE(Enabled(&sheet, fields), QString("0111111"));
    Button(&sheet, 1043)->click();
    QCOMPARE(Enabled(&sheet, fields), QString("1111111"));
    Button(&sheet, 1049)->click();
    QCOMPARE(Enabled(&sheet, fields), QString("1000001"));
    // There is no accept() in this test: leaving the page has to be enough to bring Data() up to
    // date. 1043 was clicked once, so powerDown goes from 0 to 1; 1049 was clicked twice, so m_on
    // is back at 0.
    QVERIFY(ShowPage(sheet, sheet.DefaultPage()));
    QCOMPARE(sheet.Data().power.powerDown, 1);
    QCOMPARE(sheet.Data().power.timeWindow.m_on, 0);
}

void ParamSheetRulesTest::userAppRadios_data()
{
    QTest::addColumn<int>("dte");
    QTest::addColumn<int>("sat");
    QTest::addColumn<int>("dualPort");
    // 1058, then "Main", "User Application", "Reserve" for the DTE data, then
    // "Serial", "User Application", "Serial and User Application".
    QTest::addColumn<QString>("enabled");
    // Two rules link the groups. The DTE data's "User Application" is enabled only while the
    // satellite choice is 1, and the first and third satellite radios only while the DTE choice is
    // 0. In the next row sat = 1 therefore turns "100" into "110".
    QTest::newRow("main, serial") << 0 << 0 << 0 << "1 100 111";
    QTest::newRow("main, user application") << 0 << 1 << 0 << "1 110 111";
    QTest::newRow("user application, user application") << 1 << 1 << 0 << "1 110 010";
    // Both stored choices fall on disabled radios here, 1062 and 1065. The test still expects them
    // checked, so disabling a radio must not move the selection.
    QTest::newRow("reserve, both") << 2 << 2 << 0 << "1 100 010";
    // dualPort affects only 1058; the six radios match those of the first row.
    QTest::newRow("two serial ports") << 0 << 0 << 1 << "0 100 111";
}

void ParamSheetRulesTest::userAppRadios()
{
    QFETCH(int, dte);
    QFETCH(int, sat);
    QFETCH(int, dualPort);
    QFETCH(QString, enabled);
    CParamSheetData record = ValidRecord();
    record.userApp.dteManager = dte;
    record.userApp.satManager = sat;
    record.userApp.dualPort = dualPort;
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(ShowPage(sheet, sheet.UserAppPage()));
    QCOMPARE(Enabled(&sheet, {1058}) + " " + Enabled(&sheet, {1060, 1061, 1062}) + " " +
                 Enabled(&sheet, {1063, 1064, 1065}),
             enabled);
    // The ids in each group are consecutive and in the order of the stored values, so the value is
    // the offset: dte = 2 is radio 1062.
    QVERIFY(Button(&sheet, 1060 + dte)->isChecked());
    QVERIFY(Button(&sheet, 1063 + sat)->isChecked());
}

// Each click sets its group's choice and re-applies both groups' rules.
void ParamSheetRulesTest::userAppClicksReapplyTheRules()
{
    CParamSheetData record = ValidRecord();
    record.userApp.dteManager = 0;
    record.userApp.satManager = 0;
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(ShowPage(sheet, sheet.UserAppPage()));
    const auto radios = {1060, 1061, 1062, 1063, 1064, 1065};
    QCOMPARE(Enabled(&sheet, radios), QString("100111"));
    // The order of these clicks matters, because click() does nothing on a disabled button. 1061
    // can be chosen only after this click has enabled it, and 1065 only after the return to 1060
    // has enabled it again.
    Button(&sheet, 1064)->click(); // satellite data to the user application
    QCOMPARE(Enabled(&sheet, radios), QString("110111"));
    Button(&sheet, 1061)->click(); // DTE data to the user application
    QCOMPARE(Enabled(&sheet, radios), QString("110010"));
    Button(&sheet, 1060)->click();
    QCOMPARE(Enabled(&sheet, radios), QString("110111"));
    // Satellite choice 2 disables 1061 again, while DTE choice 0 keeps all three satellite radios
    // enabled.
    Button(&sheet, 1065)->click();
    QCOMPARE(Enabled(&sheet, radios), QString("100111"));
    sheet.accept();
    QCOMPARE(sheet.Data().userApp.dteManager, 0);
    QCOMPARE(sheet.Data().userApp.satManager, 2);
}

// Only "On (Specified Gwy)" enables the twelve gateways; the other modes
// keep what they hold.
void ParamSheetRulesTest::roamingGatewaysFollowTheMode()
{
    CWarningLog warnings;
    CParamSheetData record = ValidRecord();
    record.satellite.roamingMode = 0;
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(ShowPage(sheet, sheet.SatellitePage()));
    // Reads the twelve edits afresh at each call, so the same lambda serves before and after every
    // click.
    auto gateways = [&] {
        QString out;
        for (int id = 1073; id <= 1084; ++id)
            out += Edit(&sheet, id)->isEnabled() ? '1' : '0';
        return out;
    };
    QCOMPARE(gateways(), QString(12, '0'));
    Button(&sheet, 1071)->click();
    QCOMPARE(gateways(), QString(12, '1'));
    // 1073 is the first gateway, so 1075 is the third and comes back as roamingGwy[2].
    Edit(&sheet, 1075)->setText("17");
    Button(&sheet, 1072)->click();
    QCOMPARE(gateways(), QString(12, '0'));
    QCOMPARE(Edit(&sheet, 1075)->text(), QString("17"));
    sheet.accept();
    QVERIFY(warnings.texts.isEmpty());
    QCOMPARE(sheet.Data().satellite.roamingMode, 2);
    // The gateway typed earlier is saved although mode 2 leaves the edits disabled; its untouched
    // neighbour keeps the 4 it came with.
    QCOMPARE(int(sheet.Data().satellite.roamingGwy[2]), 17);
    QCOMPARE(int(sheet.Data().satellite.roamingGwy[3]), 4);
}

void ParamSheetRulesTest::queueSizeWarnsAtOnce()
{
    // Created before the sheet, so that a warning raised while the controls are being filled would
    // be counted too.
    CWarningLog warnings;
    CParamSheetData record = ValidRecord();
    record.queue.queueSplit = 4;
    CParamPSheet sheet(record);
    sheet.show();
    QVERIFY(ShowPage(sheet, sheet.QueuePage()));
    QVERIFY(warnings.texts.isEmpty()); // filling the list is no change
    QComboBox* list = List(&sheet, 1039);
    // The record's 4 is "4K / 4K" at index 3. Index 1 is "2K / 6K" with the value 2, which is what
    // the record holds at the end.
    list->setCurrentIndex(1);
    const QString text = "Warning !! \nIf you change queue size, the data in IB/OB queue will be "
                         "deleted";
    QCOMPARE(warnings.texts, QStringList{text});
    QCOMPARE(list->currentText(), QString("2K / 6K"));
    list->setCurrentIndex(1); // the same item again changes nothing
    QCOMPARE(warnings.texts.size(), 1);
    // The warning belongs to the change itself, so accepting the sheet must not repeat it.
    sheet.accept();
    QCOMPARE(warnings.texts.size(), 1);
    QCOMPARE(int(sheet.Data().queue.queueSplit), 2);
}

void ParamSheetRulesTest::indicatorArrowsStayInRange()
{
    CParamSheetData record = ValidRecord();
    // Both values start one below their maximum. The first of the three up clicks reaches 3 and
    // 15, and the other two must leave them there.
    record.defaults.reportOrInd = 2;
    record.defaults.messageOrInd = 14;
    CParamPSheet sheet(record);
    sheet.show();
    auto* report = Ctl<CSpinButton>(&sheet, 1025);
    auto* message = Ctl<CSpinButton>(&sheet, 1027);
    QCOMPARE(report->Buddy(), Edit(&sheet, 1024));
    QCOMPARE(message->Buddy(), Edit(&sheet, 1026));
    QCOMPARE(QString("%1..%2 %3..%4")
                 .arg(report->Minimum())
                 .arg(report->Maximum())
                 .arg(message->Minimum())
                 .arg(message->Maximum()),
             QString("0..3 0..15"));
    for (int i = 0; i < 3; ++i) {
        report->UpArrow()->click();
        message->UpArrow()->click();
    }
    QCOMPARE(Edit(&sheet, 1024)->text(), QString("3"));
    QCOMPARE(Edit(&sheet, 1026)->text(), QString("15"));
    // Text that is no number must not block the arrows: one step down from it lands on 0, the
    // minimum.
    Edit(&sheet, 1024)->setText("x");
    report->DownArrow()->click();
    QCOMPARE(Edit(&sheet, 1024)->text(), QString("0"));
    Edit(&sheet, 1026)->setText("40"); // typed out of range: the arrows start at the top
    // The Down key in the edit acts like the down arrow. 40 is first brought to the maximum 15,
    // and the step then gives 14, not 39.
    QTest::keyClick(Edit(&sheet, 1026), Qt::Key_Down);
    QCOMPARE(Edit(&sheet, 1026)->text(), QString("14"));
}

// The Q_OBJECT class is defined in a source file rather than a header, so the generated .moc has
// to be included after it.
QTEST_MAIN(ParamSheetRulesTest)
#include "test_param_sheet_rules.moc"
