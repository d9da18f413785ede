#pragma once
// Shared by the monitor dialog tests: driving modal dialogs without hanging,
// finding controls by their dialog id, comparing whole records.

#include "monitor/MonitorData.h"
#include "monitor/dialogs/MonitorControls.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// Acts once on the modal dialog of type T as soon as it is the active modal
// window. Should none come up within the time limit, every open dialog is
// rejected so that the test goes on and fails instead of hanging. Destroying
// the driver disarms it.
class CModalDriver {
public:
    CModalDriver() = default;
    CModalDriver(const CModalDriver&) = delete;
    CModalDriver& operator=(const CModalDriver&) = delete;
    ~CModalDriver() { delete m_timer; }

    template <class T>
    void Arm(std::function<void(T*)> act, int limitMs = 5000)
    {
        delete m_timer;
        m_timer = new QTimer;
        m_done = m_timedOut = false;
        m_clock.start();
        QObject::connect(m_timer, &QTimer::timeout, [this, act, limitMs] {
            if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer->stop();
                m_done = true;
                act(dlg);
            } else if (m_clock.elapsed() > limitMs) {
                m_timer->stop();
                m_timedOut = true;
                RejectOpenDialogs();
            }
        });
        m_timer->start(5);
    }

    bool Done() const { return m_done; }
    bool TimedOut() const { return m_timedOut; }

    static void RejectOpenDialogs()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QDialog*>(w); dlg && dlg->isVisible())
                dlg->reject();
    }

private:
    QTimer* m_timer = nullptr;
    QElapsedTimer m_clock;
    bool m_done = false;
    bool m_timedOut = false;
};

template <class T>
T* Control(const QWidget* root, int id)
{
    return FindControl<T>(root, id);
}

inline bool SameMonitorData(const CMonitorData& a, const CMonitorData& b)
{
    return a.fixedMessage == b.fixedMessage && a.gpsInfoFormat == b.gpsInfoFormat
        && a.typeChangeMode == b.typeChangeMode && a.detectTime == b.detectTime
        && a.txDataType == b.txDataType && a.binaryMode == b.binaryMode
        && a.quickPowerDown == b.quickPowerDown && a.gpsPresent == b.gpsPresent && a.speed == b.speed
        && a.analogPorts == b.analogPorts && a.distance == b.distance && a.area == b.area
        && a.days == b.days && a.ioTriggers == b.ioTriggers && a.interval == b.interval
        && a.apptTimes == b.apptTimes;
}

// An appointed time in zone index zone at hh:mm sending the given items.
inline CApptTimeCond ApptTime(int hour, int minute, int zone, std::initializer_list<int> items)
{
    CApptTimeCond t;
    t.m_hour = static_cast<uint8_t>(hour);
    t.m_minute = static_cast<uint8_t>(minute);
    t.m_zone = static_cast<uint8_t>(zone);
    for (int item : items)
        t.m_data.SetItem(item, 1);
    return t;
}
