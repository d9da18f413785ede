#pragma once
// CParamSerialPPage, "Serial Port": the SC's main serial port and, on an SC
// with two, its second port. The main port's data bits are not shown and
// keep their value; the second port's lists are enabled only on an SC with
// two ports, and read all the same.

#include "params/ParamSheetData.h"
#include "params/dialogs/ParamPageControls.h"

class CParamSerialPPage : public CParamPage<CParamSheetData::SerialPage> {
public:
    CParamSerialPPage(CParamSheetData::SerialPage& fields, QWidget* parent = nullptr);

    void Load() override;
    bool Validate() override;

private:
    struct PortLists {
        QComboBox* baud = nullptr;
        QComboBox* parity = nullptr;
        QComboBox* stopBits = nullptr;
        QComboBox* dataBits = nullptr;  // the second port only
    };
    PortLists m_main;
    QCheckBox* m_rtsNormal = nullptr;
    PortLists m_second;
};
