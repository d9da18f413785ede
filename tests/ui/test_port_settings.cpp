/*
 * Checks how the four COM ports map to device paths, and how the settings dialog edits that map
 * together with the line settings. Some tests use CPortDeviceSettings alone, with QSettings as its
 * store. The dialog tests set the dialog's members, call LoadControls() to show them, work the
 * controls and call accept() to bring the values back. Warnings are gathered in a list, and a fake
 * finder reports plugged devices through a pipe. The settings store is shared by all tests and
 * must be set up before the first one runs.
 */
#include "ui/app/PortDeviceSettings.h"
#include "ui/dialogs/PortSettingsDlg.h"

#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <unistd.h>

namespace {

// The ports a test says are present; Plug changes them and tells the
// dialog through the descriptor, as the udev monitor does.
class CFakePortFinder final : public CSerialPortFinder {
public:
    // Opens the pipe that carries the plug notices: m_news[0] is the end the dialog watches,
    // m_news[1] the end Plug writes to. If pipe() fails, both are -1 and so is the change
    // descriptor.
    explicit CFakePortFinder(std::vector<CSerialPortInfo> ports) : m_ports(std::move(ports))
    {
        if (::pipe(m_news) < 0)
            m_news[0] = m_news[1] = -1;
    }
    ~CFakePortFinder() override
    {
        ::close(m_news[0]);
        ::close(m_news[1]);
    }
    std::vector<CSerialPortInfo> List() override { return m_ports; }
    int GetChangeDescriptor() const override { return m_news[0]; }
    // Takes one notice per call, matching the one byte each Plug writes. The pipe is in blocking
    // mode, so a call with no byte waiting would hang; call it only once the descriptor is
    // readable.
    bool TakeChanges() override
    {
        char c;
        return ::read(m_news[0], &c, 1) == 1;
    }
    void Plug(const CSerialPortInfo& port)
    {
        // The list changes before the byte is written, so whoever wakes on the descriptor already
        // finds the new port in List(). It goes to the front, which lets a test expect it as item
        // 0.
        m_ports.insert(m_ports.begin(), port);
        [[maybe_unused]] const ssize_t n = ::write(m_news[1], "+", 1);
    }

private:
    std::vector<CSerialPortInfo> m_ports;
    int m_news[2];
};

// The defaults describe a port that has nothing but a path, such as a built-in /dev/ttyS0.
CSerialPortInfo Port(const char* path, const char* product = "", const char* serial = "", bool stable = false)
{
    CSerialPortInfo p;
    p.path = path;
    p.product = product;
    p.serial = serial;
    p.stableName = stable;
    return p;
}

} // namespace

class PortSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, ahead of any QSettings object created below.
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
    void deviceListShowsThePortsPresentAndFollowsPlugging();
    void reconnectIsOnForUsbAdaptersUnlessTheUserSaysOtherwise();

private:
    // A dialog whose warnings land in a list that the test can compare. The sink captures this, so
    // a Fixture has to stay where it was built.
    struct Fixture {
        CPortSettingsDlg dlg;
        QStringList warnings;
        Fixture()
        {
            dlg.SetWarningSink([this](QWidget*, const QString& text) { warnings << text; });
        }
    };

    // A member rather than a local, because QTemporaryDir deletes its folder when destroyed and
    // the tests need it to the end.
    QTemporaryDir m_dir;
};

void PortSettingsTest::deviceMapDefaultsAndValidation()
{
    const CPortDeviceSettings map;
    // Ports count from 1 and the default devices from 0, so port n starts as /dev/ttyS(n-1).
    // Numbers outside 1 to 4 give an empty string.
    QCOMPARE(map.GetDevice(1), QString("/dev/ttyS0"));
    QCOMPARE(map.GetDevice(4), QString("/dev/ttyS3"));
    QCOMPARE(map.GetDevice(0), QString());
    QCOMPARE(map.GetDevice(5), QString());
    QCOMPARE(CPortDeviceSettings::SettingsKey(2), QString("Port2_device"));

    CPortDeviceSettings edited;
    // The blanks around the path are dropped before it is stored.
    QVERIFY(edited.SetDevice(2, "  /dev/serial/by-id/usb-FTDI_FT232R-if00-port0 "));
    QCOMPARE(edited.GetDevice(2), QString("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
    // A device must be an absolute path without control characters such as the newline in the last
    // entry. A refusal leaves the earlier value in place, so port 3 still has its default
    // afterwards.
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
        // The block destroys this QSettings, which writes out its changes, before another one
        // reads them.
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
    // An earlier test may have saved this entry, so it is removed to make sure that port 3 has
    // none.
    settings.remove("Settings/Port3_device");
    CPortDeviceSettings map;
    // Gives port 2 a value that is neither the stored one nor the default. Load must replace it
    // with /dev/ttyS1, so a bad entry means the default and not whatever the map held before.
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
    // The members reach the lists only through this call, so they are set first. The device field
    // follows from the port number: 3 gives /dev/ttyS2.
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
    // The stored values follow neither the list order nor the text: None is 0 though it comes
    // last, and one stop bit is stored as 0. The parameter sheet codes parity differently, with
    // Even as 0 and None as 2.
    QCOMPARE(texts(f.dlg.ParityList()), QString("Even=2 Odd=1 None=0"));
    QCOMPARE(texts(f.dlg.StopBitsList()), QString("1=0 2=2"));
}

void PortSettingsTest::defaultKeepsThePort()
{
    Fixture f;
    // Each of these four values differs from its default, so a list that the button failed to
    // reset would show up.
    f.dlg.m_baudRate = 300;
    f.dlg.m_parity = 2;
    f.dlg.m_stopBits = 2;
    f.dlg.m_dataBits = 7;
    f.dlg.LoadControls();
    // The port is chosen in the list and not through the member, so the button has to leave the
    // user's unsaved choice alone.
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
    // Positions differ from stored values: port index 1 is COM2, rate index 5 is 9600 and parity
    // index 0 is Even, stored as 2.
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
    // The lists are checked in the order port, baud, parity, stop bits, data bits. Every row but
    // the last also clears a later list, so the message shows which one is found first.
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
    // A rate that is not offered leaves the list without a selection. One is made here, as
    // otherwise the parity, stop bits and data bits rows would all stop at BaudRate.
    f.dlg.BaudRateList()->setCurrentIndex(0);
    const QMap<QString, QComboBox*> lists = {
        {"port", f.dlg.PortList()},     {"baud", f.dlg.BaudRateList()},
        {"parity", f.dlg.ParityList()}, {"stop", f.dlg.StopBitsList()},
        {"data", f.dlg.DataBitsList()}};
    for (const QString& name : cleared.split(' '))
        lists[name]->setCurrentIndex(-1);
    // Shown first, so that isVisible() can tell whether the refused accept() left the dialog open.
    f.dlg.show();
    f.dlg.accept();
    QCOMPARE(f.warnings, QStringList{message});
    QVERIFY(f.dlg.isVisible());
    QCOMPARE(f.dlg.m_portNumber, uint8_t(2));
    // Nothing is stored until every list has been read. The rate list held 300 before the
    // clearing, and even in the rows that keep that selection the member stays 19200.
    QCOMPARE(f.dlg.m_baudRate, 19200);
}

void PortSettingsTest::deviceFollowsThePortList()
{
    Fixture f;
    f.dlg.LoadControls();
    QCOMPARE(f.dlg.DeviceEdit()->text(), QString("/dev/ttyS0"));
    f.dlg.DeviceEdit()->setText("/dev/ttyUSB0");
    // Changing the port puts the typed device aside for COM1 before showing COM4's, so coming back
    // finds /dev/ttyUSB0 again. Neither reaches m_devices for the checks below until accept() has
    // run.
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
    // The refused text is not stored, so the map keeps the port's former device.
    QCOMPARE(f.dlg.m_devices.GetDevice(1), QString("/dev/ttyS0"));
}

void PortSettingsTest::deviceListShowsThePortsPresentAndFollowsPlugging()
{
    Fixture f;
    auto finder = std::make_unique<CFakePortFinder>(std::vector<CSerialPortInfo>{
        Port("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0", "FT232R USB UART", "A50285BI", true),
        Port("/dev/ttyUSB0", "FT232R USB UART", "A50285BI"), Port("/dev/ttyS0")});
    // The dialog takes over the finder in the next line. This plain pointer keeps it within reach
    // for Plug and is valid only while the dialog holds that finder.
    CFakePortFinder* fake = finder.get();
    f.dlg.SetPortFinder(std::move(finder));
    f.dlg.LoadControls();
    QComboBox* list = f.dlg.DeviceList();
    QCOMPARE(list->count(), 3);
    // An item is the path, then the product and the serial number where the port has them;
    // /dev/ttyS0 has neither and shows its path alone.
    QCOMPARE(list->itemText(0),
             QString("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0 - FT232R USB UART, serial A50285BI"));
    QCOMPARE(list->itemText(2), QString("/dev/ttyS0"));
    // The field shows the port's device, not an item.
    QCOMPARE(f.dlg.DeviceEdit()->text(), QString("/dev/ttyS0"));

    // Picking an item puts its path alone in the field.
    list->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it itself.
    emit list->activated(0);
    QCOMPARE(f.dlg.DeviceEdit()->text(), QString("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"));

    // A device plugged in while the dialog is open joins the list; what the
    // user typed stays.
    f.dlg.DeviceEdit()->setText("/dev/ttyMine");
    fake->Plug(Port("/dev/ttyACM0", "Communicator"));
    // The byte from Plug is noticed only when the event loop runs. This macro keeps it running
    // until the count is 4, or fails after 5000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 4, 5000);
    QCOMPARE(list->itemText(0), QString("/dev/ttyACM0 - Communicator"));
    QCOMPARE(f.dlg.DeviceEdit()->text(), QString("/dev/ttyMine"));
    f.dlg.accept();
    QCOMPARE(f.dlg.m_devices.GetDevice(1), QString("/dev/ttyMine"));
}

void PortSettingsTest::reconnectIsOnForUsbAdaptersUnlessTheUserSaysOtherwise()
{
    CPortDeviceSettings map;
    // Without a choice by the user, the device decides: off for a built-in port, on for
    // /dev/ttyUSB0 and for a by-id name of a USB adapter.
    QVERIFY(!map.GetReconnect(1)); // /dev/ttyS0
    QVERIFY(map.SetDevice(2, "/dev/ttyUSB0"));
    QVERIFY(map.SetDevice(3, "/dev/serial/by-id/usb-Prolific_PL2303-if00-port0"));
    QVERIFY(map.GetReconnect(2));
    QVERIFY(map.GetReconnect(3));
    // Both choices go against what the device would give, so after loading they can only have come
    // from the store. Port 2 has no choice, and its value is worked out from the device again.
    map.SetReconnect(3, false);
    map.SetReconnect(1, true);
    {
        QSettings settings;
        map.Save(settings);
        QVERIFY(!settings.contains("Settings/Port2_reconnect")); // the default is not stored
    }
    QSettings settings;
    CPortDeviceSettings loaded;
    loaded.Load(settings);
    QVERIFY(loaded.GetReconnect(1));
    QVERIFY(loaded.GetReconnect(2));
    QVERIFY(!loaded.GetReconnect(3));

    // In the dialog: the box follows the device typed until the user decides.
    Fixture f;
    // An empty finder keeps the ports of the machine running the test out of the list.
    f.dlg.SetPortFinder(std::make_unique<CFakePortFinder>(std::vector<CSerialPortInfo>{}));
    f.dlg.LoadControls();
    QVERIFY(!f.dlg.ReconnectBox()->isChecked());
    f.dlg.DeviceEdit()->setText("/dev/ttyUSB3");
    // setText() does not emit textEdited(), which Qt reserves for typing, so the signal is sent by
    // hand to make the box follow the new device.
    emit f.dlg.DeviceEdit()->textEdited("/dev/ttyUSB3");
    QVERIFY(f.dlg.ReconnectBox()->isChecked());
    // The box was on for the USB device, so this click turns it off. accept() must store that
    // choice rather than return to the device's default.
    f.dlg.ReconnectBox()->click(); // the user's choice: off
    f.dlg.accept();
    QCOMPARE(f.dlg.m_devices.GetDevice(1), QString("/dev/ttyUSB3"));
    QVERIFY(!f.dlg.m_devices.GetReconnect(1));
    QVERIFY(f.dlg.m_devices.GetReconnect(2) == false); // /dev/ttyS1, untouched
}

QTEST_MAIN(PortSettingsTest)
#include "test_port_settings.moc"
