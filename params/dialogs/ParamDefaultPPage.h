#pragma once
// CParamDefaultPPage, "Default": how messages and reports leave the SC when
// the DTE does not say otherwise (polling, priority, acknowledgment, O/R
// indicators, message body type and report service type).

#include "params/ParamSheetData.h"
#include "params/dialogs/ParamPageControls.h"

class CSpinButton;

class CParamDefaultPPage : public CParamPage<CParamSheetData::DefaultPage> {
public:
    CParamDefaultPPage(CParamSheetData::DefaultPage& fields, QWidget* parent = nullptr);

    void Load() override;
    bool Validate() override;

private:
    QButtonGroup* m_polled = nullptr;
    QButtonGroup* m_priority = nullptr;
    QButtonGroup* m_ackLevel = nullptr;
    QLineEdit* m_reportOrInd = nullptr;
    CSpinButton* m_reportSpin = nullptr;
    QLineEdit* m_messageOrInd = nullptr;
    CSpinButton* m_messageSpin = nullptr;
    QComboBox* m_bodyType = nullptr;
    QComboBox* m_servType = nullptr;
};
