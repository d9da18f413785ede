#include "ui/PortDeviceSettings.h"
#include "ui/PortSettingsDlg.h"

#include "UiTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class PortSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(m_dir); }

    void deviceMapDefaultsAndValidation();
    void deviceMapRoundTripsThroughSettings();
    void deviceMapRefusesBadStoredEntries();

    void opensWithTheCurrentValues();
    void listsOfferOnlyTheProgramsValues();
    void defaultKeepsThePort();
    void okReadsEveryList();
    void okNamesTheFirstListWithoutSelection_data();
    void okNamesTheFirstListWithoutSelection();
    void deviceFollowsThePortList();
    void okRefusesADeviceThatIsNotAPath();

private:
    struct Fixture {
        CPortSettingsDlg dlg;
        QStringList warnings;
        Fixture()
        {
            dlg.SetWarningSink([this](QWidget*, const QString& text) { warnings << text; });
        }
    };

    QTemporaryDir m_dir;
};

void PortSettingsTest::deviceMapDefaultsAndValidation()
{
    const CPortDeviceSettings map;
    QCOMPARE(map.GetDevice(1), QString("/dev/ttyS0"));
    QCOMPARE(map.GetDevice(4), QString("/dev/ttyS3"));
    QCOMPARE(map.GetDevice(0), QString());
    QCOMPARE(map.GetDevice(5), QString());
    QCOMPARE(CPortDeviceSettings::SettingsKey(2), QString("Port2_device"));

    CPortDeviceSettings edited;
    QVERIFY(edited.SetDevice(2, "  /dev/serial/by-id/usb-FTDI_FT232R-if00-port0 "));
    QCOMPARE(edited.GetDevice(2), QString("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
    for (const char* bad : {"", "   ", "ttyUSB0", "COM1", "/dev/tty\nS0"})
        QVERIFY2(!edited.SetDevice(3, bad), bad);
    QCOMPARE(edited.GetDevice(3), QString("/dev/ttyS2"));
    QVERIFY(!edited.SetDevice(5, "/dev/ttyUSB0"));
}

void PortSettingsTest::deviceMapRoundTripsThroughSettings()
{
    CPortDeviceSettings map;
    QVERIFY(map.SetDevice(1, "/dev/ttyUSB0"));
    QVERIFY(map.SetDevice(4, "/dev/ttyACM1"));
    {
        QSettings settings;
        map.Save(settings);
    }
    QSettings settings;
    QCOMPARE(settings.value("Settings/Port1_device").toString(), QString("/dev/ttyUSB0"));
    CPortDeviceSettings loaded;
    loaded.Load(settings);
    QVERIFY(loaded == map);
}

void PortSettingsTest::deviceMapRefusesBadStoredEntries()
{
    QSettings settings;
    settings.setValue("Settings/Port2_device", "relative/path");
    settings.remove("Settings/Port3_device");
    CPortDeviceSettings map;
    QVERIFY(map.SetDevice(2, "/dev/ttyUSB9"));
    map.Load(settings);
    QCOMPARE(map.GetDevice(2), QString("/dev/ttyS1"));
    QCOMPARE(map.GetDevice(3), QString("/dev/ttyS2"));
}

void PortSettingsTest::opensWithTheCurrentValues()
{
    Fixture f;
    f.dlg.m_portNumber = 3;
    f.dlg.m_baudRate = 9600;
    f.dlg.m_dataBits = 7;
    f.dlg.m_parity = 1;
    f.dlg.m_stopBits = 2;
    f.dlg.LoadControls();
    QCOMPARE(f.dlg.windowTitle(), QString("PC COM Port Settings"));
    QCOMPARE(f.dlg.PortList()->currentText(), QString("COM3"));
    QCOMPARE(f.dlg.BaudRateList()->currentText(), QString("9600"));
    QCOMPARE(f.dlg.DataBitsList()->currentText(), QString("7"));
    QCOMPARE(f.dlg.ParityList()->currentText(), QString("Odd"));
    QCOMPARE(f.dlg.StopBitsList()->currentText(), QString("2"));
    QCOMPARE(f.dlg.DeviceEdit()->text(), QString("/dev/ttyS2"));
}

void PortSettingsTest::listsOfferOnlyTheProgramsValues()
{
    Fixture f;
    f.dlg.LoadControls();
    auto texts = [](QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i) + "=" + list->itemData(i).toString();
        return out.join(' ');
    };
    QCOMPARE(texts(f.dlg.PortList()), QString("COM1=1 COM2=2 COM3=3 COM4=4"));
    QCOMPARE(texts(f.dlg.BaudRateList()),
             QString("300=300 600=600 1200=1200 2400=2400 4800=4800 9600=9600"));
    QCOMPARE(texts(f.dlg.DataBitsList()), QString("7=7 8=8"));
    QCOMPARE(texts(f.dlg.ParityList()), QString("Even=2 Odd=1 None=0"));
    QCOMPARE(texts(f.dlg.StopBitsList()), QString("1=0 2=2"));
}

void PortSettingsTest::defaultKeepsThePort()
{
    Fixture f;
    f.dlg.m_baudRate = 300;
    f.dlg.m_parity = 2;
    f.dlg.m_stopBits = 2;
    f.dlg.m_dataBits = 7;
    f.dlg.LoadControls();
    f.dlg.PortList()->setCurrentIndex(2);
    f.dlg.DefaultButton()->click();
    QCOMPARE(f.dlg.PortList()->currentText(), QString("COM3"));
    QCOMPARE(f.dlg.BaudRateList()->currentText(), QString("4800"));
    QCOMPARE(f.dlg.DataBitsList()->currentText(), QString("8"));
    QCOMPARE(f.dlg.ParityList()->currentText(), QString("None"));
    QCOMPARE(f.dlg.StopBitsList()->currentText(), QString("1"));
}

void PortSettingsTest::okReadsEveryList()
{
    Fixture f;
    f.dlg.LoadControls();
    f.dlg.PortList()->setCurrentIndex(1);
    f.dlg.BaudRateList()->setCurrentIndex(5);
    f.dlg.ParityList()->setCurrentIndex(0);
    f.dlg.StopBitsList()->setCurrentIndex(1);
    f.dlg.DataBitsList()->setCurrentIndex(0);
    f.dlg.accept();
    QVERIFY(f.warnings.isEmpty());
    QCOMPARE(f.dlg.result(), int(QDialog::Accepted));
    QCOMPARE(f.dlg.m_portNumber, uint8_t(2));
    QCOMPARE(f.dlg.m_baudRate, 9600);
    QCOMPARE(f.dlg.m_parity, uint8_t(2));
    QCOMPARE(f.dlg.m_stopBits, uint8_t(2));
    QCOMPARE(f.dlg.m_dataBits, uint8_t(7));
}

void PortSettingsTest::okNamesTheFirstListWithoutSelection_data()
{
    QTest::addColumn<QString>("cleared"); // lists left without a selection
    QTest::addColumn<QString>("message");
    QTest::newRow("port") << "port baud" << "Can't read Port";
    QTest::newRow("baud") << "baud parity" << "Can't read BaudRate";
    QTest::newRow("parity") << "parity stop data" << "Can't read Parity";
    QTest::newRow("stop bits") << "stop data" << "Can't read StopBits";
    QTest::newRow("data bits") << "data" << "Can't read DataBits";
}

void PortSettingsTest::okNamesTheFirstListWithoutSelection()
{
    QFETCH(QString, cleared);
    QFETCH(QString, message);
    Fixture f;
    f.dlg.m_portNumber = 2;
    f.dlg.m_baudRate = 19200; // a value the list does not offer
    f.dlg.LoadControls();
    QCOMPARE(f.dlg.BaudRateList()->currentIndex(), -1);
    f.dlg.BaudRateList()->setCurrentIndex(0);
    const QMap<QString, QComboBox*> lists = {
        {"port", f.dlg.PortList()},     {"baud", f.dlg.BaudRateList()},
        {"parity", f.dlg.ParityList()}, {"stop", f.dlg.StopBitsList()},
        {"data", f.dlg.DataBitsList()}};
    for (const QString& name : cleared.split(' '))
        lists[name]->setCurrentIndex(-1);
    f.dlg.show();
    f.dlg.accept();
    QCOMPARE(f.warnings, QStringList{message});
    QVERIFY(f.dlg.isVisible());
    QCOMPARE(f.dlg.m_portNumber, uint8_t(2));
    QCOMPARE(f.dlg.m_baudRate, 19200);
}

void PortSettingsTest::deviceFollowsThePortList()
{
    Fixture f;
    f.dlg.LoadControls();
    QCOMPARE(f.dlg.DeviceEdit()->text(), QString("/dev/ttyS0"));
    f.dlg.DeviceEdit()->setText("/dev/ttyUSB0");
    f.dlg.PortList()->setCurrentIndex(3);
    QCOMPARE(f.dlg.DeviceEdit()->text(), QString("/dev/ttyS3"));
    f.dlg.PortList()->setCurrentIndex(0);
    QCOMPARE(f.dlg.DeviceEdit()->text(), QString("/dev/ttyUSB0"));
    f.dlg.accept();
    QCOMPARE(f.dlg.m_devices.GetDevice(1), QString("/dev/ttyUSB0"));
    QCOMPARE(f.dlg.m_devices.GetDevice(4), QString("/dev/ttyS3"));
}

void PortSettingsTest::okRefusesADeviceThatIsNotAPath()
{
    Fixture f;
    f.dlg.LoadControls();
    f.dlg.DeviceEdit()->setText("ttyUSB0");
    f.dlg.show();
    f.dlg.accept();
    QCOMPARE(f.warnings.size(), 1);
    QVERIFY(f.warnings[0].contains("COM1"));
    QVERIFY(f.dlg.isVisible());
    QCOMPARE(f.dlg.m_devices.GetDevice(1), QString("/dev/ttyS0"));
}

QTEST_MAIN(PortSettingsTest)
#include "test_port_settings.moc"
