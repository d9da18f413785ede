// The text formatter the renderings use writes exactly what the C library's
// printf writes, on its own fast conversions and on those it hands over.

#include "packets/Formatters.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <random>
#include <vector>

namespace {

template <typename... Args>
void ExpectAsPrintf(const char* format, Args... args)
{
    char expected[2048];
    std::snprintf(expected, sizeof expected, format, args...);
    EXPECT_EQ(StrPrintf(format, args...), expected) << format;
    std::string appended = "x";
    AppendPrintf(appended, format, args...);
    EXPECT_EQ(appended, std::string("x") + expected) << format;
}

TEST(Formatters, PrintfConversionsGiveThePrintfText)
{
    ExpectAsPrintf("plain text, no conversion");
    ExpectAsPrintf("100%% done");
    ExpectAsPrintf("gwy_id : %d\\n", 0);
    ExpectAsPrintf("%d %d %d", INT_MIN, -1, INT_MAX);
    ExpectAsPrintf("[%3d] [%3d] [%3d] [%2d]", 7, -5, 1234, -42);
    ExpectAsPrintf("[%02d] [%03d] [%02d] [%04d]", 5, -5, 123, 0);
    ExpectAsPrintf("%u %u", 0u, UINT_MAX);
    ExpectAsPrintf("%02X %02x %X %x %02X", 0xABu, 0xCDu, 0u, 0xDEADBEEFu, 5u);
    ExpectAsPrintf("%zu %zu %3zu", static_cast<size_t>(0), static_cast<size_t>(SIZE_MAX), static_cast<size_t>(9));
    ExpectAsPrintf("%ld %lu %ld", LONG_MIN, ULONG_MAX, 0L);
    ExpectAsPrintf("%s|%5s|%s", "text", "ab", "");
    ExpectAsPrintf("%lld %llu", LLONG_MIN, ULLONG_MAX);
    ExpectAsPrintf("%c%c", 'o', 'k');
    ExpectAsPrintf("%4lf %.4f %+.4f %f", 1.5, -2.25, 3.0, 1e10);
    ExpectAsPrintf("%.1f %.1f %.1f %.0f %.0f %.2f %.2f", 0.25, 0.35, -0.05, 0.5, 2.5, 2.675, 1.005);
    ExpectAsPrintf("%+.4f %+.4f %08.3f %08.3f %10.2f", -0.0, 0.0, -3.14159, 2.5, 123456.789);
    ExpectAsPrintf("%f %f %.3f", 1e300, -1e-300, 0.0005);
    ExpectAsPrintf("%f %f %f %+.1f", HUGE_VAL, -HUGE_VAL, std::nan(""), -HUGE_VAL);
    ExpectAsPrintf("%-4d| %-6s|", 3, "ab");
}

// Fixed-point numbers are written without the C library for most values;
// every value and precision must still round exactly as printf does,
// half-way cases and values a hair away from them included.
TEST(Formatters, FixedPointRoundsAsPrintfAtEveryPrecision)
{
    std::vector<double> values = {0.0,       -0.0,       0.5,      1.5,       2.5,      0.125,
                                  0.375,     2.675,      1.005,    0.0000005, 1e-7,     -1e-9,
                                  35.6895,   139.6917,   -90.0,    180.0,     4e15,     3.9e15,
                                  123456.5,  0.05,       0.15,     0.25,      999999.9999995,
                                  1e9 + 0.5, 0x1p-1074, -2.0000005};
    // Values of every magnitude the renderings meet and beyond, from a fixed
    // seed: raw bits turned into mantissas, so the set is the same everywhere.
    std::mt19937_64 bits(20261218);
    for (int i = 0; i < 3000; ++i) {
        double mantissa = static_cast<double>(bits() >> 11) / 9007199254740992.0;
        double scale = std::ldexp(1.0, static_cast<int>(bits() % 80) - 30);
        values.push_back((i % 2 ? -1 : 1) * mantissa * scale);
        // A value next to a half-way point of some precision.
        double halfway = (static_cast<double>(bits() % 100000) + 0.5) / 1000.0;
        values.push_back(std::nextafter(halfway, (i % 3) ? 0.0 : 1e9));
    }
    const char* formats[] = {"%f", "%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.7f",
                             "%.8f", "%.9f", "%.10f", "%+.3f", "%012.4f"};
    for (double v : values)
        for (const char* format : formats) {
            char expected[512];
            std::snprintf(expected, sizeof expected, format, v);
            ASSERT_EQ(StrPrintf(format, v), expected) << format << " of " << v;
        }
}

TEST(Formatters, LongResultsAreWholeOnEitherPath)
{
    std::string longText(1000, 'a');
    ExpectAsPrintf("%s-%d", longText.c_str(), 12);
    ExpectAsPrintf("%s-%.1f", longText.c_str(), 1.25);
}

} // namespace
