#pragma once
// CParamUserAppPPage, "User Application": how the SC runs its user
// application and who handles the data it receives from the DTE and from
// the satellite. The two radio groups limit each other: data from the DTE
// handed to the application leaves the satellite data to the application
// too, and the DTE data goes to the application only while the satellite
// data does.

#include "params/ParamSheetData.h"
#include "params/dialogs/ParamPageControls.h"

class CParamUserAppPPage : public CParamPage<CParamSheetData::UserAppPage> {
public:
    CParamUserAppPPage(CParamSheetData::UserAppPage& fields, QWidget* parent = nullptr);

    void Load() override;
    bool Validate() override;

private:
    void EnableRadios();

    QCheckBox* m_atPowerOn = nullptr;
    QCheckBox* m_releaseDoppler = nullptr;
    QCheckBox* m_debug = nullptr;
    QButtonGroup* m_dteManager = nullptr;
    QButtonGroup* m_satManager = nullptr;
};
