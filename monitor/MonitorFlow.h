#pragma once
// Tool > Monitor: read the SC's monitor conditions and detection settings
// once per connection, show them in the Monitor dialog, and write back what
// the user changed.
//
// The document's command (CVeltraxDoc::OnToolMonitor, in MonitorFlow.cpp)
// runs the read phase, seeds the dialog's record, shows it through the
// user-interface seam and queues the settings. The two steps below are pure.

#include "monitor/MonitorData.h"

#include <string>
#include <vector>

class CScParamCache;

// Caption of the progress dialog while the monitor conditions are read.
extern const char kReadingMonitorCaption[];

// The dialog's members from the cache.
CMonitorData SeedMonitorData(const CScParamCache& cache);

struct MonitorSettings {
    // Setting texts (FormatSetting forms, ending in CR LF) for everything
    // that differs from the cache, in the order the SC is to receive them.
    std::vector<std::string> settings;
    // An appointed time, the interval or a trigger is among them: the SC's
    // continuous positioning and power-down mode are then read again.
    bool conditionsChanged = false;
};

// Compares the dialog's members with the cache. The digital-port triggers
// are written as B05 on an SC with two serial ports and as A05 otherwise.
MonitorSettings BuildMonitorSettings(const CMonitorData& monitor, const CScParamCache& cache);
