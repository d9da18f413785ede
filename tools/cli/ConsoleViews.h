#pragma once
// CConsoleViews: the seam's views role for the console. There are no list
// views to refresh; the view mode says only whether Terminal mode runs; the
// SC's terminal text goes to standard output (and into the traffic log, as
// the terminal view copies it); notices are lines on standard error.

#include "document/DocumentUi.h"

#include <cstdio>
#include <functional>
#include <string_view>

class CConsoleViews {
public:
    CConsoleViews(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    void SetViewMode(int mode) { m_viewMode = mode; }
    int GetViewMode() const { return m_viewMode; }
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    // Where the terminal text is copied for the traffic log.
    void SetTextLogger(std::function<void(std::string_view)> logger) { m_logText = std::move(logger); }

    void UpdateAllViews(int) {}
    void ShowTerminalText(std::string_view text)
    {
        std::fwrite(text.data(), 1, text.size(), m_out);
        std::fflush(m_out);
        if (m_logText)
            m_logText(text);
    }
    void ShowNotice(std::string_view text)
    {
        if (m_quiet)
            return;
        std::fprintf(m_err, "%.*s\n", static_cast<int>(text.size()), text.data());
        std::fflush(m_err);
    }

private:
    std::FILE* m_out;
    std::FILE* m_err;
    int m_viewMode = kViewReceiveLog;
    bool m_quiet = false;
    std::function<void(std::string_view)> m_logText;
};
