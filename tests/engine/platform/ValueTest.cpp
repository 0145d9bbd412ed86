/*
 * Pins down how a Value converts between types, compares, copies and hands out its containers.
 * Conversions are lenient: what cannot be converted gives zero, false or empty text instead of
 * failing, and numbers too large for the target stop at its limit. Equality is strict by contrast
 * and compares type as well as content. Container access depends on constness: reading through a
 * const value leaves it alone, while access through a mutable one can turn it into a container.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/platform/Value.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// One value with the answer expected from each conversion; the label names the failing row in the
// trace.
struct ConversionCase {
    const char* label;
    Value value;
    int asInt;
    int64_t asInt64;
    double asDouble;
    bool asBool;
    std::string asString;
};

TEST(Value, LenientConversions) {
    // Fractions are cut towards zero (-2.75 gives -2) and text keeps its blanks and sign when read
    // back as text. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the int64 column
    // is right only if the digits are parsed as an integer and not by way of a double. The word
    // "true" counts as true although its number is 0.
    const ConversionCase cases[] = {
        {"numeric text", Value("12"), 12, 12, 12.0, true, "12"},
        {"text with blanks", Value(" 7 "), 7, 7, 7.0, true, " 7 "},
        {"signed text", Value("+5"), 5, 5, 5.0, true, "+5"},
        {"negative text", Value("-40"), -40, -40, -40.0, true, "-40"},
        {"fraction text", Value("1.5"), 1, 1, 1.5, true, "1.5"},
        {"exponent text", Value("2e3"), 2000, 2000, 2000.0, true, "2e3"},
        {"exact large text", Value("9007199254740993"), INT_MAX, 9007199254740993LL, 9007199254740992.0, true,
         "9007199254740993"},
        {"word", Value("abc"), 0, 0, 0.0, false, "abc"},
        {"true text", Value("true"), 0, 0, 0.0, true, "true"},
        {"TRUE text", Value("TRUE"), 0, 0, 0.0, true, "TRUE"},
        {"zero text", Value("0"), 0, 0, 0.0, false, "0"},
        {"false text", Value("false"), 0, 0, 0.0, false, "false"},
        {"empty text", Value(""), 0, 0, 0.0, false, ""},
        {"integer", Value(3), 3, 3, 3.0, true, "3"},
        {"zero", Value(0), 0, 0, 0.0, false, "0"},
        {"negative integer", Value(-9), -9, -9, -9.0, true, "-9"},
        {"int64 beyond int", Value(int64_t(5000000000LL)), INT_MAX, 5000000000LL, 5e9, true, "5000000000"},
        {"int64 below int", Value(int64_t(-5000000000LL)), INT_MIN, -5000000000LL, -5e9, true, "-5000000000"},
        {"real", Value(1.5), 1, 1, 1.5, true, "1.5"},
        {"short real", Value(0.1), 0, 0, 0.1, true, "0.1"},
        {"negative real", Value(-2.75), -2, -2, -2.75, true, "-2.75"},
        {"whole real", Value(2.0), 2, 2, 2.0, true, "2"},
        {"float", Value(0.25f), 0, 0, 0.25, true, "0.25"},
        {"huge real", Value(1e300), INT_MAX, INT64_MAX, 1e300, true, "1e+300"},
        {"real zero", Value(0.0), 0, 0, 0.0, false, "0"},
        {"true", Value(true), 1, 1, 1.0, true, "true"},
        {"false", Value(false), 0, 0, 0.0, false, "false"},
        {"null", Value(), 0, 0, 0.0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asInt64(), c.asInt64);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, RealTextRoundTripsExactly) {
    // Compared exactly, without tolerance, so asString has to write enough digits for each value.
    // The list includes a subnormal (1e-310) and the largest finite double.
    for (double d : {0.1, 1.0 / 3.0, 2.0 / 3.0, 123456.789, 1e-310, 1.7976931348623157e308, -0.5}) {
        Value text(Value(d).asString());
        EXPECT_EQ(text.asDouble(), d) << text.asString();
    }
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);  // no undefined conversion
    // Negative infinity stops at the lower limit, as any real below the int64 range should.
    EXPECT_EQ(Value(-HUGE_VAL).asInt64(), INT64_MIN);
}

TEST(Value, EqualityIsDeepAndTyped) {
    Value a(ValueMap{{"list", Value(ValueVector{Value(1), Value("x"), Value(ValueMap{{"k", Value(true)}})})},
                     {"blob", Value::data({1, 2, 3})}});
    Value b(ValueMap{{"list", Value(ValueVector{Value(1), Value("x"), Value(ValueMap{{"k", Value(true)}})})},
                     {"blob", Value::data({1, 2, 3})}});
    EXPECT_EQ(a, b);
    // Changes one flag three containers deep; a comparison that looked only at the outer map's
    // keys and sizes would still call the two equal.
    b.asValueMap()["list"].asValueVector()[2].asValueMap()["k"] = Value(false);
    EXPECT_NE(a, b);

    EXPECT_NE(Value(1), Value(1.0));  // integer and real are different types
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value::date(5), Value(5.0));
    EXPECT_EQ(Value::date(5), Value::date(5));
    // The shorter blob is a prefix of the longer, so the length has to count as well as the bytes.
    EXPECT_NE(Value::data({1}), Value::data({1, 0}));
    EXPECT_EQ(Value(), Value());
    // Unlike the built-in comparison of doubles, where NaN differs from itself, two NaN values are
    // equal here.
    EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
    EXPECT_EQ(Value(ValueMap{}), Value(ValueMap{}));
    EXPECT_NE(Value(ValueMap{}), Value(ValueVector{}));
}

TEST(Value, CopiesAreIndependent) {
    Value original(ValueMap{{"inner", Value(ValueVector{Value(1)})}});
    Value copy = original;
    // Writes into a nested vector, so a copy that shared its inner containers would show up as a
    // size of 2 in the original.
    copy.asValueMap()["inner"].asValueVector().push_back(Value(2));
    EXPECT_EQ(original.asValueMap().at("inner").asValueVector().size(), 1u);
    EXPECT_EQ(copy.asValueMap().at("inner").asValueVector().size(), 2u);

    Value assigned;
    assigned = original;
    // Emptying the source after the assignment shows that the target holds its own map.
    original.asValueMap().clear();
    EXPECT_EQ(assigned.asValueMap().size(), 1u);

    Value moved = std::move(assigned);
    EXPECT_EQ(moved.asValueMap().size(), 1u);
}

TEST(Value, ContainerAccess) {
    // Being const, this value can only be read, and a value that is no container then answers with
    // an empty one. The same calls on a mutable value convert it, as below.
    const Value text("abc");
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());

    Value fresh;
    fresh.asValueMap()["a"] = Value(1);  // a Null value becomes a dict on write
    EXPECT_TRUE(fresh.isMap());
    EXPECT_EQ(engine::valueAt(fresh.asValueMap(), "a").asInt(), 1);
    // A missing key gives a Null value, so callers can chain a conversion without looking the key
    // up first.
    EXPECT_TRUE(engine::valueAt(fresh.asValueMap(), "missing").isNull());

    Value number(5);
    // The 5 is discarded, not kept as a first element: the vector starts empty and has size 1
    // after the push.
    number.asValueVector().push_back(Value("x"));
    EXPECT_TRUE(number.isVector());
    EXPECT_EQ(number.asValueVector().size(), 1u);

    EXPECT_EQ(Value::data({7, 8}).asData(), (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(Value::date(1.5).getType(), Value::Type::Date);
    EXPECT_DOUBLE_EQ(Value::date(1.5).asDouble(), 1.5);
}

}  // namespace
