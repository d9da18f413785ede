/*
 * Cuts the text in one pass and then measures the pieces; an empty text gives one empty line.
 */
#include "ui/lists/DetailLines.h"

#include <algorithm>

DetailLines SplitDetailLines(std::string_view text)
{
    DetailLines out;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        out.lines.emplace_back(text.substr(start, i - start));
        const char pair = c == '\r' ? '\n' : '\r';
        // In CR LF LF the CR takes the first LF with it and the second LF makes an empty line.
        i += (i + 1 < text.size() && text[i + 1] == pair) ? 2 : 1;
        start = i;
    }
    out.lines.emplace_back(text.substr(start));
    for (const std::string& line : out.lines)
        out.longest = std::max(out.longest, line.size());
    return out;
}
