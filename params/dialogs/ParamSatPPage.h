#pragma once
// CParamSatPPage, "Satellite": the gateway the SC looks for, its search
// mode and PIN code, the remote set-up identity, and roaming with its twelve
// gateways (enabled only for "On (Specified Gwy)"; the other modes keep
// their values).

#include "params/ParamSheetData.h"
#include "params/dialogs/ParamPageControls.h"

#include <array>

// "Error: Setup ID must be 4 capital alphabet or digit"
extern const char kSetupIdError[];

class CParamSatPPage : public CParamPage<CParamSheetData::SatellitePage> {
public:
    CParamSatPPage(CParamSheetData::SatellitePage& fields, QWidget* parent = nullptr);

    void Load() override;
    bool Validate() override;

private:
    void EnableGateways();

    QLineEdit* m_desiredGwyId = nullptr;
    QLineEdit* m_gwySearchMode = nullptr;
    QLineEdit* m_pinCode = nullptr;
    QLineEdit* m_setupId = nullptr;
    QCheckBox* m_remoteSetResponse = nullptr;
    QButtonGroup* m_roamingMode = nullptr;
    std::array<QLineEdit*, 12> m_roamingGwy{};
};
