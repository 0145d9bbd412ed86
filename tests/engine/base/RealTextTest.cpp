/*
 * Checks the writing of doubles as their shortest text and the reading of that text. The writer is
 * compared with std::to_chars over chosen and generated values, and each text is then read back to
 * the same bits. A table of its own covers the texts the reader takes or refuses.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/base/RealText.h"

using engine::RealText;

namespace {

// Without a format or precision std::to_chars gives the shortest text that reads back to the same
// double. It writes no closing zero, so the string must end at r.ptr.
std::string standardShortest(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// The port-neutral writer gives exactly what std::to_chars gives where the standard library has it.
TEST(RealText, ShortestIsStdToCharsAndReadsBack) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.1,
                                  0.5,
                                  1.5,
                                  100,
                                  1e5,
                                  123456,
                                  1e15,
                                  1e16,
                                  1e21,
                                  1e22,
                                  1e-4,
                                  1e-5,
                                  0.0001234,
                                  3.14159,
                                  2.5e-7,
                                  1.0 / 3,
                                  2.0 / 3,
                                  9007199254740993.0,
                                  123456789012345680000.0,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::epsilon(),
                                  1.7e9,
                                  1700000000.25,
                                  12.5};
    // The fixed seed makes each run test the same values, so a failure comes back on the next run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 10000; ++i) {
        // Random bits taken as a double spread over the whole exponent range, tiny and huge values
        // alike. Patterns that mean infinity or NaN are dropped.
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) values.push_back(d);
        // Everyday values with up to two decimals, from 0 to 999.99, which random bits would
        // hardly ever give.
        values.push_back(static_cast<double>(random() % 100000) / 100.0);
    }
    for (double d : values) {
        const std::string text = RealText::shortest(d);
        ASSERT_EQ(text, standardShortest(d)) << d;
        double back = 0;
        ASSERT_TRUE(RealText::read(text, back)) << text;
        // The bytes are compared because == holds for 0.0 and -0.0, and a lost minus sign would go
        // unseen.
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;
    }
}

// Stricter than NumberText::readReal, which takes outer spaces, a plus sign and "inf". Both ends
// of the range are refused: 1e999 is too large and 1e-999 too small, while 4.9e-324 still gives
// the smallest positive double.
TEST(RealText, ReadTakesPlainDecimalNumbersOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0},
        {"-2.5", true, -2.5},
        {"1e3", true, 1000},
        {"1E-2", true, 0.01},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"4.9e-324", true, 4.9e-324},
        {"", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e", false, 0},
        {"e5", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"1,5", false, 0},
        {"1e999", false, 0},
        {"1e-999", false, 0},
        {"1.2.3", false, 0},
    };
    for (const Case& c : cases) {
        // A value no row expects, so a refused text can be seen to leave the output as it was.
        double out = -123;
        EXPECT_EQ(RealText::read(c.text, out), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(out, c.value) << c.text;
        else
            EXPECT_EQ(out, -123) << c.text;
    }
}

}  // namespace
