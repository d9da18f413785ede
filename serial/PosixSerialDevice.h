#pragma once
// CPosixSerialDevice: a serial device of Linux (/dev/ttyS0, /dev/ttyUSB0, a
// pseudo-terminal) behind a CSerialPort, on termios and poll.
//
// Open takes the device for this program alone: open(2) without becoming its
// controlling terminal and without blocking on the carrier, then an
// exclusive flock (another program that locks it, or a second open by this
// one, fails with "busy"), then TIOCEXCL (further opens are refused by the
// kernel except to the superuser). The line settings are applied (see
// TermiosLine.h), read back and compared, and both driver buffers are
// discarded. Close lets the output still queued go out (within its write
// timeout: a purge would cut off the acknowledgment written last), discards
// unread input, gives up the exclusive use and closes.
//
// Receiving: WaitForEvent polls the device and a wake-up descriptor that
// CancelWait signals. poll cannot report modem-line changes, so while it
// waits the carrier-detect line is sampled every few tens of milliseconds
// (TIOCMGET) and a change reported as kLineEventCarrierChange. A device that
// hangs up, reports an error, ends its input or answers EIO (an unplugged
// USB adapter, a pseudo-terminal whose far end closed) is lost: its
// remaining bytes are still read, then WaitForEvent reports kLineEventLost
// every time without blocking, and the receive thread ends.
//
// Devices that cannot report modem lines (pseudo-terminals answer TIOCMGET
// with an error) answer GetModemLines with Unsupported; the port then takes
// clear-to-send and carrier detect as on, so that a simulated SC on a
// pseudo-terminal can be driven like a real one. A
// pseudo-terminal also keeps eight data bits without parity whatever is
// asked; the other settings are checked as on any device.
//
// Errors of the system become a SerialStatus in one place (StatusFromErrno);
// a refused permission also reads the device's owner, group and mode and
// the groups of the user, for the text that says what to do.
//
// Writing: the bytes go to the driver without blocking; when the driver
// queue is full the write waits for room, up to 19200 / baud ms per byte in
// all. A write that had to wait leaves a diagnostic line when tracing is on
// ("\n%ld bytes written", or "\nProbablle Write Timeout: Total of %ld bytes
// sent" when the time ran out first).
//
// The driver queue sizes of the port settings (4096 bytes each way) have no
// Linux equivalent: the kernel's tty buffers are used as they are.

#include "serial/SerialDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CPosixSerialDevice final : public CSerialDevice {
public:
    struct Options {
        // Diagnostic lines after writes that had to wait. Also on when the
        // environment variable CORVANE_SERIAL_TRACE is set (to anything
        // but "" or "0").
        bool traceWrites = false;
        // Where the lines go; standard error when empty.
        std::function<void(std::string_view)> traceSink;
        // How often the carrier-detect line is sampled while waiting.
        int modemPollMs = 50;
        // After the device was lost, wait for it to come back.
        bool reconnectWhenBack = false;
        // Where the stable names of devices are (udev's by-id links).
        std::string stableNameDir = "/dev/serial/by-id";
    };

    explicit CPosixSerialDevice(std::string path);
    CPosixSerialDevice(std::string path, Options options);
    ~CPosixSerialDevice() override;

    CPosixSerialDevice(const CPosixSerialDevice&) = delete;
    CPosixSerialDevice& operator=(const CPosixSerialDevice&) = delete;

    // --- CSerialDevice -----------------------------------------------------
    SerialStatus Open(const CLineSettings& settings) override;
    void Close() override;
    SerialStatus Read(uint8_t* buffer, size_t max, size_t& count) override;
    SerialStatus Write(const uint8_t* bytes, size_t count, size_t& written) override;
    SerialStatus SetDtr(bool on) override;
    SerialStatus GetModemLines(CModemLines& out) override;
    unsigned WaitForEvent(int timeoutMs) override;
    void CancelWait() override;
    bool WantsReceiveThread() const override { return true; }
    CSerialOpenError GetOpenError() const override { return m_openError; }
    std::string GetName() const override { return m_path; }
    bool ReconnectsWhenBack() const override { return m_options.reconnectWhenBack; }
    std::string GetStableName() const override { return m_stableName; }
    void PreferStableName(const std::string& stableName) override { m_preferred = stableName; }

    // Why the last Open failed, as the user reads it ("<path>: <reason>");
    // empty when it did not.
    std::string GetOpenErrorText() const;
    bool IsOpen() const { return m_fd >= 0; }
    // False for devices without modem lines (pseudo-terminals).
    bool HasModemLines() const { return m_hasModemLines; }
    bool IsLost() const { return m_lost.load(); }

private:
    SerialStatus Fail(SerialStatus status, const std::string& detail = std::string());
    void CloseDescriptor();
    // Waits, within the write timeout of what is queued, for the output
    // queue to empty.
    void DrainOutput();
    void MarkLost() { m_lost.store(true); }
    // Reads the carrier line; false when it cannot be read.
    bool SampleCarrier(bool& cd);
    void Trace(std::string_view text);

    std::string m_path;
    Options m_options;
    int m_fd = -1;
    int m_wakeFd = -1;
    bool m_exclusive = false; // TIOCEXCL set by this device
    CLineSettings m_settings;
    bool m_hasModemLines = false;
    bool m_lastCd = false;
    std::atomic<bool> m_lost{false};
    CSerialOpenError m_openError;
    std::string m_stableName; // of the open device
    std::string m_preferred;  // opened instead of m_path while it exists
};
