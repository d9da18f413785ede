#pragma once
// CParamPowerPPage, "Power": power down after a fruitless channel search,
// power save, and the daily work time ("Time Window Mode"). The minutes and
// the work time are enabled only while their modes are ticked; a work time
// that is on must not end when it starts.

#include "params/ParamSheetData.h"
#include "params/dialogs/ParamPageControls.h"

class CParamPowerPPage : public CParamPage<CParamSheetData::PowerPage> {
public:
    CParamPowerPPage(CParamSheetData::PowerPage& fields, QWidget* parent = nullptr);

    void Load() override;
    bool Validate() override;

private:
    void EnableControls();

    QCheckBox* m_powerDown = nullptr;
    QLineEdit* m_minutes = nullptr;
    QCheckBox* m_powerSave = nullptr;
    QCheckBox* m_timeWindow = nullptr;
    QLineEdit* m_startHour = nullptr;
    QLineEdit* m_startMinute = nullptr;
    QLineEdit* m_endHour = nullptr;
    QLineEdit* m_endMinute = nullptr;
    QComboBox* m_zone = nullptr;
};
