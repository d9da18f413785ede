#pragma once
// CParamPositionPPage, "Position": the SC's own position finding (GPS or
// Doppler), its minimum quality, the GPS datum and the current position.
// On an SC with two serial ports the quality list stays empty and is
// neither enabled nor read.

#include "params/ParamSheetData.h"
#include "params/dialogs/ParamPageControls.h"

class CParamPositionPPage : public CParamPage<CParamSheetData::PositionPage> {
public:
    CParamPositionPPage(CParamSheetData::PositionPage& fields, QWidget* parent = nullptr);

    void Load() override;
    bool Validate() override;

private:
    void EnableControls();

    QCheckBox* m_posEnabled = nullptr;
    QCheckBox* m_contPosition = nullptr;
    QComboBox* m_posSource = nullptr;
    QLineEdit* m_gpsDatum = nullptr;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
};
