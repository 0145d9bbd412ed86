/*
 * Checks the formatter that fills printf-style templates only when their conversions fit the
 * arguments given. A template passes through a check, then the filling, then a cut to the buffer
 * size; a refused one comes out as it stands, cut the same way, with a reason in problem. The
 * return value tells only whether the template was accepted, so a shortened result still counts as
 * success.
 */
#include "kit/TemplateFormatter.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<TemplateFormatter::Arg>;

TEST(TemplateFormatter, FillsTemplatesThatFitTheirArguments) {
    struct Case {
        const char* templ;
        Args args;
        const char* result;
    };
    const Case cases[] = {
        {"Get %d gold", {100}, "Get 100 gold"},
        {"%d/%d", {3, 7}, "3/7"},
        {"%i coins", {-4}, "-4 coins"},
        {"%s has %d", {"Ann", 2}, "Ann has 2"},
        {"100%% sure: %d", {1}, "100% sure: 1"},
        {"no conversion", {}, "no conversion"},
        {"%%d", {}, "%d"},
        {"[%3d] [%-3d] [%03d] [%+d] [% d]", {5, 5, 5, 5, 5}, "[  5] [5  ] [005] [+5] [ 5]"},
        {"[%4s] [%-4s]", {"ab", "ab"}, "[  ab] [ab  ]"},
        {"连击 x%d！", {12}, "连击 x12！"},
        {"%s", {std::string("bad \xC3(")}, ""},  // a text argument that is not UTF-8 goes in empty
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        std::string problem;
        EXPECT_TRUE(TemplateFormatter::fill(c.templ, c.args, 128, out, &problem)) << c.templ << ": " << problem;
        EXPECT_EQ(out, c.result) << c.templ;
    }
}

// Refusals come from a wrong number or kind of arguments, a conversion other than d, i or s, and
// any length, precision, position or star. Width is limited too: %3d is accepted but %100d is not.
// Text takes no 0 or + flag, and a lone percent sign at the end is an error.
TEST(TemplateFormatter, RefusesTemplatesThatDoNotFit) {
    struct Case {
        const char* templ;
        Args args;
    };
    const Case cases[] = {
        {"Get %n gold", {1}}, {"%d %d", {1}},  {"%d", {}},     {"%d", {1, 2}}, {"%s", {1}},
        {"%d", {"text"}},     {"%x", {1}},     {"%ld", {1}},   {"%.2d", {1}},  {"%1$d", {1}},
        {"%100d", {1}},       {"%05s", {"a"}}, {"%+s", {"a"}}, {"%p", {1}},    {"50%", {}},
        {"%f", {1}},          {"%*d", {1, 2}}, {"%c", {65}},   {"text", {1}},
    };
    for (const Case& c : cases) {
        std::string out;
        std::string problem;
        EXPECT_FALSE(TemplateFormatter::fill(c.templ, c.args, 64, out, &problem)) << c.templ;
        EXPECT_EQ(out, c.templ) << "shown as it stands";
        EXPECT_FALSE(problem.empty()) << c.templ;
    }
}

TEST(TemplateFormatter, ResultsAreCutAtCharacterBoundaries) {
    std::string out;
    // 62 ASCII bytes then a 3-byte character: the character does not fit 63 bytes and goes whole.
    std::string templ = std::string(62, 'a') + "连%d";
    ASSERT_TRUE(TemplateFormatter::fill(templ, {1}, 64, out));
    EXPECT_EQ(out, std::string(62, 'a'));
    ASSERT_TRUE(TemplateFormatter::fill(templ, {1}, 128, out));
    // The first 65 bytes are the 62 letters and the 3-byte character; cutting there drops "%d",
    // and the "1" takes its place.
    EXPECT_EQ(out, templ.substr(0, 65) + "1");
    // A refused template is cut the same way.
    EXPECT_FALSE(TemplateFormatter::fill(std::string(61, 'b') + "é%n", {}, 64, out));
    // 61 letters and a 2-byte character fill the 63 usable bytes exactly, so the character stays
    // and "%n" is dropped.
    EXPECT_EQ(out, std::string(61, 'b') + "é");

    struct Case {
        std::string text;
        size_t max;
        std::string cut;
    };
    // The limit is in bytes with no room set aside for a terminator, unlike the buffer size of
    // fill(). The emoji takes four bytes, so a limit of 3 leaves nothing.
    const Case cases[] = {
        {"abc", 5, "abc"}, {"abc", 2, "ab"}, {"é", 1, ""}, {"aé", 2, "a"},
        {"😀x", 3, ""},     {"😀x", 4, "😀"},   {"", 0, ""},  {"abc", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TemplateFormatter::cutUtf8(c.text, c.max), c.cut) << c.text;
    // A buffer of zero has no room even for the terminator; the size must not wrap around when one
    // is taken off. The text left in out from before has to be cleared.
    EXPECT_TRUE(TemplateFormatter::fill("%d", {1}, 0, out));
    EXPECT_EQ(out, "");
}

TEST(TemplateFormatter, Utf8Validation) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"é 连 😀", true},
        {"", true},
        {"\xC3", false},
        {"\x80", false},
        {"\xC0\xAF", false},  // overlong
        {"\xED\xA0\x80", false},  // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE0\x80\x80", false},
        {"\xF0\x80\x80\x80", false},
        {"a\xFFz", false},
        {std::string("nul\0inside", 10), true},
    };
    // The row with a NUL inside is built with its length of 10, as the string would otherwise end
    // after "nul"; a NUL byte is valid UTF-8.
    for (const Case& c : cases) EXPECT_EQ(TemplateFormatter::isValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
