#include "ui/app/LinePoller.h"

#include "serial/SerialPort.h"

CLinePoller::CLinePoller(CSerialPort& port, QObject* parent)
    : QObject(parent)
    , m_port(port)
{
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &CLinePoller::Poll);
}

void CLinePoller::Update()
{
    // A device with a receive thread of its own is served by that thread.
    const CSerialDevice* device = m_port.GetDevice();
    const bool wanted = m_port.IsOpen() && device && !device->WantsReceiveThread();
    if (wanted && !m_timer.isActive())
        m_timer.start();
    else if (!wanted && m_timer.isActive())
        m_timer.stop();
}

void CLinePoller::Poll()
{
    if (!m_port.IsOpen()) {
        m_timer.stop();
        return;
    }
    // A chunk in transit is the main window's to consume first; a carrier
    // change is still noticed meanwhile.
    const unsigned events = m_port.WaitForLineEvent(0);
    if (events != kLineEventNone)
        m_port.ServiceLine(events);
}
