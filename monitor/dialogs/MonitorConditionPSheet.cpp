/*
 * Carries the shared monitor settings from a record into four pages and back again. The
 * constructor copies each setting into a public member of its page, the pages edit those members
 * through their own controls, and StoreInto reads the same members afterwards. The two copy lists
 * must therefore match: a setting seeded but not stored would lose its edit without notice.
 */
#include "monitor/dialogs/MonitorConditionPSheet.h"

#include "monitor/dialogs/MonitorDataPPage.h"
#include "monitor/dialogs/MonitorDetectPPage.h"
#include "monitor/dialogs/MonitorFixMsgPPage.h"
#include "monitor/dialogs/MonitorMiscPPage.h"

CMonitorConditionPSheet::CMonitorConditionPSheet(const CMonitorData& seed, QWidget* parent)
    : CPropertySheet(QStringLiteral("Monitor Condition"), parent)
{
    // Each page receives its values before it is added, so they are in place by the time the sheet
    // can show it.
    m_dataPage = new CMonitorDataPPage;
    m_dataPage->m_gpsInfoFormat = seed.gpsInfoFormat;
    m_dataPage->m_binaryMode = seed.binaryMode;
    m_dataPage->m_txDataType = seed.txDataType;
    m_dataPage->m_typeChangeMode = seed.typeChangeMode;
    m_dataPage->m_analogPorts = seed.analogPorts;

    m_detectPage = new CMonitorDetectPPage;
    m_detectPage->m_detectTime = seed.detectTime;
    m_detectPage->m_speed = seed.speed;
    m_detectPage->m_area = seed.area;
    m_detectPage->m_distance = seed.distance;

    m_fixMsgPage = new CMonitorFixMsgPPage;
    m_fixMsgPage->m_fixedMessage = seed.fixedMessage;

    m_miscPage = new CMonitorMiscPPage;
    m_miscPage->m_quickPowerDown = seed.quickPowerDown;
    m_miscPage->m_days = seed.days;

    AddPage(m_dataPage);
    AddPage(m_detectPage);
    AddPage(m_fixMsgPage);
    AddPage(m_miscPage);
}

// Writes only the settings the pages hold. The appointed times, the interval, the I/O triggers and
// gpsPresent in the target keep their values.
void CMonitorConditionPSheet::StoreInto(CMonitorData& monitor) const
{
    monitor.gpsInfoFormat = m_dataPage->m_gpsInfoFormat;
    monitor.binaryMode = m_dataPage->m_binaryMode;
    monitor.txDataType = m_dataPage->m_txDataType;
    monitor.typeChangeMode = m_dataPage->m_typeChangeMode;
    monitor.analogPorts = m_dataPage->m_analogPorts;

    monitor.detectTime = m_detectPage->m_detectTime;
    monitor.speed = m_detectPage->m_speed;
    monitor.area = m_detectPage->m_area;
    monitor.distance = m_detectPage->m_distance;

    monitor.fixedMessage = m_fixMsgPage->m_fixedMessage;

    monitor.quickPowerDown = m_miscPage->m_quickPowerDown;
    monitor.days = m_miscPage->m_days;
}
