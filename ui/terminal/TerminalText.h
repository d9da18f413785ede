#pragma once
// CTerminalText: the text of the terminal view and how received text is
// added to it, without any window.
//
// The text is kept as the characters an edit control holds: every carriage
// return the SC sends is followed by a line feed, so a line break counts two
// characters, and the limits below count the same way.

#include <cstddef>
#include <string>
#include <string_view>

class CTerminalText {
public:
    // Once the text holds this many characters, the next chunk first drops
    // the oldest kTrimCount of them.
    static constexpr size_t kTrimThreshold = 16384;
    static constexpr size_t kTrimCount = 4097;

    // Adds one received chunk:
    //  - the chunk ends at its first NUL byte;
    //  - a text of kTrimThreshold characters or more first loses its oldest
    //    kTrimCount characters;
    //  - a backspace (0x08) removes the character before it in the chunk, or,
    //    with none left there, one character from the end of the text (never
    //    more than the text holds);
    //  - line feeds are removed and every carriage return becomes CR LF;
    //  - the result is appended.
    // Returns the processed chunk as appended (what the traffic log gets).
    std::string Append(std::string_view chunk);

    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }

    // The text as a text widget shows it: CR LF as one line break; a carriage
    // return whose line feed was erased shows nothing.
    static std::string DisplayText(std::string_view text);

private:
    std::string m_text;
};
