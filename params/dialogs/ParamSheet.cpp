/*
 * Builds the tabbed sheet around a private copy of the record and runs it modally. Each page is
 * bound to its own section of that copy, so the pages do not touch one another's values or the
 * caller's record.
 */
#include "params/dialogs/ParamSheet.h"

#include "params/dialogs/ParamDefaultPPage.h"
#include "params/dialogs/ParamPositionPPage.h"
#include "params/dialogs/ParamPowerPPage.h"
#include "params/dialogs/ParamQueuePPage.h"
#include "params/dialogs/ParamSatPPage.h"
#include "params/dialogs/ParamSerialPPage.h"
#include "params/dialogs/ParamUserAppPPage.h"

const char kParamSheetCaption[] = "Parameter";

CParamPSheet::CParamPSheet(const CParamSheetData& data, QWidget* parent)
    : CPropertySheet(QString::fromLatin1(kParamSheetCaption), parent)
    , m_data(data)
{
    // These are references into m_data, not into the constructor's argument.
    m_default = new CParamDefaultPPage(m_data.defaults, this);
    m_serial = new CParamSerialPPage(m_data.serial, this);
    m_queue = new CParamQueuePPage(m_data.queue, this);
    m_power = new CParamPowerPPage(m_data.power, this);
    m_position = new CParamPositionPPage(m_data.position, this);
    m_userApp = new CParamUserAppPPage(m_data.userApp, this);
    m_satellite = new CParamSatPPage(m_data.satellite, this);

    // The order of these calls is the order of the tabs.
    AddPage(m_default);
    AddPage(m_serial);
    AddPage(m_queue);
    AddPage(m_power);
    AddPage(m_position);
    // A child widget left out of the tabs would appear on top of the sheet when that is shown,
    // unless it is hidden explicitly.
    if (m_data.hasUserAppPage)
        AddPage(m_userApp);
    else
        m_userApp->hide();  // owned by the sheet all the same
    AddPage(m_satellite);
}

bool RunParamSheet(QWidget* parent, CParamSheetData& data)
{
    CParamPSheet sheet(data, parent);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    data = sheet.Data();
    return true;
}
