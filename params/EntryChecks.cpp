/*
 * Builds the refusal texts for typed values and reads such values strictly. Both readers trim
 * blanks, convert, and give a result only if the conversion used up all the remaining text and the
 * number lies within the inclusive bounds. Otherwise they return nullopt, and the caller picks the
 * message.
 */
#include "params/EntryChecks.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string Shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so result.ptr marks the end.
    return std::string(buffer, result.ptr);
}

} // namespace

std::string IntegerRangeMessage(int min, int max)
{
    return "Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".";
}

std::string TextLimitMessage(int maxChars)
{
    return "Please enter no more than " + std::to_string(maxChars) + " characters.";
}

std::string RealRangeMessage(double min, double max)
{
    return "Please enter a number between " + Shortest(min) + " and " + Shortest(max) + ".";
}

std::optional<int> ReadIntEntry(std::string_view text, int min, int max)
{
    text = Trimmed(text);
    // from_chars rejects a leading plus, so it is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long v = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    // The range is tested before narrowing, so with int bounds 4294967301 is refused instead of
    // wrapping to 5.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || v < min || v > max)
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<double> ReadRealEntry(std::string_view text, double min, double max)
{
    // strtod needs a null-terminated string, which a string_view does not guarantee, hence the
    // copy.
    const std::string s(Trimmed(text));
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Written so that a NaN fails as well.
    if (end != s.c_str() + s.size() || !std::isfinite(v) || !(v >= min && v <= max))
        return std::nullopt;
    return v;
}
