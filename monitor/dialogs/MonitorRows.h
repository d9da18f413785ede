#pragma once
// What the Monitor dialog's list shows: five columns, nine rows (the six
// appointed times, the interval, the triggers of digital ports 0 and 1).

#include "monitor/MonitorData.h"

#include <array>
#include <cstdint>
#include <string>

struct MonitorColumn {
    const char* title;
    int width;  // pixels
};
constexpr int kMonitorColumnCount = 5;
extern const std::array<MonitorColumn, kMonitorColumnCount> kMonitorColumns;

struct MonitorRowTexts {
    std::array<std::string, kMonitorColumnCount> columns;  // in column order
    bool active = false;                                    // which image the row shows
};

// "08:30 (Time Zone : + 9:00)".
std::string MonitorTimeText(uint8_t hour, uint8_t minute, uint8_t zone);

// Row 0 ... 8; an empty row for others.
MonitorRowTexts MonitorRow(const CMonitorData& monitor, int row);
