#pragma once
// CDocDialogs: the seam's dialogs role: the port settings and the flows'
// dialogs, which exchange plain records (seeded by the flow, returned on OK).

#include "serial/PortSettings.h"

#include <cstdint>

class CParamSheetData;
struct CMonitorData;
struct ComposedMessage;
struct ComposedReport;
struct ComposedGlobalGram;

class CDocDialogs {
public:
    virtual ~CDocDialogs() = default;

    // The port settings dialog on a copy of the settings; true (and the copy
    // changed) when the user pressed OK.
    virtual bool EditPortSettings(CPortSettings& settings) = 0;

    // The flows' dialogs. Each works on the record it is given, seeded by
    // the flow; true (and the record holding the user's values) when the
    // user pressed OK, false for Cancel. The dialogs check their input
    // themselves and never touch the document.
    //
    // Tool > Parameter Settings: the parameter sheet (caption "Parameter"),
    // with its "User Application" page when sheet.hasUserAppPage is set.
    virtual bool EditParameters(CParamSheetData& sheet) = 0;
    // Tool > Monitor: the Monitor dialog with its condition editors and the
    // "Monitor Condition" sheet.
    virtual bool EditMonitor(CMonitorData& monitor) = 0;
    // Mail > Message, Report, Global Gram. On OK the record is complete: the
    // recipients encoded (EncodeRecipients) and the body loaded
    // (LoadMailBody, which may keep the dialog open).
    virtual bool ComposeMessage(ComposedMessage& message) = 0;
    virtual bool ComposeReport(ComposedReport& report) = 0;
    virtual bool ComposeGlobalGram(ComposedGlobalGram& globalGram) = 0;
    // Tool > Setting Mha_ref_num: value is the counter; the dialog accepts
    // 0 ... 254 only.
    virtual bool EditMhaRefNum(uint8_t& value) = 0;
};
