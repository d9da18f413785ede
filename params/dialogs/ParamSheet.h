#pragma once
// CParamPSheet, "Parameter": the tabbed dialog of Tool > Parameter Settings.
//
// The sheet works on its own copy of the record it is given: "Default",
// "Serial Port", "Queue", "Power", "Position", "User Application" (only when
// the record has that page) and "Satellite". A page the user never opens
// keeps its values; so does the "User Application" page when it is left
// out. RunParamSheet hands the copy back only on OK.

#include "params/ParamSheetData.h"
#include "ui/widgets/PropertySheet.h"

class CParamDefaultPPage;
class CParamSerialPPage;
class CParamQueuePPage;
class CParamPowerPPage;
class CParamPositionPPage;
class CParamUserAppPPage;
class CParamSatPPage;

// Caption of the sheet.
extern const char kParamSheetCaption[];

class CParamPSheet : public CPropertySheet {
    Q_OBJECT
public:
    explicit CParamPSheet(const CParamSheetData& data, QWidget* parent = nullptr);

    // The values as the pages hold them: seeded, then stored by every page
    // the user opened and left or confirmed.
    const CParamSheetData& Data() const { return m_data; }

    CParamDefaultPPage* DefaultPage() const { return m_default; }
    CParamSerialPPage* SerialPage() const { return m_serial; }
    CParamQueuePPage* QueuePage() const { return m_queue; }
    CParamPowerPPage* PowerPage() const { return m_power; }
    CParamPositionPPage* PositionPage() const { return m_position; }
    // Exists (and keeps its values) even when the sheet leaves it out.
    CParamUserAppPPage* UserAppPage() const { return m_userApp; }
    CParamSatPPage* SatellitePage() const { return m_satellite; }

private:
    CParamSheetData m_data;
    CParamDefaultPPage* m_default = nullptr;
    CParamSerialPPage* m_serial = nullptr;
    CParamQueuePPage* m_queue = nullptr;
    CParamPowerPPage* m_power = nullptr;
    CParamPositionPPage* m_position = nullptr;
    CParamUserAppPPage* m_userApp = nullptr;
    CParamSatPPage* m_satellite = nullptr;
};

// Shows the sheet modally over parent, seeded from data. True, with data
// holding the user's values, when the user pressed OK; false, with data
// unchanged, for Cancel.
bool RunParamSheet(QWidget* parent, CParamSheetData& data);
