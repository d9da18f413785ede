#include "monitor/MonitorFlow.h"

#include "document/VeltraxDoc.h"
#include "params/ParamFlow.h"
#include "params/ScParamCache.h"
#include "params/ScQueries.h"
#include "params/SettingBuilders.h"

const char kReadingMonitorCaption[] = "Reading Monitor Parmeter";

CMonitorData SeedMonitorData(const CScParamCache& c)
{
    CMonitorData m;
    for (int i = 0; i < CMonitorData::kApptTimeCount; ++i)
        m.apptTimes[i].CopyFrom(c.m_apptTimes[i]);
    m.interval.CopyFrom(c.m_interval);
    for (int j = 0; j < CMonitorData::kTriggerCount; ++j)
        m.ioTriggers[j].CopyFrom(c.m_ioTriggers[j]);
    m.binaryMode = c.m_binaryMode;
    m.gpsInfoFormat = c.m_gpsInfoFormat;
    m.txDataType = c.m_txDataType;
    m.typeChangeMode = c.m_typeChangeMode;
    m.analogPorts.CopyFrom(c.m_analogPorts);
    m.detectTime = c.m_detectTime;
    m.speed.CopyFrom(c.m_speed);
    m.area.CopyFrom(c.m_area);
    m.distance.CopyFrom(c.m_distance);
    m.quickPowerDown = c.m_quickPowerDown;
    m.days.CopyFrom(c.m_apptDays);
    m.fixedMessage = c.m_fixedMessage;
    m.gpsPresent = c.m_gpsPresent;
    return m;
}

MonitorSettings BuildMonitorSettings(const CMonitorData& m, const CScParamCache& c)
{
    MonitorSettings r;
    std::vector<std::string>& out = r.settings;

    if (m.gpsInfoFormat != c.m_gpsInfoFormat)
        out.push_back(FormatParamInt(25, m.gpsInfoFormat));
    // Both go out when either changed. "Binary (6Byte)" cannot be bundled,
    // so for it the binary mode is set first; otherwise the data type is.
    if (m.txDataType != c.m_txDataType || m.binaryMode != c.m_binaryMode) {
        if (m.txDataType == 2) {
            out.push_back(FormatParamInt(74, m.binaryMode));
            out.push_back(FormatParamInt(60, m.txDataType));
        } else {
            out.push_back(FormatParamInt(60, m.txDataType));
            out.push_back(FormatParamInt(74, m.binaryMode));
        }
    }
    if (m.typeChangeMode != c.m_typeChangeMode)
        out.push_back(FormatParamInt(75, m.typeChangeMode));
    if (m.analogPorts != c.m_analogPorts)
        out.push_back(FormatParam(55, m.analogPorts.ToText()));
    if (m.distance != c.m_distance)
        out.push_back(FormatParam(56, m.distance.ToText()));
    if (m.area != c.m_area)
        out.push_back(FormatParam(57, m.area.ToText()));
    if (m.speed != c.m_speed)
        out.push_back(FormatParam(58, m.speed.ToText()));
    if (m.detectTime != c.m_detectTime)
        out.push_back(FormatParamInt(79, m.detectTime));
    if (m.quickPowerDown != c.m_quickPowerDown)
        out.push_back(FormatParamBool(64, m.quickPowerDown));
    if (m.days != c.m_apptDays)
        out.push_back(FormatParam(86, m.days.ToText()));
    if (m.fixedMessage != c.m_fixedMessage)
        out.push_back(FormatSetting("M01", m.fixedMessage));

    const size_t beforeConditions = out.size();
    // Appointed times are numbered 1 ... 6 in their settings, the triggers 0
    // and 1, as in the SC's answers.
    for (int i = 0; i < CMonitorData::kApptTimeCount; ++i)
        if (m.apptTimes[i] != c.m_apptTimes[i])
            out.push_back(FormatIndexedSetting("B01", i + 1, m.apptTimes[i].ToText()));
    if (m.interval != c.m_interval)
        out.push_back(FormatSetting("B02", m.interval.ToText()));
    const char* triggerName = c.m_dualPort ? "B05" : "A05";
    for (int j = 0; j < CMonitorData::kTriggerCount; ++j)
        if (m.ioTriggers[j] != c.m_ioTriggers[j])
            out.push_back(FormatIndexedSetting(triggerName, j, m.ioTriggers[j].ToText()));
    r.conditionsChanged = out.size() != beforeConditions;
    return r;
}

void CVeltraxDoc::OnToolMonitor()
{
    if (!CanUseConnection())
        return;
    CScParamCache& c = m_scParams;
    if (!c.m_monitorRead) {
        // The trigger query follows the dual-port flag as it stands now.
        if (!ReadFromSc(kReadingMonitorCaption, MonitorQueries(c.m_dualPort)))
            return;
    }
    c.m_monitorRead = true;

    CMonitorData monitor = SeedMonitorData(c);
    if (c.m_romX2C1)
        m_ui.ShowMessage(kUnsupportedVersionText, MsgIcon::None, MsgButtons::Ok);
    const uint64_t connection = GetConnectionSerial();
    if (!m_ui.EditMonitor(monitor) || c.m_romX2C1 || !ConnectionOutlivedDialog(connection))
        return;

    // Compared with the cache as it stands now.
    const MonitorSettings w = BuildMonitorSettings(monitor, c);
    if (w.settings.empty())
        return;
    for (const std::string& s : w.settings)
        QueueSetting(s);
    // Writing a condition may change continuous positioning and the
    // power-down mode in the SC: read them again.
    if (w.conditionsChanged)
        QueueQueries(MonitorRereadQueries());
    SendNextPacket(false);
}

void CVeltraxDoc::ForgetMonitorRead()
{
    // An answer adds the data items it names to those the cache holds: the
    // conditions are read back from their Reset state, as at a connection.
    m_scParams.m_monitorRead = false;
    for (CApptTimeCond& t : m_scParams.m_apptTimes)
        t.Reset();
    m_scParams.m_interval.Reset();
    for (CIoTriggerCond& t : m_scParams.m_ioTriggers)
        t.Reset();
}
