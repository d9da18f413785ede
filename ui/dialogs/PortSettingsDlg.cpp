/*
 * Edits one set of serial port values together with a device path and a reconnect choice for each
 * port. exec() fills the lists from the public members, and accept() writes them back once every
 * check has passed, so a refused OK or a Cancel leaves those five values alone. The single device
 * field serves all ports: m_shownPort says whose path it holds, and each port change first stores
 * the field in m_devices and then loads the new port's entry. The port finder supplies the device
 * list, and a notifier on its change descriptor refreshes that list while the event loop runs.
 */
#include "ui/dialogs/PortSettingsDlg.h"

#include "ui/widgets/ComboHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>

namespace {

// Each array pairs by position with the texts LoadControls passes for the same list, so a change
// here needs the same change there.
constexpr int kPortValues[] = {1, 2, 3, 4};
constexpr int kBaudValues[] = {300, 600, 1200, 2400, 4800, 9600};
constexpr int kDataBitsValues[] = {7, 8};
// Stored codes, in the order of the texts Even, Odd, None: choosing "Even" yields 2 and "None"
// yields 0.
constexpr int kParityValues[] = {2, 1, 0};
// Codes again, not counts: the text "1" stands for 0 and the text "2" for 2.
constexpr int kStopBitsValues[] = {0, 2};

QComboBox* MakeList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

} // namespace

CPortSettingsDlg::CPortSettingsDlg(QWidget* parent)
    : QDialog(parent)
    , m_warn([](QWidget* owner, const QString& text) {
        QMessageBox::warning(owner, owner->windowTitle(), text);
    })
{
    setWindowTitle(QStringLiteral("PC COM Port Settings"));

    m_port = MakeList(this);
    m_deviceList = new QComboBox(this);
    m_deviceList->setEditable(true);
    // Pressing Enter on a typed path must not add it as an item, since the list shows the ports
    // the finder reports.
    m_deviceList->setInsertPolicy(QComboBox::NoInsert);
    m_deviceList->setMinimumWidth(220);
    // Keeps the width independent of the items, so a long product description doesn't stretch the
    // dialog.
    m_deviceList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_deviceList->setToolTip(QStringLiteral("The device file this port opens, such as /dev/ttyUSB0"));
    // The line edit exists only once the combo box is editable, so this must follow
    // setEditable(true). The combo box owns it.
    m_device = m_deviceList->lineEdit();
    m_reconnect = new QCheckBox(QStringLiteral("&Reconnect when the device comes back"), this);
    m_reconnect->setToolTip(QStringLiteral("After the device was disconnected, wait for it and open the port "
                                           "again when it is back"));
    m_baud = MakeList(this);
    m_data = MakeList(this);
    m_parityList = MakeList(this);
    m_stop = MakeList(this);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_port);
    auto* deviceLabel = new QLabel(QStringLiteral("De&vice :"), this);
    deviceLabel->setBuddy(m_deviceList);
    portRow->addWidget(deviceLabel);
    portRow->addWidget(m_deviceList, 1);

    auto* form = new QFormLayout;
    auto addRow = [&](const char* text, QWidget* field, QLayout* rowLayout = nullptr) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        // The buddy takes the focus when the label's mnemonic is pressed. For the port row the
        // label belongs to the port list, though the row also holds the device field.
        label->setBuddy(field);
        if (rowLayout)
            form->addRow(label, rowLayout);
        else
            form->addRow(label, field);
    };
    addRow("P&ort :", m_port, portRow);
    form->addRow(QString(), m_reconnect);
    addRow("&Baud Rate :", m_baud);
    addRow("&Data Bits :", m_data);
    addRow("&Parity :", m_parityList);
    addRow("&Stop Bits :", m_stop);

    auto* buttons = new QDialogButtonBox(this);
    m_default = buttons->addButton(QStringLiteral("Default"), QDialogButtonBox::ResetRole);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPortSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_default, &QPushButton::clicked, this, &CPortSettingsDlg::OnDefault);
    // This signal also fires when code changes the selection, which is why LoadControls blocks it
    // while it refills the list.
    connect(m_port, &QComboBox::currentIndexChanged, this, &CPortSettingsDlg::OnPortChanged);
    connect(m_deviceList, &QComboBox::activated, this, &CPortSettingsDlg::OnDeviceActivated);
    // textEdited reports typing but not setText, so loading a port's path doesn't count as an
    // edit. OnDeviceActivated calls the slot itself for the same reason.
    connect(m_device, &QLineEdit::textEdited, this, &CPortSettingsDlg::OnDeviceTextEdited);
    // clicked comes from the user and not from setChecked, so the box can follow the device
    // without being taken for a choice.
    connect(m_reconnect, &QCheckBox::clicked, this, [this] { m_reconnectChosen = true; });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CPortSettingsDlg::LoadControls()
{
    // Clearing and refilling would otherwise run OnPortChanged on a half-filled list; it is called
    // once at the end instead.
    const QSignalBlocker block(m_port);
    m_port->clear();
    m_baud->clear();
    m_data->clear();
    m_parityList->clear();
    m_stop->clear();

    ComboAddStrings(m_port, {"COM1", "COM2", "COM3", "COM4"}, kPortValues, m_portNumber);
    ComboAddStrings(m_baud, {"300", "600", "1200", "2400", "4800", "9600"}, kBaudValues,
                    m_baudRate);
    ComboAddStrings(m_data, {"7", "8"}, kDataBitsValues, m_dataBits);
    ComboAddStrings(m_parityList, {"Even", "Odd", "None"}, kParityValues, m_parity);
    ComboAddStrings(m_stop, {"1", "2"}, kStopBitsValues, m_stopBits);
    // A finder set beforehand is kept, and the one made here serves later openings of the dialog
    // too.
    if (!m_finder)
        SetPortFinder(MakeSerialPortFinder());
    RefreshDeviceList();
    // The field may still hold the text of an earlier run. With 0 here, OnPortChanged loads the
    // port's entry without first storing that old text in m_devices.
    m_shownPort = 0;
    OnPortChanged();
}

void CPortSettingsDlg::SetPortFinder(std::unique_ptr<CSerialPortFinder> finder)
{
    // The notifier watches a descriptor obtained from the old finder, so it goes before that
    // finder is destroyed. Without a finder, or with a negative descriptor, no notifier replaces
    // it and the list is read just when RefreshDeviceList is called.
    delete m_portNews;
    m_portNews = nullptr;
    m_finder = std::move(finder);
    if (m_finder && m_finder->GetChangeDescriptor() >= 0) {
        m_portNews = new QSocketNotifier(m_finder->GetChangeDescriptor(), QSocketNotifier::Read, this);
        connect(m_portNews, &QSocketNotifier::activated, this, &CPortSettingsDlg::OnPortsChanged);
    }
}

void CPortSettingsDlg::OnPortsChanged()
{
    if (m_finder && m_finder->TakeChanges())
        RefreshDeviceList();
}

void CPortSettingsDlg::RefreshDeviceList()
{
    // Clearing the list, adding its first item and resetting the index all alter the edit field,
    // so the text is saved first and put back last.
    const QString typed = m_device->text();
    const QSignalBlocker block(m_deviceList);
    m_deviceList->clear();
    if (m_finder) {
        for (const CSerialPortInfo& port : m_finder->List()) {
            // The item shows the description and carries the bare path as its data, which
            // OnDeviceActivated reads.
            m_deviceList->addItem(QString::fromStdString(DescribeSerialPort(port)),
                                  QFile::decodeName(port.path.c_str()));
        }
    }
    m_deviceList->setCurrentIndex(-1);
    m_device->setText(typed);
}

// An item shows the product beside the path: the field keeps the path alone.
void CPortSettingsDlg::OnDeviceActivated(int index)
{
    const QString path = m_deviceList->itemData(index).toString();
    if (!path.isEmpty())
        m_device->setText(path);
    OnDeviceTextEdited();
}

// Until the user decides, the reconnect box follows the kind of device.
void CPortSettingsDlg::OnDeviceTextEdited()
{
    if (!m_reconnectChosen)
        m_reconnect->setChecked(IsUsbAdapterPath(QFile::encodeName(m_device->text().trimmed()).toStdString()));
}

int CPortSettingsDlg::exec()
{
    LoadControls();
    return QDialog::exec();
}

void CPortSettingsDlg::OnPortChanged()
{
    // Must come first: it needs the old m_shownPort, field text and reconnect flag, all replaced
    // below. Turning from COM1 to COM2 stores the text under port 1, then sets m_shownPort to 2
    // and shows the device of port 2.
    StoreDeviceOfShownPort();
    int port = 0;
    m_reconnectChosen = false;
    if (ComboGetValue(m_port, port)) {
        m_shownPort = port;
        m_deviceList->setEnabled(true);
        m_reconnect->setEnabled(true);
        m_device->setText(m_devices.GetDevice(port));
        m_reconnect->setChecked(m_devices.GetReconnect(port));
    } else {
        // Without a selected port the field belongs to nobody; 0 keeps StoreDeviceOfShownPort from
        // saving it.
        m_shownPort = 0;
        m_deviceList->setEnabled(false);
        m_reconnect->setEnabled(false);
        m_device->clear();
    }
}

// A path typed for one port is kept when the user turns to another port; a
// path that is not valid is dropped there and that port keeps its device.
void CPortSettingsDlg::StoreDeviceOfShownPort()
{
    if (m_shownPort == 0)
        return;
    m_devices.SetDevice(m_shownPort, m_device->text());
    // A box that merely followed the device path is not stored as the user's choice.
    if (m_reconnectChosen)
        m_devices.SetReconnect(m_shownPort, m_reconnect->isChecked());
}

void CPortSettingsDlg::OnDefault()
{
    // These are stored values, not list positions: parity 0 selects "None" and stop bits 0 selects
    // "1".
    ComboSelectValue(m_baud, 4800);
    ComboSelectValue(m_data, 8);
    ComboSelectValue(m_parityList, 0);
    ComboSelectValue(m_stop, 0);
}

bool CPortSettingsDlg::Refuse(QWidget* field, const QString& text)
{
    // The warning comes before the focus change, so with the default modal box the focus lands on
    // the field after the user has closed it. The result is always false; accept() discards it
    // because it returns void.
    m_warn(this, text);
    field->setFocus();
    return false;
}

void CPortSettingsDlg::accept()
{
    // Everything is read into locals first, so a refusal halfway leaves the public members as they
    // were.
    uint8_t port = 0;
    int baud = 0;
    uint8_t parity = 0;
    uint8_t stopBits = 0;
    uint8_t dataBits = 0;
    if (!ComboGetValue(m_port, port))
        return (void)Refuse(m_port, QStringLiteral("Can't read Port"));
    if (!ComboGetValue(m_baud, baud))
        return (void)Refuse(m_baud, QStringLiteral("Can't read BaudRate"));
    if (!ComboGetValue(m_parityList, parity))
        return (void)Refuse(m_parityList, QStringLiteral("Can't read Parity"));
    if (!ComboGetValue(m_stop, stopBits))
        return (void)Refuse(m_stop, QStringLiteral("Can't read StopBits"));
    if (!ComboGetValue(m_data, dataBits))
        return (void)Refuse(m_data, QStringLiteral("Can't read DataBits"));
    if (!CPortDeviceSettings::IsValidDevicePath(m_device->text()))
        return (void)Refuse(m_device,
                            QStringLiteral("Please enter the device of COM%1 as a full path, "
                                           "for example /dev/ttyS0 or /dev/ttyUSB0.")
                                .arg(port));
    // Covers the selected port; paths typed for other ports were stored when the user turned away
    // from them.
    m_devices.SetDevice(port, m_device->text());
    if (m_reconnectChosen)
        m_devices.SetReconnect(port, m_reconnect->isChecked());

    m_portNumber = port;
    m_baudRate = baud;
    m_parity = parity;
    m_stopBits = stopBits;
    m_dataBits = dataBits;
    QDialog::accept();
}
