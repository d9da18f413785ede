#pragma once
// CWin32SerialDevice: a serial device of Windows (COM1, \\.\COM12, any device
// name the user gives) behind a CSerialPort, on the Win32 communications
// functions with overlapped I/O.
//
// Open: CreateFile on the device (a plain name such as COM12 gets the prefix
// \\.\ that names above COM9 need), for this program alone (no sharing:
// a port held by another program is refused as busy); the line events
// (character received, clear-to-send and carrier-detect changes), driver
// queues of 4096 bytes each way, both buffers discarded, the timeouts (reads
// return at once or wait up to 1000 ms; writes have 19200 / baud ms per byte)
// and the line settings: baud rate, data bits, parity, stop bits, raw bytes,
// parity checking, DTR and RTS on unless flow bit 0 (DSR output flow control,
// DTR handshaking) or bit 1 (CTS output flow control, RTS handshaking) hands
// them to the driver, XON/XOFF both ways for bit 2 (0x11/0x13, limits of 100
// bytes).
//
// Close lets the output still queued go out within the write timeout it
// would have had (a purge would cut off the acknowledgment written last),
// then ends the pending I/O, discards both buffers and closes.
//
// Receiving: WaitForEvent waits for the line events with WaitCommEvent. A
// driver that cannot wait for line events or report modem lines (wine's
// ports on a pseudo-terminal answer ERROR_NOT_SUPPORTED) is served by a
// read of one byte that waits up to the read timeout and is started again
// until a byte comes; the byte is handed out by the next Read. Such a device
// answers Unsupported for its modem lines, which the port takes as
// clear-to-send and carrier detect on. A device whose I/O fails
// for good (unplugged, its far end gone) is lost: WaitForEvent then reports
// kLineEventLost every time without blocking.
//
// Writing: an overlapped write, waited for within its timeout (and a second
// more); a write that had to wait leaves a diagnostic line when tracing is
// on, as the Linux device does.

#include "serial/SerialDevice.h"
#include "serial/SerialStatus.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CWin32SerialDevice final : public CSerialDevice {
public:
    struct Options {
        // Diagnostic lines after writes that had to wait. Also on when the
        // environment variable CORVANE_SERIAL_TRACE is set (to anything
        // but "" or "0").
        bool traceWrites = false;
        // Where the lines go; standard error when empty.
        std::function<void(std::string_view)> traceSink;
        // After the device was lost, wait for it to come back.
        bool reconnectWhenBack = false;
    };

    explicit CWin32SerialDevice(std::string name);
    CWin32SerialDevice(std::string name, Options options);
    ~CWin32SerialDevice() override;

    CWin32SerialDevice(const CWin32SerialDevice&) = delete;
    CWin32SerialDevice& operator=(const CWin32SerialDevice&) = delete;

    // --- CSerialDevice -----------------------------------------------------
    SerialStatus Open(const CLineSettings& settings) override;
    void Close() override;
    SerialStatus Read(uint8_t* buffer, size_t max, size_t& count) override;
    SerialStatus Write(const uint8_t* bytes, size_t count, size_t& written) override;
    SerialStatus SetDtr(bool on) override;
    // Unsupported for a driver without modem lines.
    SerialStatus GetModemLines(CModemLines& out) override;
    unsigned WaitForEvent(int timeoutMs) override;
    void CancelWait() override;
    bool WantsReceiveThread() const override { return true; }
    CSerialOpenError GetOpenError() const override { return m_openError; }
    std::string GetName() const override { return m_name; }
    bool ReconnectsWhenBack() const override { return m_options.reconnectWhenBack; }

    // Why the last Open failed, as the user reads it ("<name>: <reason>");
    // empty when it did not.
    std::string GetOpenErrorText() const;
    bool IsOpen() const;
    // False for devices without modem lines.
    bool HasModemLines() const { return m_hasModemLines; }
    // False when the driver cannot wait for line events (WaitCommEvent).
    bool HasLineEvents() const { return m_hasLineEvents; }
    bool IsLost() const { return m_lost.load(); }

    // The device path CreateFile opens for a name: "COM3" -> "\\.\COM3";
    // a name that already starts with "\\" is used as it is.
    static std::string DevicePath(const std::string& name);
    // The result for a Win32 error code (GetLastError): the one place where
    // this platform's codes become SerialStatus.
    static SerialStatus StatusFromWin32Error(uint32_t error);
    // Whether an I/O error means the device is gone for good.
    static bool IsLostWin32Error(uint32_t error);

private:
    struct Handles; // the device and its events (windows.h stays out of here)

    SerialStatus Fail(SerialStatus status, uint32_t error = 0);
    // The status of a failed I/O call: Lost (and marked so) when the device
    // is gone, else what the code says.
    SerialStatus IoFailure(uint32_t error);
    void MarkLost() { m_lost.store(true); }
    unsigned WaitForLineEvents(int timeoutMs);
    unsigned WaitForFirstByte(int timeoutMs);
    // Waits, within the write timeout of what is queued, for the output
    // queue to empty.
    void DrainOutput();
    void EndPendingIo();
    void Trace(std::string_view text);

    std::string m_name;
    Options m_options;
    std::unique_ptr<Handles> m_h;
    CLineSettings m_settings;
    bool m_hasModemLines = false;
    bool m_hasLineEvents = false;
    bool m_lastCd = false;
    // The one-byte read of a device without line events: pending, and the
    // byte it brought that Read has not handed out yet.
    bool m_firstBytePending = false;
    bool m_haveFirstByte = false;
    uint8_t m_firstByte = 0;
    bool m_eventWaitPending = false;
    unsigned long m_eventMask = 0;
    std::atomic<bool> m_lost{false};
    CSerialOpenError m_openError;
};
