#pragma once
// CTrafficLog: the plain-text log of every packet sent to or received from the
// SC, and of the text the terminal shows. Each entry goes to the file as soon
// as it is made, so a crash of the program loses nothing that was logged
// before it. While a chunk of received bytes is handled the entries of that
// chunk are held and written together when it is done (Hold/Release), which
// keeps the log from costing a system call per packet; those of a run of
// full chunks wait for the end of the run (Defer), as their acknowledgments
// do. The document flushes them, ending the hold, before it opens any modal
// box.

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

class CPkt;

class CTrafficLog {
public:
    CTrafficLog() = default;
    ~CTrafficLog();
    CTrafficLog(const CTrafficLog&) = delete;
    CTrafficLog& operator=(const CTrafficLog&) = delete;

    // Creates the file, or empties it when it exists, and opens it for
    // writing; a log already open is closed first. On failure logging is off
    // and *error (when given) tells why.
    bool Open(const std::string& path, std::string* error = nullptr);
    // Flushes and closes; nothing when no log is open.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The open log's path; empty when none is open.
    const std::string& GetPath() const { return m_path; }

    // One entry (FormatTrafficEntry stamped with when, the wall time it was
    // sent or received) in one write; nothing when no log is open.
    void LogPacket(const CPkt& packet, bool incoming, std::time_t when);
    // The text unchanged; nothing when no log is open.
    void LogText(std::string_view text);

    // Holds entries in memory until the matching Release (holds nest), which
    // writes what is held in one write. Large batches are written early.
    void Hold() { ++m_holds; }
    void Release();
    // Ends the hold of a chunk without writing: the next chunk follows at
    // once, and the entries of a run of full chunks wait for its end as
    // their acknowledgments do. The Release of the chunk that ends the run,
    // a Flush, or any entry made outside a chunk writes them.
    void Defer();
    // Writes the held entries now and ends every hold: a modal box is about
    // to open, and entries made while it is open (of chunks handled inside
    // its loop, of packets its timers send) are written as each chunk ends,
    // or at once outside a chunk.
    void Flush();

    // The first write that failed since Open (disk full, device gone), empty
    // when every write succeeded. Logging goes on after a failure.
    const std::string& GetWriteError() const { return m_writeError; }
    // Told the first write error of each opened log, once, as it happens.
    void SetWriteErrorSink(std::function<void(const std::string&)> sink) { m_errorSink = std::move(sink); }

private:
    void Write(std::string_view bytes);

    void Emit(std::string_view bytes);
    void WritePending();

    int m_fd = -1;
    int m_holds = 0;
    std::string m_pending;
    std::string m_entry;      // an entry written at once, its room kept
    std::string m_stampText;  // the time line of m_stampTime
    std::time_t m_stampTime = 0;
    std::string m_path;
    std::string m_writeError;
    std::function<void(const std::string&)> m_errorSink;
};

// One traffic-log entry: the local time of `when` as "[%M:%S]\r\n", "<- " for
// a packet from the SC or "-> " for one sent to it, the hex dump, the type
// name line, the full description and a final "\n".
std::string FormatTrafficEntry(const CPkt& packet, bool incoming, std::time_t when);
