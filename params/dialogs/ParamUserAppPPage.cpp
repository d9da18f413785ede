/*
 * Builds the page with three check boxes and two radio groups that limit each other. Load puts
 * m_fields into the buttons, and EnableRadios then works out which radios can be clicked; each
 * later change of choice runs it again. Validate gathers the five shown values into m_read and
 * accepts them without checking the pair, since the rules act only by disabling buttons.
 */
#include "params/dialogs/ParamUserAppPPage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Button ids, which are also the stored values; they follow the order of the texts given to
// MakeRadioColumn below.
constexpr int kDteMain = 0;
constexpr int kDteUserApp = 1;
constexpr int kDteReserve = 2;
constexpr int kSatSerial = 0;
constexpr int kSatUserApp = 1;
constexpr int kSatBoth = 2;

} // namespace

CParamUserAppPPage::CParamUserAppPPage(CParamSheetData::UserAppPage& fields, QWidget* parent)
    : CParamPage(QStringLiteral("User Application"), fields, parent)
{
    m_atPowerOn = MakeCheck(this, 1057, QStringLiteral("User Application runs at SC &Power ON"));
    m_releaseDoppler = MakeCheck(
        this, 1058,
        QStringLiteral("&Release Doppler Work and use expanded RAM for User Application"));
    m_debug = MakeCheck(this, 1059, QStringLiteral("User Application De&bug Mode"));

    auto* dteBox = new QGroupBox(QStringLiteral("Received data from &DTE is managed by"), this);
    m_dteManager = MakeRadioColumn(dteBox,
                                   {QStringLiteral("Main"), QStringLiteral("User Application"),
                                    QStringLiteral("Reserve")},
                                   1060);
    auto* satBox =
        new QGroupBox(QStringLiteral("Received data from &Satellite is managed by"), this);
    m_satManager = MakeRadioColumn(satBox,
                                   {QStringLiteral("Serial"), QStringLiteral("User Application"),
                                    QStringLiteral("Serial and User Application")},
                                   1063);

    auto* radios = new QHBoxLayout;
    radios->addWidget(dteBox, 1);
    radios->addWidget(satBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_atPowerOn);
    layout->addWidget(m_releaseDoppler);
    layout->addWidget(m_debug);
    layout->addLayout(radios);
    layout->addStretch();

    // A click sets its group's choice; the rules follow the buttons shown.
    connect(m_dteManager, &QButtonGroup::idToggled, this, [this](int, bool on) {
        // A new choice toggles two buttons, the old one off and the new one on; reacting to the
        // second alone runs the rules once per change.
        if (on)
            EnableRadios();
    });
    connect(m_satManager, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            EnableRadios();
    });
}

void CParamUserAppPPage::Load()
{
    LoadCheck(m_atPowerOn, m_fields.atPowerOn);
    LoadCheck(m_releaseDoppler, m_fields.releaseDoppler);
    LoadCheck(m_debug, m_fields.debug);
    LoadRadio(m_dteManager, m_fields.dteManager);
    LoadRadio(m_satManager, m_fields.satManager);
    // The option can be changed only while the record's dualPort is not set; its value is shown in
    // both cases.
    m_releaseDoppler->setEnabled(!m_fields.dualPort);
    // Needed besides the toggle handlers: a stored choice that is already checked toggles nothing,
    // and the first group is loaded before the second has its value.
    EnableRadios();
}

void CParamUserAppPPage::EnableRadios()
{
    const int dte = ReadRadio(m_dteManager, m_fields.dteManager);
    const int sat = ReadRadio(m_satManager, m_fields.satManager);
    m_dteManager->button(kDteMain)->setEnabled(true);
    // From Main and Serial, this button is disabled until the satellite choice becomes User
    // Application. Choosing it then disables the satellite's Serial and Both, so the DTE choice
    // has to return to Main before the satellite choice can change.
    m_dteManager->button(kDteUserApp)->setEnabled(sat == kSatUserApp);
    // Reserve can't be picked here, though a record may already hold it; the satellite's Serial
    // and Both are then disabled as well, because dte is not Main.
    m_dteManager->button(kDteReserve)->setEnabled(false);
    m_satManager->button(kSatSerial)->setEnabled(dte == kDteMain);
    m_satManager->button(kSatUserApp)->setEnabled(true);
    m_satManager->button(kSatBoth)->setEnabled(dte == kDteMain);
}

bool CParamUserAppPPage::Validate()
{
    // Keeps the fields without a button, such as dualPort.
    m_read = m_fields;
    m_read.atPowerOn = ReadCheck(m_atPowerOn, m_fields.atPowerOn);
    m_read.releaseDoppler = ReadCheck(m_releaseDoppler, m_fields.releaseDoppler);
    m_read.debug = ReadCheck(m_debug, m_fields.debug);
    m_read.dteManager = ReadRadio(m_dteManager, m_fields.dteManager);
    m_read.satManager = ReadRadio(m_satManager, m_fields.satManager);
    return true;
}
