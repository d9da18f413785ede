/*
 * Turns numeric codes into display texts. Each lookup checks the range and then indexes a constant
 * table, so the result points to static text that is never null and must not be freed.
 */
#include "params/SettingNames.h"

namespace {

// Items count from 1, so item 4 is found at index 3, "Poll to NCC".
const char* const kTxDataItemNames[8] = {
    "Current Position",
    "Current Digital I/O Port Status",
    "Fixed Message",
    "Poll to NCC",
    "Poll to DTE",
    "Reserve",
    "Application Mode",
    "Current Analog Port Status",
};

// The position is the code, so entries must keep their order: 7 is "B or C" and 19 is "B and C".
// With an entry missing, the last slot would be a null pointer.
const char* const kConditionNames[kConditionCodeCount] = {
    "No condition",
    "B",
    "(NOT)B",
    "C",
    "(NOT)C",
    "D",
    "E",
    "B or C",
    "B or (NOT)C",
    "(NOT)B or C",
    "(NOT)B or (NOT)C",
    "B or D",
    "B or E",
    "(NOT)B or D",
    "(NOT)B or E",
    "C or D",
    "C or E",
    "(NOT)C or D",
    "(NOT)C or E",
    "B and C",
    "B and (NOT)C",
    "(NOT)B and C",
    "(NOT)B and (NOT)C",
    "B and D",
    "B and E",
    "(NOT)B and D",
    "(NOT)B and E",
    "C and D",
    "C and E",
    "(NOT)C and D",
    "(NOT)C and E",
};

const char* const kTriggerNames[kTriggerCodeCount] = {
    "Off",
    "On low to high",
    "On high to low",
    "On any change",
};

} // namespace

const char kNoDataText[] = "No Data";
const char kDetectionLegendText[] = "B:Distance / C:Speed / D:Area in / E:Area out";

const char* TxDataItemName(int item)
{
    return item >= 1 && item <= 8 ? kTxDataItemNames[item - 1] : "";
}

const char* ConditionName(int code)
{
    return code >= 0 && code < kConditionCodeCount ? kConditionNames[code] : "";
}

const char* TriggerName(int code)
{
    return code >= 0 && code < kTriggerCodeCount ? kTriggerNames[code] : "";
}
