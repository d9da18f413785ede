#pragma once
// CMemoryLine: a serial line held in memory. The DTE side is a CSerialDevice
// (made by MakeDevice or a factory from MakeFactory) that a CSerialPort
// opens; the far end — a test, or a simulated SC — writes the bytes the DTE
// will read, reads what the DTE wrote, and sets clear-to-send and carrier
// detect. Thread-safe: the far end may run on another thread than the port.
//
// The line outlives every device made from it.

#include "serial/SerialDevice.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CMemoryLine {
public:
    CMemoryLine();
    ~CMemoryLine();

    CMemoryLine(const CMemoryLine&) = delete;
    CMemoryLine& operator=(const CMemoryLine&) = delete;

    // A new device on this line.
    std::unique_ptr<CSerialDevice> MakeDevice();
    // A device factory that gives a device on this line for portNumber and
    // nothing for any other port.
    SerialDeviceFactory MakeFactory(uint8_t portNumber);

    // --- the far end ---------------------------------------------------
    // Bytes towards the DTE; they wait until the DTE reads them. Bytes
    // written while the DTE side is closed are lost, as on a real line.
    void FarEndWrite(const uint8_t* bytes, size_t count);
    void FarEndWrite(const std::vector<uint8_t>& bytes) { FarEndWrite(bytes.data(), bytes.size()); }
    // Everything the DTE has written since the last call.
    std::vector<uint8_t> FarEndRead();
    // Called, outside the line's lock, with each write the DTE makes (the
    // bytes are also kept for FarEndRead unless the observer says false).
    void SetDteWriteObserver(std::function<bool(const uint8_t*, size_t)> observer);

    void SetCts(bool on);
    void SetCd(bool on);

    // --- what the DTE did -----------------------------------------------
    bool IsOpen() const;
    bool IsDtr() const;
    CLineSettings GetSettings() const;
    int GetOpenCount() const;
    // Bytes waiting for the DTE to read.
    size_t PendingToDte() const;

    // --- faults -----------------------------------------------------------
    // Open answers Failed while set.
    void SetOpenFails(bool fails);
    // The device is pulled out: an open device is lost (its waiting bytes
    // are still read, then every call answers Lost and the wait reports
    // kLineEventLost), and Open answers NotFound until Replug.
    void Unplug();
    // The device is there again; a device lost before stays lost, a new
    // one opens.
    void Replug();
    // After the device was lost the port waits for it to come back.
    void SetReconnectsWhenBack(bool on);
    // Each DTE write sends at most limit bytes (a write timeout); < 0: no limit.
    void SetWriteLimit(long limit);
    void SetWriteFails(bool fails);

private:
    class Device;
    friend class Device;

    SerialStatus DeviceOpen(const CLineSettings& settings, unsigned& generation);
    void DeviceClose(unsigned generation);
    SerialStatus DeviceRead(unsigned generation, uint8_t* buffer, size_t max, size_t& count);
    SerialStatus DeviceWrite(unsigned generation, const uint8_t* bytes, size_t count, size_t& written);
    SerialStatus DeviceSetDtr(unsigned generation, bool on);
    SerialStatus DeviceModemLines(unsigned generation, CModemLines& out);
    unsigned DeviceWait(unsigned generation, int timeoutMs);
    bool IsLostLocked(unsigned generation) const { return generation != m_generation; }
    void DeviceCancelWait();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<uint8_t> m_toDte;
    std::vector<uint8_t> m_fromDte;
    std::function<bool(const uint8_t*, size_t)> m_observer;
    CLineSettings m_settings;
    bool m_open = false;
    bool m_dtr = false;
    bool m_cts = true;
    bool m_cd = true;
    bool m_carrierChanged = false;
    bool m_cancelWait = false;
    int m_openCount = 0;
    bool m_openFails = false;
    bool m_writeFails = false;
    long m_writeLimit = -1;
    bool m_present = true;
    bool m_reconnects = false;
    // Each open is one generation of the device; an unplug ends it, so a
    // device of an older generation is lost.
    unsigned m_generation = 0;
};
