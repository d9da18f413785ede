#pragma once
// The Monitor dialog's record as text, by the SC's setting names: the rows
// `corvane-cli monitor get` prints and `monitor set` reads. Values are
// written as the settings carry them (the value classes' texts); a value is
// read by the SC answer parser itself, so it takes exactly the forms the SC
// answers with, and checked as the dialog checks it. A condition's text is
// the whole condition: its fields are checked as its editor checks them
// (ConditionChecks.h: ranges, lists, the appointed times 30 minutes apart)
// and it goes back through the rules of MonitorRules.h (an active interval
// and active appointed times exclude each other).
//
// The appointed times are B01_1 ... B01_6, the digital-port triggers A05_0
// and A05_1 (sent as B05 to an SC with two serial ports).

#include "monitor/MonitorData.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CScParamCache;

std::vector<std::pair<std::string, std::string>> MonitorValues(const CMonitorData& monitor);

// Puts one value into the record, read as if the SC had answered it on top
// of cache; a value class's text must hold every field its parser reads.
// Empty when taken; the refusal text otherwise ("hour: Please enter an
// integer between 0 and 23." names the field of a condition), "unknown
// setting" for a name the record has not.
std::string SetMonitorValue(CMonitorData& monitor, const CScParamCache& cache, std::string_view name,
                            std::string_view value);

bool IsMonitorName(std::string_view name);
