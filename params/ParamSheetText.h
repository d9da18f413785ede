#pragma once
// The parameter sheet's fields as text, by the SC's setting names: the rows
// `corvane-cli params get` prints and `params set` reads. Each value is
// written as the setting carries it to the SC (S43 and S63 as their value
// classes give them, S23 as "latitude,longitude"); a value read is checked as
// the sheet's page checks it, with the same refusal texts.
//
// Second serial port and roaming gateways have names of their own: S43_1
// (an SC with two ports) and S85_0 ... S85_11 ("Gwy 1" ... "Gwy 12").

#include "params/ParamSheetData.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every field of the sheet as NAME and VALUE, in the order of the write
// rows; S43_1 only when the sheet has the second port.
std::vector<std::pair<std::string, std::string>> ParamSheetValues(const CParamSheetData& sheet);

// Puts one value into the sheet. An empty result when it was taken; the
// refusal text otherwise ("Please enter an integer between 0 and 255.",
// "Error: Setup ID must be 4 capital alphabet or digit", ...), or "unknown
// setting" for a name the sheet has not.
std::string SetParamSheetValue(CParamSheetData& sheet, std::string_view name, std::string_view value);

// Whether the sheet has a field of that name.
bool IsParamSheetName(std::string_view name);
