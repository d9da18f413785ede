#pragma once
// The printers' tab-separated output: a field with its tabs, line feeds and
// carriage returns written as \t, \n and \r, so that one record stays on one
// line and its columns stay apart.

#include <string>
#include <string_view>

inline void AppendField(std::string& out, std::string_view field)
{
    for (char c : field) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}
