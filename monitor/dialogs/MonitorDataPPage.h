#pragma once
// CMonitorDataPPage: "Data Format", how the conditions' data are sent: the
// transmission data type, binary data apart or bundled, the GPS information
// format, the analog ports reported and automatic data type changing.
//
// "bundled" cannot be chosen while "Binary (6Byte)" is selected, nor
// "Binary (6Byte)" while "bundled" is. Leaving the page with no analog port
// ticked is refused ("Please select Analog port").

#include "params/AnalogPortSet.h"
#include "ui/widgets/PropertySheet.h"

#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;

class CMonitorDataPPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CMonitorDataPPage(QWidget* parent = nullptr);

    // The page's values: seeded before the sheet is shown, read after OK.
    uint8_t m_txDataType = 0;      // 0 "Text", 1 "Binary (10Byte)", 2 "Binary (6Byte)"
    uint8_t m_binaryMode = 0;      // 0 "apart", 1 "bundled"
    uint8_t m_gpsInfoFormat = 0;   // 0 "Latitude/Longitude", 1 "NMEA"
    uint8_t m_typeChangeMode = 0;  // 0 auto change, 1 message only
    CAnalogPortSet m_analogPorts;

    void Load() override;
    bool Validate() override;
    void Store() override;

private:
    void UpdateEnabling();

    QButtonGroup* m_txType = nullptr;
    QButtonGroup* m_binary = nullptr;
    QButtonGroup* m_gps = nullptr;
    QButtonGroup* m_typeChange = nullptr;
    std::array<QCheckBox*, CAnalogPortSet::kPortCount> m_ports{};
    CAnalogPortSet m_read;
};
