/*
 * Keeps the terminal's text as a flat string that each received chunk edits at its end. Append
 * trims old text, resolves backspaces, converts line ends and only then joins the result on;
 * DisplayText derives the shown form without changing the stored one.
 */
#include "ui/terminal/TerminalText.h"

#include <algorithm>

std::string CTerminalText::Append(std::string_view chunk)
{
    chunk = chunk.substr(0, chunk.find('\0'));

    if (m_text.size() >= kTrimThreshold)
        m_text.erase(0, kTrimCount);

    std::string kept;
    kept.reserve(chunk.size());
    size_t eraseFromText = 0;
    for (char c : chunk) {
        if (c != '\b') {
            kept.push_back(c);
        } else if (!kept.empty()) {
            kept.pop_back();
        } else {
            ++eraseFromText;
        }
    }
    // On a text of "12", the chunk "a\b\bX" keeps "X" and asks for one erased character, leaving
    // "1X". The limit keeps the size given to resize from underflowing.
    eraseFromText = std::min(eraseFromText, m_text.size());

    std::string processed;
    processed.reserve(kept.size() * 2);
    for (char c : kept) {
        if (c == '\n')
            continue;
        processed.push_back(c);
        if (c == '\r')
            processed.push_back('\n');
    }

    m_text.resize(m_text.size() - eraseFromText);
    m_text += processed;
    return processed;
}

std::string CTerminalText::DisplayText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            shown.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            shown.push_back('\n');
            ++i;
        }
    }
    return shown;
}
