#pragma once
// CMonitorDetectPPage: "Detect", the detections a time-based condition can
// require: distance moved, an area entered or left, a speed, and the time
// over which they are observed.
//
// Leaving the page checks, in this order: time 5 ... 20, distance
// 0.1 ... 5000, latitude -90 ... 90, longitude -180 ... 180, radius
// 0.1 ... 5000, speed 1 ... 255.

#include "params/DetectionSettings.h"
#include "ui/widgets/PropertySheet.h"

#include <cstdint>

class QButtonGroup;
class QLineEdit;

class CMonitorDetectPPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CMonitorDetectPPage(QWidget* parent = nullptr);

    // The page's values: seeded before the sheet is shown, read after OK.
    uint8_t m_detectTime = 0;  // minutes
    CSpeedSetting m_speed;
    CAreaSetting m_area;
    CDistanceSetting m_distance;

    void Load() override;
    bool Validate() override;
    void Store() override;

private:
    QLineEdit* m_distanceEdit = nullptr;
    QButtonGroup* m_distanceUnit = nullptr;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_radius = nullptr;
    QButtonGroup* m_areaUnit = nullptr;
    QLineEdit* m_speedEdit = nullptr;
    QButtonGroup* m_speedUnit = nullptr;
    QLineEdit* m_time = nullptr;

    uint8_t m_readTime = 0;
    CSpeedSetting m_readSpeed;
    CAreaSetting m_readArea;
    CDistanceSetting m_readDistance;
};
