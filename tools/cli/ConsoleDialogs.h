#pragma once
// CConsoleDialogs: the seam's role for the flows' dialogs on the console.
// A command installs, before it runs a flow, the step that fills the
// flow's record from its arguments with the dialog's checks (true: OK, the
// record holds the values; false: Cancel). A dialog with no step installed
// is cancelled, as a user who closes it would.

#include "mail/ComposedMail.h"
#include "monitor/MonitorData.h"
#include "params/ParamSheetData.h"
#include "serial/PortSettings.h"

#include <cstdint>
#include <functional>

class CConsoleDialogs {
public:
    template <class Record>
    using Step = std::function<bool(Record&)>;

    Step<CParamSheetData> parameters;
    Step<CMonitorData> monitor;
    Step<ComposedMessage> message;
    Step<ComposedReport> report;
    Step<ComposedGlobalGram> globalGram;

    bool EditParameters(CParamSheetData& r) { return parameters && parameters(r); }
    bool EditMonitor(CMonitorData& r) { return monitor && monitor(r); }
    bool ComposeMessage(ComposedMessage& r) { return message && message(r); }
    bool ComposeReport(ComposedReport& r) { return report && report(r); }
    bool ComposeGlobalGram(ComposedGlobalGram& r) { return globalGram && globalGram(r); }
    bool EditMhaRefNum(uint8_t&) { return false; }
    bool EditPortSettings(CPortSettings&) { return false; }
};
