#pragma once
// How the detail view cuts a packet's rendering into lines: a line ends at a
// carriage return or a line feed; CR LF and LF CR each count as one break, a
// lone CR or LF as one; a text that ends in a break has a final empty line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct DetailLines {
    std::vector<std::string> lines;
    size_t longest = 1; // the longest line's length in characters, at least 1
};

DetailLines SplitDetailLines(std::string_view text);
