#pragma once
// CCliSession: one run of corvane-cli — the connection document on the
// console seam, the port opened and set up as the desktop program does, the
// command's work, and the clean end: the last acknowledgment waited for, the
// port closed, the traffic log closed and the document saved.

#include "document/VeltraxDoc.h"
#include "serial/SerialDevice.h"
#include "tools/cli/CliLoop.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/ConsoleUi.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCliSession {
public:
    CCliSession(const CCliOptions& options, CCliLoop& loop, SerialDeviceFactory factory, std::FILE* out,
                std::FILE* err);
    ~CCliSession();

    CVeltraxDoc& Doc() { return *m_doc; }
    CConsoleUi& Ui() { return m_ui; }
    CCliLoop& Loop() { return m_loop; }
    const CCliOptions& Options() const { return m_options; }
    std::FILE* Out() { return m_out; }

    // Opens the document and the traffic log, then the port with the
    // connection set-up. -1 when connected; otherwise the exit status.
    int Begin(int viewMode = kViewReceiveLog);
    // Runs the loop until done() holds (true) or the deadline passes or a
    // stop was requested (false).
    bool RunUntil(const std::function<bool()>& done, uint64_t untilMs = UINT64_MAX);
    // Waits for the send queue to empty, closes the port, the log, saves the
    // document; returns status, or a worse one when the end failed.
    int Finish(int status);

    // The status for what happened on the line: 2 the port went away, 4 the
    // deadline passed, 3 a failure was shown, 0 otherwise.
    int LineStatus() const;
    bool TimedOut() const;
    // From now on no overall limit (watch without --timeout); the end still
    // waits at most 20 s for the last acknowledgment.
    void DropDeadline();

    // Every packet in and out (after the traffic log has it).
    void SetPacketHook(std::function<void(const CPkt&, bool incoming)> hook) { m_packetHook = std::move(hook); }
    // The last Status the SC sent, or nullptr.
    const CPkt* LastStatus() const { return m_lastStatus.get(); }

    // A line of the program's own on standard error.
    void Error(const std::string& text) { m_ui.Prompts().Error("corvane-cli: " + text); }

private:
    const CCliOptions& m_options;
    CCliLoop& m_loop;
    std::FILE* m_out;
    CConsoleUi m_ui;
    std::unique_ptr<CVeltraxDoc> m_doc;
    std::function<void(const CPkt&, bool)> m_packetHook;
    std::unique_ptr<CPkt> m_lastStatus;
    uint64_t m_deadline = 0;
    bool m_lost = false;
    size_t m_messagesAtStart = 0;
};
