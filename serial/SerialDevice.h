#pragma once
// CSerialDevice: the hardware behind a CSerialPort, pluggable so that the same
// port logic drives a real serial line, a pseudo-terminal or an in-memory line
// in tests.
//
// Threads: Read and WaitForEvent are called by the receive loop; Open, Close,
// Write, SetDtr and GetModemLines by the user-interface thread. CancelWait may
// be called from any thread and ends a WaitForEvent in progress.

#include "serial/SerialStatus.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The line settings applied by Open (the values of CPortSettings) and the
// flow-control flags: bit 0 DSR/DTR handshaking, bit 1 CTS/RTS handshaking,
// bit 2 XON/XOFF both ways. The connection document always passes flags 0.
struct CLineSettings {
    uint32_t baudRate = 4800;
    uint8_t dataBits = 8;
    uint8_t parity = 0;
    uint8_t stopBits = 0;
    uint8_t flowFlags = 0;
};

struct CModemLines {
    bool cts = false; // clear-to-send
    bool cd = false;  // carrier detect (receive-line-signal-detect)
};

// Line events reported by WaitForEvent, as a bit mask.
enum LineEvent : unsigned {
    kLineEventNone = 0,
    kLineEventData = 1,          // bytes are waiting to be read
    kLineEventCarrierChange = 2, // the carrier-detect line changed
    kLineEventLost = 4,          // the device went away (unplugged, hung up)
};

class CSerialDevice {
public:
    virtual ~CSerialDevice() = default;

    // Every call answers with a SerialStatus: Ok, or why not.
    //
    // Opens the device exclusively and applies the settings: raw bytes,
    // driver queues of 4096 bytes each way, pending I/O and both buffers
    // discarded, the write timeout of serial/WriteTimeout.h. On failure the
    // device is closed again and GetOpenError says why.
    virtual SerialStatus Open(const CLineSettings& settings) = 0;
    // Discards pending I/O and closes; no effect when closed.
    virtual void Close() = 0;

    // Non-blocking: copies at most max of the bytes waiting and sets count
    // to how many (0 when none wait). Clears line errors. Lost once the
    // device has gone, Closed when it is not open.
    virtual SerialStatus Read(uint8_t* buffer, size_t max, size_t& count) = 0;
    // Writes and waits until the bytes are written or the write timeout has
    // passed; written is the number sent. TimedOut when some are left.
    virtual SerialStatus Write(const uint8_t* bytes, size_t count, size_t& written) = 0;

    virtual SerialStatus SetDtr(bool on) = 0;
    // Unsupported when the device has no modem lines (a pseudo-terminal).
    virtual SerialStatus GetModemLines(CModemLines& out) = 0;

    // Blocks until bytes are waiting, the carrier changes, CancelWait is
    // called or timeoutMs passes (negative: no limit); returns the events
    // seen (kLineEventNone after a cancel or a timeout). Bytes already
    // waiting are reported at once.
    virtual unsigned WaitForEvent(int timeoutMs) = 0;
    virtual void CancelWait() = 0;

    // True when the port must run a receive thread of its own for this
    // device; false when a test or a harness drives the receive loop.
    virtual bool WantsReceiveThread() const { return false; }
    // Why the last Open failed; status Ok when it did not.
    virtual CSerialOpenError GetOpenError() const { return {}; }
    // The device as the user knows it (a device path); empty when it has
    // no name of its own.
    virtual std::string GetName() const { return {}; }
    // After the device was lost, the port waits for it to come back and
    // opens it again (the user's choice for this device).
    virtual bool ReconnectsWhenBack() const { return false; }
    // The name that stays with the device itself while it is open (Linux:
    // its /dev/serial/by-id/ link); empty when it has none.
    virtual std::string GetStableName() const { return {}; }
    // The next Open opens this stable name instead while it exists: the
    // same device come back, perhaps under another name of its own.
    virtual void PreferStableName(const std::string& stableName) {}
};

// Maps a port number (1 for COM1, ...) to a new, closed device; nullptr when
// there is no such port.
using SerialDeviceFactory = std::function<std::unique_ptr<CSerialDevice>(uint8_t portNumber)>;
