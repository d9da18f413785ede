#pragma once
// CSerialPort: the program's contact with the RS-232 line to the SC.
//
// The port opens a CSerialDevice made by its device factory for the port
// number, writes what the link and the terminal produce, reports the
// clear-to-send and carrier-detect lines, and hands received bytes to the
// user-interface thread in chunks of at most 80 bytes.
//
// Receiving: a receive loop (a thread of the platform layer, or a test
// harness) waits on the device and calls ServiceLine with the events it saw.
// At most one chunk is in transit: ReceiveStep reads only while the
// receive-busy flag is clear, then fills m_rxBuffer, sets the flag and notifies
// WM_SERIAL_DATA with the byte count. The user-interface thread consumes the
// chunk and clears the flag (ClearRxBusy), after which the next chunk may be
// read. m_rxBusy and m_open are the only state the two threads share.
//
// A device that asks for it (WantsReceiveThread, the platform's serial
// devices) gets a CReceiveThread, started by Open and joined by Close.

#include "platform/FlagWait.h"
#include "serial/ReceiveThread.h"
#include "serial/SerialDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Messages to the main window (the platform's first user message is 0x400).
constexpr uint32_t WM_SERIAL_DATA = 0x465; // a chunk is in m_rxBuffer; count = its length
constexpr uint32_t WM_OPEN_PORT = 0x467;   // start-up asks the document to open its port
constexpr uint32_t WM_SERIAL_LINE = 0x468; // carrier detect changed; count = 0
constexpr uint32_t WM_SERIAL_LOST = 0x469; // the device went away; count = 0; sent once

// Receives the port's notifications. Called on the receive loop's thread:
// the user interface posts them to its own thread.
using SerialNotify = std::function<void(uint32_t message, size_t count)>;

// "COM" followed by the port number, as the user sees the port.
std::string GetPortName(uint8_t portNumber);

class CSerialPort {
public:
    static constexpr size_t kRxBufferSize = 80;

    CSerialPort();
    virtual ~CSerialPort();

    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Install while the port is closed.
    void SetDeviceFactory(SerialDeviceFactory factory) { m_factory = std::move(factory); }
    void SetNotify(SerialNotify notify) { m_pendingNotify = std::move(notify); }
    // How WaitForCts sleeps between its readings (default: the thread
    // sleeps); a test on a virtual clock advances its clock instead.
    void SetSleepFunction(std::function<void(int ms)> sleep) { m_sleep = std::move(sleep); }
    // Where the diagnostic line after a slow write goes; nowhere by default.
    void SetTraceSink(std::function<void(std::string_view)> trace) { m_trace = std::move(trace); }

    // Stores the six values, then opens and configures the device and raises
    // DTR. True at once, with nothing applied, when the port is already open.
    // On failure GetOpenError says why, when the device knows.
    bool Open(uint8_t portNumber, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
              uint8_t stopBits, uint8_t flowFlags);
    // Drops DTR and closes the device; clears the receive-busy flag. A chunk
    // not yet consumed is lost.
    void Close();
    bool IsOpen() const { return m_open.load(); }
    // Why the last Open failed, as the user reads it ("/dev/ttyS0: busy,
    // ..."); empty when it succeeded or the device gave no reason.
    std::string GetOpenError() const;
    // Why the last Open failed; status Ok when it succeeded.
    const CSerialOpenError& GetOpenFailure() const { return m_openError; }
    // The device opened last wants the port to wait for it after it was
    // lost (kept after Close).
    bool ReconnectsWhenBack() const { return m_reconnectWhenBack; }
    // While set, Open takes the device opened last under its stable name
    // when that name is there (the same adapter come back as another
    // ttyUSB); the port's own device otherwise.
    void PreferLastDevice(bool on) { m_preferLastDevice = on; }
    // The open device as the user knows it: its path, or "COM" and the
    // port number when it has no name of its own.
    std::string GetDeviceName() const;
    // The device went away while open and WM_SERIAL_LOST was notified; the
    // user-interface thread is to close the port. Cleared by Open.
    bool IsLineLost() const { return m_lineLost.load(); }

    // Writes and waits for completion or the write timeout. False, writing
    // nothing, when the port is not open or the write failed.
    bool Write(const uint8_t* bytes, size_t count);

    // Whether the SC holds clear-to-send: up to five readings 100 ms apart.
    // False at once when the port is not open.
    bool WaitForCts();
    // 0 carrier detect off, 1 on, 2 port not open.
    int GetCarrierState();

    // One pass of the receive loop over the events the device reported: a
    // carrier change is notified (WM_SERIAL_LINE); waiting bytes are read by
    // ReceiveStep; a lost device is notified once (WM_SERIAL_LOST) and
    // nothing is read after it. Returns the size of the chunk read, 0 when
    // none was read.
    size_t ServiceLine(unsigned events);
    // When the port is open and no chunk is in transit: reads at most 80
    // bytes into m_rxBuffer; when any were read, sets the busy flag and
    // notifies WM_SERIAL_DATA with the count. Returns the count.
    size_t ReceiveStep();
    // The receive loop waits here for its next line events.
    unsigned WaitForLineEvent(int timeoutMs);
    // Ends a WaitForLineEvent in progress.
    void CancelLineWait();
    // Blocks, without spinning, while a chunk is in transit and the port is
    // open; Close ends the wait.
    void WaitWhileRxBusy();

    // The chunk in transit; valid while IsRxBusy.
    const uint8_t* GetRxBuffer() const { return m_rxBuffer; }
    bool IsRxBusy() const { return m_rxBusy.load(); }
    // The user-interface thread has consumed the chunk.
    void ClearRxBusy()
    {
        m_rxBusy.store(false);
        m_rxWait.Wake(m_rxBusy);
    }

    // The chunk a WM_SERIAL_DATA notification announced. Every chunk read is
    // numbered; notifications are handled in the order they were sent, so
    // the n-th one handled is for chunk n. A chunk announced before the port
    // was last closed is stale: its notification may arrive after the port
    // was opened again, when the buffer holds (or is being filled with)
    // another chunk. Only the chunk in transit is live.
    struct RxChunk {
        const uint8_t* bytes = nullptr;
        size_t count = 0;  // 0 when not live
        uint64_t number = 0;
        bool IsLive() const { return count != 0; }
    };
    // Called once for each WM_SERIAL_DATA being handled, with its count.
    RxChunk ClaimRxChunk(size_t count);
    // The chunk has been consumed: a live one frees the buffer for the next
    // chunk; a stale one changes nothing (the flag belongs to another chunk).
    void ReleaseRxChunk(const RxChunk& chunk);
    // How long the line was idle before the chunk in transit: from the moment
    // the buffer was free for it (the previous chunk released, or the port
    // opened) until its bytes were read, in milliseconds. Time the consumer
    // spent on the previous chunk does not count, as bytes wait in the driver
    // meanwhile.
    int64_t GetRxChunkIdleMs() const { return m_rxChunkIdleMs; }
    // The clock that stamps each chunk (default: the steady clock); a test on
    // a virtual clock gives its own.
    void SetClock(std::function<int64_t()> nowMs) { m_clock = std::move(nowMs); }

    uint8_t GetPortNumber() const { return m_portNumber; }
    uint32_t GetBaudRate() const { return m_baudRate; }
    uint8_t GetDataBits() const { return m_dataBits; }
    uint8_t GetParity() const { return m_parity; }
    uint8_t GetStopBits() const { return m_stopBits; }
    uint8_t GetFlowFlags() const { return m_flowFlags; }
    // The open device, or nullptr.
    CSerialDevice* GetDevice() const { return m_device.get(); }

private:
    // The modem lines; a device without any counts as both on.
    bool ReadModemLines(CModemLines& lines);

    SerialNotify m_notify;
    uint32_t m_baudRate = 0;
    uint8_t m_stopBits = 0;
    uint8_t m_flowFlags = 0;
    uint8_t m_parity = 0;
    uint8_t m_dataBits = 0;
    uint8_t m_portNumber = 0;
    std::atomic<bool> m_rxBusy{false};
    CFlagWait m_rxWait; // the receive thread waits here while a chunk is in transit
    uint8_t m_rxBuffer[kRxBufferSize] = {};
    // Chunks announced (the receive loop counts them before it notifies),
    // notifications claimed (user-interface thread), and the last chunk
    // announced before the port was last closed.
    std::atomic<uint64_t> m_chunksAnnounced{0};
    uint64_t m_chunksClaimed = 0;
    uint64_t m_staleThrough = 0;
    int64_t m_rxChunkIdleMs = 0;  // written before the busy flag is set
    std::atomic<int64_t> m_rxFreedMs{0};
    std::function<int64_t()> m_clock;
    std::atomic<bool> m_open{false};
    std::unique_ptr<CSerialDevice> m_device;
    CReceiveThread m_thread;
    std::atomic<bool> m_lineLost{false};
    CSerialOpenError m_openError;
    bool m_reconnectWhenBack = false;
    bool m_preferLastDevice = false;
    std::string m_lastStableName;

    SerialDeviceFactory m_factory;
    SerialNotify m_pendingNotify;
    std::function<void(int ms)> m_sleep;
    std::function<void(std::string_view)> m_trace;
};
