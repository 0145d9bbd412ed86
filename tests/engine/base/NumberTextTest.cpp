/*
 * Checks how text becomes a 64-bit integer or a double, with spaces and a plus sign allowed around
 * the number but nothing left over after it.
 */
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using engine::NumberText;

// The limits differ by one between the signs: 9223372036854775808 is read with a minus and refused
// without one.
TEST(NumberText, IntegersAreReadExactly) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"42", true, 42},
        {"  -7\n", true, -7},
        {"+3", true, 3},
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"1.5", false, 0},
        {"12a", false, 0},
        {"- 1", false, 0},
    };
    for (const Case& c : cases) {
        int64_t v = 0;
        EXPECT_EQ(NumberText::readInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Infinity counts as a value when it is spelled out, yet "1e999", which is too large for a double,
// is refused and not turned into infinity.
TEST(NumberText, RealsTakeDecimalsInfinityAndNan) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0.5", true, 0.5},
        {" +1e3 ", true, 1000.0},
        {"-2.25", true, -2.25},
        {"inf", true, HUGE_VAL},
        {"-Infinity", true, -HUGE_VAL},
        {"+INF", true, HUGE_VAL},
        {"", false, 0},
        {"1e999", false, 0},
        {"0x10", false, 0},
        {"infinite", false, 0},
        {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(NumberText::readReal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // NaN is unequal to itself, so these texts can't go in the table above, whose values are
    // compared with EXPECT_EQ.
    for (const char* nan : {"nan", "NaN", "-nan", "+nan"}) {
        double v = 0;
        EXPECT_TRUE(NumberText::readReal(nan, v)) << nan;
        EXPECT_TRUE(std::isnan(v)) << nan;
    }
}

}  // namespace
