#pragma once
// CPortSettingsDlg: "PC COM Port Settings", the five settings the document
// opens its serial port with, and the device file behind the chosen port.
//
// The lists show only the values the program offers; a value outside them
// (a baud rate of 19200 read from a file) leaves its list without a
// selection, and OK then names that list until the user picks an item. The
// device beside the port list belongs to the per-user settings (see
// CPortDeviceSettings); the caller stores it when the dialog ends with OK.
//
// The device field is an editable list of the serial ports present (from
// the serial layer's CSerialPortFinder: stable by-id names with their USB
// product and serial number, then ttyUSB, ttyACM and ttyS), read when the
// dialog opens and again whenever a device is plugged in or pulled out while
// it is open. Any other path may be typed. Below it, "Reconnect when the
// device comes back" is the port's choice (on by default for USB adapters).

#include "serial/SerialPortFinder.h"
#include "ui/app/PortDeviceSettings.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSocketNotifier;

class CPortSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPortSettingsDlg(QWidget* parent = nullptr);

    // The values shown when the dialog opens, and the values read back by OK.
    int m_baudRate = 4800;
    uint8_t m_dataBits = 8;
    uint8_t m_parity = 0;
    uint8_t m_stopBits = 0;
    uint8_t m_portNumber = 1;
    CPortDeviceSettings m_devices;

    // Fills the lists from the members; exec() does it on its own.
    void LoadControls();
    // Where the device list comes from (the platform's finder unless
    // replaced before LoadControls).
    void SetPortFinder(std::unique_ptr<CSerialPortFinder> finder);
    // Reads the ports present into the device list; the text typed stays.
    void RefreshDeviceList();

    // How a failed check is shown; a warning box unless replaced.
    using WarningSink = std::function<void(QWidget* parent, const QString& text)>;
    void SetWarningSink(WarningSink sink) { m_warn = std::move(sink); }

    QComboBox* PortList() const { return m_port; }
    QComboBox* BaudRateList() const { return m_baud; }
    QComboBox* DataBitsList() const { return m_data; }
    QComboBox* ParityList() const { return m_parityList; }
    QComboBox* StopBitsList() const { return m_stop; }
    // The device field: its list and its text.
    QComboBox* DeviceList() const { return m_deviceList; }
    QLineEdit* DeviceEdit() const { return m_device; }
    QCheckBox* ReconnectBox() const { return m_reconnect; }
    QPushButton* DefaultButton() const { return m_default; }

    int exec() override;

public slots:
    // OK: reads port, baud rate, parity, stop bits and data bits, in that
    // order, and the device path; the first that cannot be read is reported
    // and the dialog stays open with the focus on it.
    void accept() override;
    // "Default": 4800 baud, 8 data bits, no parity, one stop bit; the port
    // and its device stay as they are.
    void OnDefault();

private:
    void OnPortChanged();
    void StoreDeviceOfShownPort();
    void OnDeviceActivated(int index);
    void OnDeviceTextEdited();
    void OnPortsChanged();
    bool Refuse(QWidget* field, const QString& text);

    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_data = nullptr;
    QComboBox* m_parityList = nullptr;
    QComboBox* m_stop = nullptr;
    QComboBox* m_deviceList = nullptr;
    QLineEdit* m_device = nullptr;
    QCheckBox* m_reconnect = nullptr;
    QPushButton* m_default = nullptr;
    std::unique_ptr<CSerialPortFinder> m_finder;
    QSocketNotifier* m_portNews = nullptr;
    // The user ticked or cleared the box for the shown port.
    bool m_reconnectChosen = false;
    int m_shownPort = 0;
    WarningSink m_warn;
};
