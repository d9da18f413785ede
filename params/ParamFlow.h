#pragma once
// Tool > Parameter Settings: read the SC's parameters once per connection,
// show them on the parameter sheet, and write back what the user changed.
//
// The document's command (CVeltraxDoc::OnToolParameterSettings, in
// ParamFlow.cpp) runs the read phase, seeds the sheet, shows it through the
// user-interface seam and queues the settings. The two steps below are pure
// and carry every rule of the sheet's fields and of the write order.

#include "params/ParamSheetData.h"

#include <string>
#include <vector>

class CScParamCache;

// Message 62003: shown before the sheet or the Monitor dialog when the SC
// runs a ROM version that refuses parameter and monitor writes.
extern const char kUnsupportedVersionText[];

// Caption of the progress dialog while the parameters are read.
extern const char kReadingParameterCaption[];

// Every page field from its cache field; the user-application page is part
// of the sheet only when the SC has a user application.
CParamSheetData SeedParamSheet(const CScParamCache& cache);

// The setting texts (FormatSetting forms, ending in CR LF) for every page
// field that differs from the cache, in the order the SC is to receive them.
// Nothing changed gives nothing. The cache is only read: a setting sent never
// changes it, only the SC's answer does.
std::vector<std::string> BuildParamSettings(const CParamSheetData& sheet, const CScParamCache& cache);
