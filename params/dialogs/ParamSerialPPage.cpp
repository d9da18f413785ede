/*
 * Builds the serial port page as two boxes side by side and moves values between its lists and the
 * record's two ports. Load fills the lists from m_fields and sets whether the second port can be
 * changed. Validate copies m_fields into m_read, overwrites what the page shows and stops at the
 * first list that gives no value. It writes to m_read alone and leaves m_fields as it was.
 */
#include "params/dialogs/ParamSerialPPage.h"

#include "ui/widgets/ComboHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QStringList& BaudTexts()
{
    // A port stores the position in this list, not the rate: 0 is 300 and 3 is 2400. Reordering
    // the texts or inserting one in the middle would change the meaning of values already stored.
    static const QStringList texts = {"300", "600", "1200", "2400", "4800", "9600"};
    return texts;
}

void AddRow(QFormLayout* form, QWidget* parent, const QString& label, QComboBox* list)
{
    form->addRow(MakeLabel(parent, label, list), list);
}

// The lists of one port, each selecting the port's value.
void FillPort(QComboBox* baud, QComboBox* parity, QComboBox* stopBits, QComboBox* dataBits,
              const CSerialSetting& port)
{
    // The number after the texts is the value that the first text stands for, so baud and parity
    // count from 0.
    ComboAddStringRange(baud, BaudTexts(), 0, port.m_baud);
    ComboAddStringRange(parity, {QStringLiteral("Even"), QStringLiteral("Odd"),
                                 QStringLiteral("None")},
                        0, port.m_parity);
    // Stop bits count from 1 and data bits from 7, so these fields hold the real figures: a stored
    // 8 selects the second data bits text.
    ComboAddStringRange(stopBits, {QStringLiteral("1"), QStringLiteral("2")}, 1, port.m_stopBits);
    // Null for the main port, which has no such list.
    if (dataBits)
        ComboAddStringRange(dataBits, {QStringLiteral("7"), QStringLiteral("8")}, 7,
                            port.m_dataBits);
}

} // namespace

CParamSerialPPage::CParamSerialPPage(CParamSheetData::SerialPage& fields, QWidget* parent)
    : CParamPage(QStringLiteral("Serial Port"), fields, parent)
{
    auto* mainBox = new QGroupBox(QStringLiteral("Main Serial Port"), this);
    auto* mainForm = new QFormLayout;
    m_main.baud = MakeList(mainBox, 1033);
    m_main.parity = MakeList(mainBox, 1032);
    // No data bits list is made for this port, so m_main.dataBits stays null.
    m_main.stopBits = MakeList(mainBox, 1031);
    AddRow(mainForm, mainBox, QStringLiteral("&Baud Rate :"), m_main.baud);
    AddRow(mainForm, mainBox, QStringLiteral("&Parity :"), m_main.parity);
    AddRow(mainForm, mainBox, QStringLiteral("&Stop Bits :"), m_main.stopBits);
    m_rtsNormal = MakeCheck(mainBox, 1030, QStringLiteral("RTS &Normal Mode"));
    // The box's own layout is this vertical one, so that the check box can sit below the form; the
    // second box holds nothing but rows and takes its form directly.
    auto* mainLayout = new QVBoxLayout(mainBox);
    mainLayout->addLayout(mainForm);
    mainLayout->addWidget(m_rtsNormal);
    mainLayout->addStretch();

    auto* secondBox = new QGroupBox(QStringLiteral("Second Serial Port"), this);
    auto* secondForm = new QFormLayout(secondBox);
    m_second.baud = MakeList(secondBox, 1038);
    m_second.parity = MakeList(secondBox, 1037);
    m_second.stopBits = MakeList(secondBox, 1036);
    m_second.dataBits = MakeList(secondBox, 1035);
    // The shortcut letters differ from those of the main port (A, R, T and D against B, P, S and
    // N), because both boxes are on one page and a shared letter would be ambiguous.
    AddRow(secondForm, secondBox, QStringLiteral("B&aud Rate :"), m_second.baud);
    AddRow(secondForm, secondBox, QStringLiteral("Pa&rity :"), m_second.parity);
    AddRow(secondForm, secondBox, QStringLiteral("S&top Bits :"), m_second.stopBits);
    AddRow(secondForm, secondBox, QStringLiteral("&Data Bits :"), m_second.dataBits);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(mainBox, 1);
    boxes->addWidget(secondBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addStretch();
}

void CParamSerialPPage::Load()
{
    FillPort(m_main.baud, m_main.parity, m_main.stopBits, nullptr, m_fields.ports[0]);
    LoadCheck(m_rtsNormal, m_fields.rtsNormal);
    FillPort(m_second.baud, m_second.parity, m_second.stopBits, m_second.dataBits,
             m_fields.ports[1]);
    // Only enabling depends on this; the lists are filled either way, so Validate finds a choice
    // in them on a single-port SC too.
    const bool dual = m_fields.dualPort != 0;
    for (QComboBox* list : {m_second.baud, m_second.parity, m_second.stopBits, m_second.dataBits})
        list->setEnabled(dual);
}

bool CParamSerialPPage::Validate()
{
    // Starting from the whole record carries over what the page does not show, such as the main
    // port's data bits.
    m_read = m_fields;
    // References into m_read, so each list read lands in the result at once; a refusal part way
    // leaves the fields before it already changed there.
    CSerialSetting& main = m_read.ports[0];
    CSerialSetting& second = m_read.ports[1];
    if (!ComboGetValue(m_main.baud, main.m_baud))
        return Refuse(m_main.baud, QStringLiteral("Can't read Baud Rate"));
    if (!ComboGetValue(m_main.parity, main.m_parity))
        return Refuse(m_main.parity, QStringLiteral("Can't read Parity"));
    if (!ComboGetValue(m_main.stopBits, main.m_stopBits))
        return Refuse(m_main.stopBits, QStringLiteral("Can't read Stop Bits"));
    m_read.rtsNormal = ReadCheck(m_rtsNormal, m_fields.rtsNormal);
    if (!ComboGetValue(m_second.baud, second.m_baud))
        return Refuse(m_second.baud, QStringLiteral("Can't read Baud Rate"));
    if (!ComboGetValue(m_second.parity, second.m_parity))
        return Refuse(m_second.parity, QStringLiteral("Can't read Parity"));
    if (!ComboGetValue(m_second.stopBits, second.m_stopBits))
        return Refuse(m_second.stopBits, QStringLiteral("Can't read Stop Bits"));
    if (!ComboGetValue(m_second.dataBits, second.m_dataBits))
        return Refuse(m_second.dataBits, QStringLiteral("Can't read Data Bits"));
    return true;
}
