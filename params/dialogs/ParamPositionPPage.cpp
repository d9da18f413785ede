/*
 * Edits the position settings, with controls that depend on the hardware flags dualPort and
 * gpsPresent held in the same record. Load fills the quality list only without dualPort, and
 * Validate skips it under the same condition, so the two tests must stay alike. Ticking or
 * unticking the first box runs EnableControls, which greys out the settings that depend on it. The
 * current position stays editable in either state.
 */
#include "params/dialogs/ParamPositionPPage.h"

#include "ui/widgets/ComboHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A field at the left of its form row rather than stretched across it.
QLayout* LeftAligned(QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addStretch();
    return row;
}

} // namespace

CParamPositionPPage::CParamPositionPPage(CParamSheetData::PositionPage& fields, QWidget* parent)
    : CParamPage(QStringLiteral("Position"), fields, parent)
{
    auto* gpsBox = new QGroupBox(QStringLiteral("GPS / Doppler"), this);
    m_posEnabled = MakeCheck(gpsBox, 1051, QStringLiteral("&Use internal GPS or Doppler"));
    m_contPosition =
        MakeCheck(gpsBox, 1055, QStringLiteral("&Continuous Position Determination"));
    m_posSource = MakeList(gpsBox, 1052);
    // The width for three digits matches the upper bound of 100 in Validate.
    m_gpsDatum = MakeNumberEdit(gpsBox, 1056, 3);
    auto* gpsForm = new QFormLayout;
    gpsForm->addRow(MakeLabel(gpsBox, QStringLiteral("Position &Min Quality :"), m_posSource),
                    LeftAligned(m_posSource));
    gpsForm->addRow(MakeLabel(gpsBox, QStringLiteral("Gps &Datum :"), m_gpsDatum),
                    LeftAligned(m_gpsDatum));
    auto* gpsLayout = new QVBoxLayout(gpsBox);
    gpsLayout->addWidget(m_posEnabled);
    gpsLayout->addWidget(m_contPosition);
    gpsLayout->addLayout(gpsForm);

    auto* currentBox = new QGroupBox(QStringLiteral("Current Position"), this);
    m_latitude = MakeNumberEdit(currentBox, 1053, 12);
    m_longitude = MakeNumberEdit(currentBox, 1054, 12);
    auto* currentForm = new QFormLayout(currentBox);
    currentForm->addRow(MakeLabel(currentBox, QStringLiteral("&Latitude :"), m_latitude),
                        LeftAligned(m_latitude));
    currentForm->addRow(MakeLabel(currentBox, QStringLiteral("L&ongitude :"), m_longitude),
                        LeftAligned(m_longitude));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gpsBox);
    layout->addWidget(currentBox);
    layout->addStretch();

    // Connected before Load runs, so a tick set by Load already calls EnableControls while the
    // list is still empty. EnableControls must therefore not rely on the list's contents.
    connect(m_posEnabled, &QCheckBox::toggled, this, &CParamPositionPPage::EnableControls);
}

void CParamPositionPPage::Load()
{
    LoadCheck(m_posEnabled, m_fields.posEnabled);
    LoadCheck(m_contPosition, m_fields.contPosition);
    if (!m_fields.dualPort) {
        // Without a GPS receiver the list starts at "Doppler Normal" (1).
        QStringList texts = {QStringLiteral("Gps"), QStringLiteral("Doppler Normal"),
                             QStringLiteral("Doppler Low")};
        // The list value is the position in the full set of texts: Gps 0, Doppler Normal 1,
        // Doppler Low 2. Dropping the first text and starting at 1 keeps both Doppler values
        // unchanged, so the record means the same with or without a receiver.
        int first = 0;
        if (!m_fields.gpsPresent) {
            texts.removeFirst();
            first = 1;
        }
        ComboAddStringRange(m_posSource, texts, first, m_fields.posSource);
    }
    m_gpsDatum->setText(QString::number(m_fields.gpsDatum));
    m_latitude->setText(FormatReal(m_fields.latitude));
    m_longitude->setText(FormatReal(m_fields.longitude));
    // Called directly because toggled is not emitted when setChecked leaves the state as it was,
    // as with a new box and a record value of 0.
    EnableControls();
}

void CParamPositionPPage::EnableControls()
{
    const bool enabled = m_posEnabled->isChecked();
    m_contPosition->setEnabled(enabled);
    m_gpsDatum->setEnabled(enabled);
    // The list needs both conditions: with dualPort set it stays disabled even when the box is
    // ticked.
    m_posSource->setEnabled(enabled && !m_fields.dualPort);
}

bool CParamPositionPPage::Validate()
{
    // The copy also carries dualPort and gpsPresent, which have no control here, through Store
    // unchanged.
    m_read = m_fields;
    m_read.posEnabled = ReadCheck(m_posEnabled, m_fields.posEnabled);
    m_read.contPosition = ReadCheck(m_contPosition, m_fields.contPosition);
    // With dualPort set the && stops before the list is read, and posSource keeps the value copied
    // from the record.
    if (!m_fields.dualPort && !ComboGetValue(m_posSource, m_read.posSource))
        return Refuse(m_posSource, QStringLiteral("Can't read Position Minimum Quality"));
    // The datum and both coordinates are checked whether or not the position box is ticked, so the
    // outcome does not depend on EnableControls.
    if (!ReadByteField(m_gpsDatum, 0, 100, m_read.gpsDatum))
        return false;
    if (!ReadRealField(m_latitude, -90.0, 90.0, m_read.latitude))
        return false;
    if (!ReadRealField(m_longitude, -180.0, 180.0, m_read.longitude))
        return false;
    return true;
}
