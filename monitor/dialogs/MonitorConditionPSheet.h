#pragma once
// CMonitorConditionPSheet: "Monitor Condition", the settings every monitor
// condition shares, on four pages in this tab order: "Data Format",
// "Detect", "Fixed Message", "Misc".
//
// The pages are seeded from the Monitor dialog's record; after OK, StoreInto
// copies every page's values back (a page never opened gives back what it
// was seeded with).

#include "monitor/MonitorData.h"
#include "ui/widgets/PropertySheet.h"

class CMonitorDataPPage;
class CMonitorDetectPPage;
class CMonitorFixMsgPPage;
class CMonitorMiscPPage;

class CMonitorConditionPSheet : public CPropertySheet {
    Q_OBJECT
public:
    explicit CMonitorConditionPSheet(const CMonitorData& seed, QWidget* parent = nullptr);

    void StoreInto(CMonitorData& monitor) const;

    CMonitorDataPPage* DataPage() const { return m_dataPage; }
    CMonitorDetectPPage* DetectPage() const { return m_detectPage; }
    CMonitorFixMsgPPage* FixMsgPage() const { return m_fixMsgPage; }
    CMonitorMiscPPage* MiscPage() const { return m_miscPage; }

private:
    CMonitorDataPPage* m_dataPage = nullptr;
    CMonitorDetectPPage* m_detectPage = nullptr;
    CMonitorFixMsgPPage* m_fixMsgPage = nullptr;
    CMonitorMiscPPage* m_miscPage = nullptr;
};
