#pragma once
// CPtyAdapter: the far end of a pseudo-terminal, where a simulated SC sits.
//
// Open makes a new pseudo-terminal: the adapter keeps its master, through
// which it reads what the DTE writes and writes what the DTE is to read; the
// DTE opens the slave by its path (GetSlavePath) as it would a serial port.
// The adapter also keeps the slave open itself, in raw mode, so that the
// line does not hang up when the DTE closes it and the simulator can serve
// one DTE session after the other. Closing the adapter hangs the line up:
// a DTE that still has it open sees its device go away.

#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>

class CPtyAdapter {
public:
    CPtyAdapter() = default;
    ~CPtyAdapter();

    CPtyAdapter(const CPtyAdapter&) = delete;
    CPtyAdapter& operator=(const CPtyAdapter&) = delete;

    // False, with the reason in error, when no pseudo-terminal could be made.
    bool Open(std::string* error = nullptr);
    // Hangs up and releases both sides; no effect when closed.
    void Close();
    bool IsOpen() const { return m_master >= 0; }

    // The device path a DTE opens ("/dev/pts/3").
    const std::string& GetSlavePath() const { return m_slavePath; }
    // The master's descriptor, for a caller that polls it with other
    // descriptors; -1 when closed.
    int GetMasterFd() const { return m_master; }

    // Waits up to timeoutMs (negative: no limit) for bytes from the DTE and
    // reads at most max of them. Returns how many, 0 when none came in time,
    // -1 when the master failed.
    long Read(uint8_t* buffer, size_t max, int timeoutMs);
    // Writes all bytes towards the DTE, waiting for room up to timeoutMs in
    // all. False when not all could be written.
    bool Write(const uint8_t* bytes, size_t count, int timeoutMs = 1000);

    // The line settings the DTE set on its side.
    bool GetLineSettings(termios& out) const;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};
