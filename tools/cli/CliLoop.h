#pragma once
// CCliLoop: the clock and the main loop corvane-cli runs the document on.
//
// The loop delivers the port's notifications to the document
// (OnSerialNotification), fires the console's window timers, and hands standard input
// to whoever reads it. The console's modal calls (message boxes, the progress
// line, the flows' waits) run the same loop, as the desktop's do. The
// program runs it in real time on poll(2) (CPollCliLoop); tests run it on a
// virtual clock.

#include <cstdint>
#include <functional>
#include <string_view>

class CConsoleTimers;
class CVeltraxDoc;

class CCliLoop {
public:
    virtual ~CCliLoop() = default;

    // The document and the timers the loop drives; set before the first Run.
    void Attach(CVeltraxDoc& doc, CConsoleTimers& timers)
    {
        m_doc = &doc;
        m_timers = &timers;
    }

    // Milliseconds on the loop's clock.
    virtual uint64_t NowMs() const = 0;
    // Runs until done() holds, the clock reaches deadlineMs or a stop was
    // requested.
    virtual void Run(uint64_t deadlineMs, const std::function<bool()>& done) = 0;
    // SIGINT or SIGTERM came (or a test asked): every wait ends.
    virtual bool StopRequested() const = 0;

    // Standard input while Terminal mode runs: each chunk read, then an
    // empty view once at the end of input. Nothing installed: stdin is not
    // watched.
    void SetInputHandler(std::function<void(std::string_view chunk)> handler) { m_input = std::move(handler); }

protected:
    CVeltraxDoc* m_doc = nullptr;
    CConsoleTimers* m_timers = nullptr;
    std::function<void(std::string_view)> m_input;
};
