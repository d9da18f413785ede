#include "serial/ReceiveThread.h"

#include "serial/SerialPort.h"

#include <system_error>

CReceiveThread::~CReceiveThread()
{
    Join();
}

bool CReceiveThread::Start(CSerialPort& port)
{
    Join();
    try {
        m_thread = std::thread([&port] { Run(port); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CReceiveThread::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void CReceiveThread::Run(CSerialPort& port)
{
    while (port.IsOpen()) {
        const unsigned events = port.WaitForLineEvent(-1);
        if (!port.IsOpen())
            break;
        if (events & kLineEventCarrierChange)
            port.ServiceLine(kLineEventCarrierChange);
        if (events & kLineEventData) {
            // One chunk after the other, each read only once the previous
            // one has been consumed, until the driver has no more.
            while (port.IsOpen()) {
                port.WaitWhileRxBusy();
                if (port.ReceiveStep() == 0)
                    break;
            }
        }
        if (events & kLineEventLost) {
            // Whatever the device still held has been handed over above.
            port.ServiceLine(kLineEventLost);
            break;
        }
    }
}
