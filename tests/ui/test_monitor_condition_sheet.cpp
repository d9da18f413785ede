// The "Monitor Condition" sheet: its four pages, the "bundled" and
// "Binary (6Byte)" rule, the checks when a page is left, and what OK gives
// back.

#include "monitor/dialogs/MonitorConditionPSheet.h"
#include "ui/widgets/DialogChecks.h"

#include "MonitorTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

namespace {

// Drives the sheet through its control ids: each test fills a record with Seed(), builds its own
// sheet from it, sets or clicks controls, and reads the outcome with Result(). A page is made
// active before its controls are used, because leaving it or pressing OK runs its checks. A
// refused check leaves the page active, puts the focus on the faulty control and adds a text to
// the shared warning log. That log is emptied before each test, so the counts in a test start from
// zero.
enum Page { kDataPage, kDetectPage, kFixMsgPage, kMiscPage };

// Ids within a group are consecutive, and the tests count from them: kPort1 + 6 is Port7, kSunday
// + i is day i, and kBinary6 - kText = 2 is the stored data type. Renumbering one id therefore
// breaks expectations that do not name it.
enum Id {
    kText = 1129, kBinary10 = 1130, kBinary6 = 1131, kApart = 1132, kBundled = 1133,
    kLatLon = 1134, kNmea = 1135, kAutoChange = 1177, kNoChange = 1178, kPort1 = 1179,
    kDistance = 1138, kDistanceKm = 1139, kLatitude = 1053, kLongitude = 1054, kRadius = 1142,
    kRadiusNm = 1145, kSpeed = 1146, kSpeedKnot = 1149, kTime = 1150, kMessage = 1151,
    kQuick = 1152, kSunday = 1153,
};

// The numbers lie inside the ranges the pages accept (time 10 in 5 to 20, speed 40 in 1 to 255),
// so a test that changes one field gets a warning for that field alone.
CMonitorData Seed()
{
    CMonitorData m;
    m.txDataType = 1;
    m.binaryMode = 0;
    m.gpsInfoFormat = 1;
    m.typeChangeMode = 1;
    m.analogPorts.m_ports = {1, 0, 1, 0, 0, 0, 0};
    m.detectTime = 10;
    m.distance.m_distance = 2.5;
    m.distance.m_unit = 1;
    // Five decimals and, below, a negative value, so that a display which rounds or drops the sign
    // is noticed.
    m.area.m_latitude = 35.68951;
    m.area.m_longitude = -139.5;
    m.area.m_radius = 1.0;
    m.area.m_unit = 2;
    m.speed.m_speed = 40;
    // The speed unit counts from 1, so 2 is the knot button, while the distance and radius units
    // count from 0.
    m.speed.m_unit = 2;
    m.fixedMessage = "Line1\r\nLine2";
    m.quickPowerDown = 1;
    m.days.m_days = {0, 1, 1, 1, 1, 1, 0};
    return m;
}

// Looked up as QAbstractButton, so the same helper serves radio buttons and check boxes.
bool Checked(const QWidget* root, int id)
{
    return Control<QAbstractButton>(root, id)->isChecked();
}

// isEnabled() is also false when a parent widget is disabled, not just the control itself.
bool Enabled(const QWidget* root, int id)
{
    return Control<QWidget>(root, id)->isEnabled();
}

// The record is taken by value: StoreInto writes over a copy, the caller's record stays as it was,
// and a field the sheet does not write keeps the value passed in.
CMonitorData Result(const CMonitorConditionPSheet& sheet, CMonitorData from)
{
    sheet.StoreInto(from);
    return from;
}

} // namespace

class MonitorConditionSheetTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init() { m_warnings.texts.clear(); }

    void pagesShowTheSeed();
    void untouchedPagesGiveBackWhatTheyWereGiven();
    void bundledAndSixByteExcludeEachOther_data();
    void bundledAndSixByteExcludeEachOther();
    void noAnalogPortKeepsThePage();
    void detectChecks_data();
    void detectChecks();
    void detectBoundsAreAccepted();
    void fixedMessageLimit();
    void fixedMessageLineBreaks();
    void pagesNeverOpenedKeepTheirValues();

private:
    // Lives as long as the test object and gathers the warning texts in the order they are given,
    // so tests can compare the whole list.
    CWarningLog m_warnings;
};

void MonitorConditionSheetTest::pagesShowTheSeed()
{
    CMonitorConditionPSheet sheet(Seed());
    sheet.show();
    QCOMPARE(sheet.windowTitle(), QString("Monitor Condition"));
    QStringList tabs;
    for (int i = 0; i < sheet.TabWidget()->count(); ++i)
        tabs << sheet.TabWidget()->tabText(i);
    QCOMPARE(tabs, (QStringList{"Data Format", "Detect", "Fixed Message", "Misc"}));
    QStringList buttons;
    // The search covers all descendants, so a push button on a page that exists by now would also
    // appear in the list.
    for (const QPushButton* b : sheet.findChildren<QPushButton*>())
        buttons << b->text();
    QCOMPARE(buttons, (QStringList{"OK", "Cancel"}));

    // Seeded values select by offset in their group: data type 1 is 1129 + 1, binary mode 0 is
    // 1132 + 0, GPS format 1 is 1134 + 1 and change mode 1 is 1177 + 1.
    QVERIFY(Checked(&sheet, kBinary10));
    QVERIFY(Checked(&sheet, kApart));
    QVERIFY(Checked(&sheet, kNmea));
    QVERIFY(Checked(&sheet, kNoChange));
    QList<bool> ports;
    for (int i = 0; i < 7; ++i)
        ports << Checked(&sheet, kPort1 + i);
    QCOMPARE(ports, (QList<bool>{true, false, true, false, false, false, false}));
    QCOMPARE(Control<QAbstractButton>(&sheet, kPort1 + 6)->text(), QString("Port7"));

    QVERIFY(sheet.SetActivePage(kDetectPage));
    QCOMPARE(Control<QLineEdit>(&sheet, kDistance)->text(), QString("2.5"));
    // Distance unit 1 is the button after kDistanceKm, which stands for unit 0.
    QVERIFY(Checked(&sheet, kDistanceKm + 1));
    QCOMPARE(Control<QLineEdit>(&sheet, kLatitude)->text(), QString("35.68951"));
    QCOMPARE(Control<QLineEdit>(&sheet, kLongitude)->text(), QString("-139.5"));
    // 1.0 is shown without a decimal point or trailing zeros.
    QCOMPARE(Control<QLineEdit>(&sheet, kRadius)->text(), QString("1"));
    QVERIFY(Checked(&sheet, kRadiusNm));
    QCOMPARE(Control<QLineEdit>(&sheet, kSpeed)->text(), QString("40"));
    QVERIFY(Checked(&sheet, kSpeedKnot));
    QCOMPARE(Control<QLineEdit>(&sheet, kTime)->text(), QString("10"));

    QVERIFY(sheet.SetActivePage(kMiscPage));
    QVERIFY(Checked(&sheet, kQuick));
    QCOMPARE(Control<QAbstractButton>(&sheet, kQuick)->text(),
             QString("Power down as soon as the sending data is success"));
    QList<bool> days;
    for (int i = 0; i < 7; ++i)
        days << Checked(&sheet, kSunday + i);
    QCOMPARE(days, (QList<bool>{false, true, true, true, true, true, false}));
}

// Values the SC may give that the controls show only approximately (a flag
// of 2, a port of 5, a message with CR LF) come back exactly when the user
// changes nothing, so that nothing is written to the SC for them.
void MonitorConditionSheetTest::untouchedPagesGiveBackWhatTheyWereGiven()
{
    CMonitorData seed = Seed();
    seed.quickPowerDown = 2;
    seed.days.m_days[0] = 2;
    seed.analogPorts.m_ports[1] = 5;
    CMonitorConditionPSheet sheet(seed);
    // The first page is active from the start; opening the other three makes every page take part
    // in the OK below.
    for (int page : {kDetectPage, kFixMsgPage, kMiscPage})
        QVERIFY(sheet.SetActivePage(page));
    // The spy must exist before accept(), since it records just the signals emitted after its
    // creation.
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    sheet.accept();
    QCOMPARE(accepted.count(), 1);
    QVERIFY(m_warnings.texts.isEmpty());
    // Result starts from the seed, so a page that wrote its control's state back, turning the flag
    // 2 into 1, would show up as a difference.
    QVERIFY(SameMonitorData(Result(sheet, seed), seed));
}

// Data type 2 is the 6-byte choice and binary mode 1 is "bundled". Whichever is chosen disables
// the other's button, and the last two rows show that choosing something else in the group enables
// it again.
void MonitorConditionSheetTest::bundledAndSixByteExcludeEachOther_data()
{
    QTest::addColumn<int>("txDataType");
    QTest::addColumn<int>("binaryMode");
    QTest::addColumn<int>("click");  // a button id, or 0
    QTest::addColumn<bool>("bundledEnabled");
    QTest::addColumn<bool>("sixByteEnabled");
    QTest::newRow("text, apart") << 0 << 0 << 0 << true << true;
    QTest::newRow("6 bytes seeded") << 2 << 0 << 0 << false << true;
    QTest::newRow("bundled seeded") << 0 << 1 << 0 << true << false;
    // The cast matters: a value streamed into a row must have the column's exact type, and an
    // enumerator is not an int.
    QTest::newRow("click 6 bytes") << 1 << 0 << int(kBinary6) << false << true;
    QTest::newRow("click bundled") << 1 << 0 << int(kBundled) << true << false;
    QTest::newRow("click text after 6 bytes") << 2 << 0 << int(kText) << true << true;
    QTest::newRow("click apart after bundled") << 0 << 1 << int(kApart) << true << true;
}

void MonitorConditionSheetTest::bundledAndSixByteExcludeEachOther()
{
    QFETCH(int, txDataType);
    QFETCH(int, binaryMode);
    QFETCH(int, click);
    QFETCH(bool, bundledEnabled);
    QFETCH(bool, sixByteEnabled);

    CMonitorData seed = Seed();
    seed.txDataType = static_cast<uint8_t>(txDataType);
    seed.binaryMode = static_cast<uint8_t>(binaryMode);
    CMonitorConditionPSheet sheet(seed);
    sheet.show();
    // The mouse click below needs a window that is on screen and laid out, or the button's height
    // and position mean nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    if (click) {
        // On the button's circle: a stretched button does not react beyond its text.
        auto* button = Control<QRadioButton>(&sheet, click);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    QCOMPARE(Enabled(&sheet, kBundled), bundledEnabled);
    QCOMPARE(Enabled(&sheet, kBinary6), sixByteEnabled);

    sheet.accept();
    const CMonitorData result = Result(sheet, seed);
    // A click inside the group decides the value, as with kBinary6: 1131 - 1129 = 2. A click in
    // the other group, or none, leaves the seeded value. The next line does the same for the
    // binary mode, where kBundled gives 1133 - 1132 = 1.
    QCOMPARE(result.txDataType, click >= kText && click <= kBinary6 ? click - kText : txDataType);
    QCOMPARE(result.binaryMode, click >= kApart && click <= kBundled ? click - kApart : binaryMode);
    // Checked for every row: the pair that excludes itself must not come out of the sheet,
    // whichever way the choice was made.
    QVERIFY(!(result.txDataType == 2 && result.binaryMode == 1));
}

void MonitorConditionSheetTest::noAnalogPortKeepsThePage()
{
    CMonitorConditionPSheet sheet(Seed());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    for (int i = 0; i < 7; ++i)
        Control<QCheckBox>(&sheet, kPort1 + i)->setChecked(false);

    // A click on the tab bar.
    sheet.TabWidget()->setCurrentIndex(kDetectPage);
    // The tab bar and the sheet's own index must agree after the refusal, so both are compared.
    QCOMPARE(sheet.TabWidget()->currentIndex(), int(kDataPage));
    QCOMPARE(sheet.GetActiveIndex(), int(kDataPage));
    // Exactly one text: moving the tab back to the first page must not run the check a second
    // time.
    QCOMPARE(m_warnings.texts, QStringList{"Please select Analog port"});
    // Focus may arrive through the event loop, so the comparison is retried for a while instead of
    // being made once.
    QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(&sheet, kPort1));

    QSignalSpy accepted(&sheet, &QDialog::accepted);
    sheet.accept();
    QCOMPARE(accepted.count(), 0);
    // OK runs the same check as changing the page, which adds the second warning and keeps the
    // sheet open.
    QCOMPARE(m_warnings.texts.size(), 2);

    // One port is enough, and taking the last one shows that the check looks through to the end of
    // the row.
    Control<QCheckBox>(&sheet, kPort1 + 6)->setChecked(true);
    sheet.accept();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(Result(sheet, Seed()).analogPorts.m_ports, (std::array<int32_t, 7>{0, 0, 0, 0, 0, 0, 1}));
}

// Each row puts one field outside its range, mostly just outside, while the others keep their
// seeded values. Distance and radius share one range and message.
void MonitorConditionSheetTest::detectChecks_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString time = "Please enter an integer between 5 and 20.";
    const QString length = "Please enter a number between 0.1 and 5000.";
    QTest::newRow("time 4") << int(kTime) << "4" << time;
    QTest::newRow("time 21") << int(kTime) << "21" << time;
    QTest::newRow("distance 0.05") << int(kDistance) << "0.05" << length;
    QTest::newRow("distance 5000.1") << int(kDistance) << "5000.1" << length;
    // A lone point cannot be read as a number and gets the range message, not a separate one.
    QTest::newRow("distance not a number") << int(kDistance) << "." << length;
    QTest::newRow("latitude -90.5") << int(kLatitude) << "-90.5" << "Please enter a number between -90 and 90.";
    QTest::newRow("longitude 180.01") << int(kLongitude) << "180.01"
                                      << "Please enter a number between -180 and 180.";
    QTest::newRow("radius 0") << int(kRadius) << "0" << length;
    QTest::newRow("speed 0") << int(kSpeed) << "0" << "Please enter an integer between 1 and 255.";
    QTest::newRow("speed 256") << int(kSpeed) << "256" << "Please enter an integer between 1 and 255.";
}

void MonitorConditionSheetTest::detectChecks()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    CMonitorConditionPSheet sheet(Seed());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QVERIFY(sheet.SetActivePage(kDetectPage));
    Control<QLineEdit>(&sheet, field)->setText(text);
    // SetActivePage reports the refusal by returning false, and the page that failed its check
    // stays active.
    QVERIFY(!sheet.SetActivePage(kMiscPage));
    QCOMPARE(sheet.GetActiveIndex(), int(kDetectPage));
    QCOMPARE(m_warnings.texts, QStringList{message});
    QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(&sheet, field));
    // The refused text must not reach the record: what the sheet stores is still the seed.
    QVERIFY(SameMonitorData(Result(sheet, Seed()), Seed()));
}

// The limits themselves count as valid. Each field gets one end of its range, so together with the
// rows of detectChecks a comparison that shuts out one of these ends is caught.
void MonitorConditionSheetTest::detectBoundsAreAccepted()
{
    CMonitorConditionPSheet sheet(Seed());
    QVERIFY(sheet.SetActivePage(kDetectPage));
    const std::pair<int, const char*> entries[] = {
        {kTime, "20"}, {kDistance, "0.1"}, {kLatitude, "-90"}, {kLongitude, "180"},
        {kRadius, "5000"}, {kSpeed, "255"},
    };
    for (const auto& [id, text] : entries)
        Control<QLineEdit>(&sheet, id)->setText(text);
    Control<QRadioButton>(&sheet, kDistanceKm)->setChecked(true);
    // Radius unit 2 is kRadiusNm, so two ids lower is unit 0. On the next line, one below
    // kSpeedKnot is speed unit 1.
    Control<QRadioButton>(&sheet, kRadiusNm - 2)->setChecked(true);
    Control<QRadioButton>(&sheet, kSpeedKnot - 1)->setChecked(true);
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    sheet.accept();
    QCOMPARE(accepted.count(), 1);

    const CMonitorData result = Result(sheet, Seed());
    QCOMPARE(result.detectTime, 20);
    // QCOMPARE compares doubles with a small relative tolerance, so 0.1 read from text need not
    // match bit for bit.
    QCOMPARE(result.distance.m_distance, 0.1);
    QCOMPARE(result.distance.m_unit, 0);
    QCOMPARE(result.area.m_latitude, -90.0);
    QCOMPARE(result.area.m_longitude, 180.0);
    QCOMPARE(result.area.m_radius, 5000.0);
    QCOMPARE(result.area.m_unit, 0);
    QCOMPARE(result.speed.m_speed, 255);
    QCOMPARE(result.speed.m_unit, 1);
}

void MonitorConditionSheetTest::fixedMessageLimit()
{
    CMonitorData seed = Seed();
    seed.fixedMessage.clear();
    CMonitorConditionPSheet sheet(seed);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QVERIFY(sheet.SetActivePage(kFixMsgPage));
    auto* edit = Control<QPlainTextEdit>(&sheet, kMessage);

    // Pasting past the limit keeps the first 200 characters.
    edit->insertPlainText(QString(205, QLatin1Char('x')));
    QCOMPARE(edit->toPlainText(), QString(200, QLatin1Char('x')));

    // A line break goes out as CR LF and takes two of the 200.
    edit->setPlainText(QString(199, QLatin1Char('y')));
    // setPlainText leaves the cursor at the start; without this move the line break would go
    // before the text.
    edit->moveCursor(QTextCursor::End);
    edit->setFocus();
    // 199 characters and a break of two would make 201, so the key is refused and the text stays
    // whole.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->toPlainText(), QString(199, QLatin1Char('y')));
    edit->setPlainText(QString(198, QLatin1Char('y')));
    edit->moveCursor(QTextCursor::End);
    // 198 + 2 = 200 just fits. The edit shows the break as one character, though it counts as two.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->toPlainText(), QString(198, QLatin1Char('y')) + "\n");
    // Leaving the page counts the same way as typing does: exactly 200 passes without a warning.
    QVERIFY(sheet.SetActivePage(kMiscPage));
    QVERIFY(m_warnings.texts.isEmpty());
    QCOMPARE(Result(sheet, seed).fixedMessage, std::string(198, 'y') + "\r\n");

    // A longer text from the SC is shown whole and stops the page being left.
    seed.fixedMessage = std::string(201, 'z');
    CMonitorConditionPSheet longer(seed);
    longer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&longer));
    QVERIFY(longer.SetActivePage(kFixMsgPage));
    auto* longEdit = Control<QPlainTextEdit>(&longer, kMessage);
    QCOMPARE(longEdit->toPlainText().size(), 201);
    QVERIFY(!longer.SetActivePage(kMiscPage));
    // The log was still empty after the first sheet, so this one text belongs to the second.
    QCOMPARE(m_warnings.texts, QStringList{"Please enter no more than 200 characters."});
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(longEdit));
    longEdit->moveCursor(QTextCursor::End);
    // One character less gives 200, which is enough to leave the page.
    QTest::keyClick(longEdit, Qt::Key_Backspace);
    QVERIFY(longer.SetActivePage(kMiscPage));
    QCOMPARE(Result(longer, seed).fixedMessage, std::string(200, 'z'));
}

void MonitorConditionSheetTest::fixedMessageLineBreaks()
{
    CMonitorConditionPSheet sheet(Seed());
    QVERIFY(sheet.SetActivePage(kFixMsgPage));
    auto* edit = Control<QPlainTextEdit>(&sheet, kMessage);
    // CR LF in the record becomes a single line feed in the edit, so the text is not compared with
    // the seed's own string.
    QCOMPARE(edit->toPlainText(), QString("Line1\nLine2"));
    edit->setPlainText("Ahoy\nfrom buoy 7\n");
    sheet.accept();
    // Every line feed goes back as CR LF, including the one at the end, which is not trimmed.
    QCOMPARE(Result(sheet, Seed()).fixedMessage, std::string("Ahoy\r\nfrom buoy 7\r\n"));
}

void MonitorConditionSheetTest::pagesNeverOpenedKeepTheirValues()
{
    CMonitorData seed = Seed();
    seed.detectTime = 0;  // out of range for the "Detect" page
    {
        CMonitorConditionPSheet sheet(seed);
        // Goes straight to the last page, so "Detect" is not opened and its time of 0 is not
        // checked.
        QVERIFY(sheet.SetActivePage(kMiscPage));
        Control<QCheckBox>(&sheet, kSunday)->setChecked(true);
        QSignalSpy accepted(&sheet, &QDialog::accepted);
        sheet.accept();
        QCOMPARE(accepted.count(), 1);
        // The ticked Sunday is the one difference; the time of 0 comes back unchanged, neither
        // corrected nor refused.
        CMonitorData expected = seed;
        expected.days.m_days[0] = 1;
        QVERIFY(SameMonitorData(Result(sheet, seed), expected));
    }
    // Opened, the page asks for a valid time before OK.
    CMonitorConditionPSheet sheet(seed);
    QVERIFY(sheet.SetActivePage(kDetectPage));
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    sheet.accept();
    QCOMPARE(accepted.count(), 0);
    // One text in total, which also shows that the first sheet gave no warning.
    QCOMPARE(m_warnings.texts, QStringList{"Please enter an integer between 5 and 20."});
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MonitorConditionSheetTest)
#include "test_monitor_condition_sheet.moc"
