#pragma once
// CModalDriver: acts as the user on a modal dialog that a test opens with
// exec(), without ever letting the test hang.
//
// Arm<T>(act) watches for a dialog of type T to become the active modal
// window and then calls act on it once. A dialog that act leaves open is
// rejected as soon as act returns (LeftOpen tells), so that exec() returns
// to the test. Should no such dialog come up within the time limit, every
// open dialog is rejected instead (TimedOut tells) and the test goes on to
// fail on what it expected. Destroying the driver disarms it.
//
// Drivers nest: act may arm another driver for a dialog its own clicks open.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>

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
        m_done = m_timedOut = m_leftOpen = false;
        m_clock.start();
        QObject::connect(m_timer, &QTimer::timeout, [this, act, limitMs] {
            if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget()); dlg && dlg->isVisible()) {
                m_timer->stop();
                m_done = true;
                const QPointer<QDialog> opened(dlg);
                act(dlg);
                if (opened && opened->isVisible()) {
                    m_leftOpen = true;
                    opened->reject();
                }
            } else if (m_clock.elapsed() > limitMs) {
                m_timer->stop();
                m_timedOut = true;
                RejectOpenDialogs();
            }
        });
        m_timer->start(5);
    }

    // The dialog came up and act ran on it.
    bool Done() const { return m_done; }
    // No dialog of the type came up in time.
    bool TimedOut() const { return m_timedOut; }
    // act returned with the dialog still open; the driver rejected it.
    bool LeftOpen() const { return m_leftOpen; }
    // act ran and closed the dialog itself.
    bool Closed() const { return m_done && !m_leftOpen; }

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
    bool m_leftOpen = false;
};
