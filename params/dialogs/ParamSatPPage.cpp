/*
 * Edits the gateway, remote setup and roaming settings. The roaming mode decides whether the
 * gateway edits are enabled: EnableGateways works that out from the radio group, both after a
 * switch by the user and at the end of Load. Validate goes through the edits in a fixed order and
 * stops at the first one refused. The setup identity gets two checks, one on its length as text
 * and one on its bytes.
 */
#include "params/dialogs/ParamSatPPage.h"

#include "ui/widgets/DialogChecks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

// External linkage comes from a declaration seen before this line; a const array without one would
// be private to this file.
const char kSetupIdError[] = "Error: Setup ID must be 4 capital alphabet or digit";

namespace {

constexpr int kSetupIdChars = 4;
// This is the position of "On (Specified Gwy)" in the radio column, counted from 0. Reordering the
// roaming choices means changing it too.
constexpr int kRoamingSpecified = 1;
constexpr int kGatewayRows = 4;

QLayout* LeftAligned(QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addStretch();
    return row;
}

} // namespace

CParamSatPPage::CParamSatPPage(CParamSheetData::SatellitePage& fields, QWidget* parent)
    : CParamPage(QStringLiteral("Satellite"), fields, parent)
{
    auto* gwyBox = new QGroupBox(QStringLiteral("Gwy ID"), this);
    m_desiredGwyId = MakeNumberEdit(gwyBox, 1066, 3);
    m_gwySearchMode = MakeNumberEdit(gwyBox, 1067, 1);
    m_pinCode = MakeNumberEdit(gwyBox, 1085, 4);
    auto* gwyForm = new QFormLayout(gwyBox);
    gwyForm->addRow(MakeLabel(gwyBox, QStringLiteral("Desired &Gwy ID :"), m_desiredGwyId),
                    LeftAligned(m_desiredGwyId));
    gwyForm->addRow(MakeLabel(gwyBox, QStringLiteral("Gwy Search &Mode :"), m_gwySearchMode),
                    LeftAligned(m_gwySearchMode));
    gwyForm->addRow(MakeLabel(gwyBox, QStringLiteral("&Pin Code :"), m_pinCode),
                    LeftAligned(m_pinCode));

    auto* remoteBox = new QGroupBox(QStringLiteral("Remote"), this);
    m_setupId = new QLineEdit(remoteBox);
    SetControlId(m_setupId, 1069);
    // Sized with W, a wide capital, rather than with zeros, because the identity may hold letters;
    // the fifth one leaves some room beyond the four characters.
    m_setupId->setFixedWidth(m_setupId->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 16);
    m_remoteSetResponse =
        MakeCheck(remoteBox, 1068, QStringLiteral("&Response for the remote set command"));
    auto* remoteForm = new QFormLayout;
    remoteForm->addRow(MakeLabel(remoteBox, QStringLiteral("Setup &ID :"), m_setupId),
                       LeftAligned(m_setupId));
    auto* remoteLayout = new QVBoxLayout(remoteBox);
    remoteLayout->addLayout(remoteForm);
    remoteLayout->addWidget(m_remoteSetResponse);

    auto* modeBox = new QGroupBox(QStringLiteral("Roaming Mo&de"), this);
    m_roamingMode = MakeRadioColumn(modeBox,
                                    {QStringLiteral("Off"), QStringLiteral("On (Specified Gwy)"),
                                     QStringLiteral("On (Any Gwy)")},
                                    1070);

    // Column by column, so that Tab walks Gwy 1, Gwy 2, ... down the columns.
    auto* listBox = new QGroupBox(QStringLiteral("Roaming G&wy"), this);
    auto* listGrid = new QGridLayout(listBox);
    for (int j = 0; j < static_cast<int>(m_roamingGwy.size()); ++j) {
        // Ids run upward from 1073 and the pin code has 1085, so more than twelve gateway edits
        // would run into an id already in use.
        QLineEdit* edit = MakeNumberEdit(listBox, 1073 + j, 3);
        m_roamingGwy[static_cast<size_t>(j)] = edit;
        // The remainder gives the row, and the quotient gives the label and edit pair. For j = 5,
        // "Gwy 6", that is row 1, label in column 2 and edit in column 3.
        const int row = j % kGatewayRows;
        const int column = 2 * (j / kGatewayRows);
        listGrid->addWidget(MakeLabel(listBox, QStringLiteral("Gwy %1").arg(j + 1), edit), row,
                            column);
        listGrid->addWidget(edit, row, column + 1);
    }
    // Three pairs fill columns 0 to 5, so column 6 is empty and takes the spare width. A
    // thirteenth gateway would put its label there.
    listGrid->setColumnStretch(6, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(gwyBox);
    left->addWidget(remoteBox);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(modeBox);
    right->addWidget(listBox);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // A switch reports both the button going off and the one going on; acting only on the latter
    // avoids a run while the old choice is being cleared.
    connect(m_roamingMode, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            EnableGateways();
    });
}

void CParamSatPPage::Load()
{
    m_desiredGwyId->setText(QString::number(m_fields.desiredGwyId));
    m_gwySearchMode->setText(QString::number(m_fields.gwySearchMode));
    // Shown as a number, so leading zeros are lost: 0042 appears as 42.
    m_pinCode->setText(QString::number(m_fields.pinCode));
    // Typing stops at four characters; a longer identity the SC reported is
    // shown whole, and refused, rather than cut behind the user's back.
    const QString setupId = QString::fromLatin1(m_fields.setupId.data(),
                                                static_cast<qsizetype>(m_fields.setupId.size()));
    // The limit is the larger of four and the loaded length: two characters give 4, six give 6. It
    // is set before the text because a QLineEdit cuts its text to the maximum length.
    LimitTyping(m_setupId, std::max<int>(kSetupIdChars, static_cast<int>(setupId.size())));
    m_setupId->setText(setupId);
    LoadCheck(m_remoteSetResponse, m_fields.remoteSetResponse);
    LoadRadio(m_roamingMode, m_fields.roamingMode);
    for (size_t j = 0; j < m_roamingGwy.size(); ++j)
        m_roamingGwy[j]->setText(QString::number(m_fields.roamingGwy[j]));
    // Loading a mode that was already selected emits no toggle, so the edits are brought in line
    // here.
    EnableGateways();
}

void CParamSatPPage::EnableGateways()
{
    // Reads the group as Validate does, so the enabled state follows the same value that would be
    // stored.
    const bool specified = ReadRadio(m_roamingMode, m_fields.roamingMode) == kRoamingSpecified;
    for (QLineEdit* edit : m_roamingGwy)
        edit->setEnabled(specified);
}

bool CParamSatPPage::Validate()
{
    m_read = m_fields;
    if (!ReadByteField(m_desiredGwyId, 0, 255, m_read.desiredGwyId))
        return false;
    if (!ReadByteField(m_gwySearchMode, 0, 4, m_read.gwySearchMode))
        return false;
    if (!ReadUintField(m_pinCode, 0, 9999, m_read.pinCode))
        return false;
    QString setupId;
    // Read into a local first, so m_read.setupId keeps the record's identity until both checks
    // have passed.
    if (!ReadTextField(m_setupId, kSetupIdChars, setupId))
        return false;
    const QByteArray bytes = setupId.toUtf8();
    // The view points into bytes without copying, so bytes must stay alive and unchanged during
    // the check. A character outside ASCII takes more than one byte in UTF-8 and is judged by
    // those bytes.
    if (!IsValidSetupId(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
        return Refuse(m_setupId, QString::fromLatin1(kSetupIdError));
    m_read.setupId.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    m_read.remoteSetResponse = ReadCheck(m_remoteSetResponse, m_fields.remoteSetResponse);
    m_read.roamingMode = ReadRadio(m_roamingMode, m_fields.roamingMode);
    // The gateways are checked in every roaming mode, including those that disable the edits, and
    // the numbers are kept in the record for a later switch to specified gateways.
    for (size_t j = 0; j < m_roamingGwy.size(); ++j) {
        if (!ReadByteField(m_roamingGwy[j], 0, 255, m_read.roamingGwy[j]))
            return false;
    }
    return true;
}
