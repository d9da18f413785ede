#pragma once
// Shared by the monitor dialog tests: the modal dialog driver, the warnings
// recorded instead of shown, finding controls by their dialog id, comparing
// whole records.

#include "ModalDriver.h"
#include "WarningLog.h"

#include "monitor/MonitorData.h"
#include "monitor/dialogs/MonitorControls.h"

template <class T>
T* Control(const QWidget* root, int id)
{
    return FindControl<T>(root, id);
}

inline bool SameMonitorData(const CMonitorData& a, const CMonitorData& b)
{
    return a.fixedMessage == b.fixedMessage && a.gpsInfoFormat == b.gpsInfoFormat
        && a.typeChangeMode == b.typeChangeMode && a.detectTime == b.detectTime
        && a.txDataType == b.txDataType && a.binaryMode == b.binaryMode
        && a.quickPowerDown == b.quickPowerDown && a.gpsPresent == b.gpsPresent && a.speed == b.speed
        && a.analogPorts == b.analogPorts && a.distance == b.distance && a.area == b.area
        && a.days == b.days && a.ioTriggers == b.ioTriggers && a.interval == b.interval
        && a.apptTimes == b.apptTimes;
}

// An appointed time in zone index zone at hh:mm sending the given items.
inline CApptTimeCond ApptTime(int hour, int minute, int zone, std::initializer_list<int> items)
{
    CApptTimeCond t;
    t.m_hour = static_cast<uint8_t>(hour);
    t.m_minute = static_cast<uint8_t>(minute);
    t.m_zone = static_cast<uint8_t>(zone);
    for (int item : items)
        t.m_data.SetItem(item, 1);
    return t;
}
