#pragma once
// CMonitorMiscPPage: "Misc", quick power down and the days of the week on
// which the SC acts.

#include "params/DaySet.h"
#include "ui/widgets/PropertySheet.h"

#include <array>
#include <cstdint>

class QCheckBox;

class CMonitorMiscPPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CMonitorMiscPPage(QWidget* parent = nullptr);

    // The page's values: seeded before the sheet is shown, read after OK.
    int32_t m_quickPowerDown = 0;
    CDaySet m_days;

    void Load() override;
    bool Validate() override;
    void Store() override;

private:
    QCheckBox* m_quick = nullptr;
    std::array<QCheckBox*, CDaySet::kDayCount> m_dayBoxes{};
    int32_t m_readQuick = 0;
    CDaySet m_readDays;
};
