#pragma once
// The entry checks every dialog applies to a typed value, without a window:
// the refusal texts and the readings behind them. The desktop's dialogs show
// the texts as their warnings; corvane-cli prints them for its arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "Please enter an integer between %1 and %2."
std::string IntegerRangeMessage(int min, int max);
// "Please enter no more than %1 characters."
std::string TextLimitMessage(int maxChars);
// "Please enter a number between %1 and %2.", the bounds in their shortest
// form.
std::string RealRangeMessage(double min, double max);

// A whole decimal number min .. max (blanks around it allowed); nothing
// otherwise.
std::optional<int> ReadIntEntry(std::string_view text, int min, int max);
// A finite real number min .. max (blanks around it allowed); "nan" and
// "inf" fail.
std::optional<double> ReadRealEntry(std::string_view text, double min, double max);
