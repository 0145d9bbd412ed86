/*
 * Checks UTF-8 validation, decoding, appending and cutting on byte strings written as escapes, so
 * the results don't depend on the encoding of the source.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Utf8.h"

using engine::Utf8;

namespace {

struct Utf8Case {
    std::string text;
    bool valid;
};

TEST(Utf8, ValidityByTheStandardsRules) {
    const Utf8Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xB1", true},  // ñ
        {"\xE4\xB8\x89", true},  // 三
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {"\xC0\xAF", false},  // overlong '/'
        {"\xE0\x80\xAF", false},  // overlong, three bytes
        {"\xED\xA0\x80", false},  // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE4\xB8", false},  // cut short
        {"\x80", false},  // a lone continuation byte
        {"\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8::isValid(c.text), c.valid) << c.text;
}

// The code points take one, two, three, four and four bytes, the last being the highest there is.
TEST(Utf8, DecodeAppendRoundTrip) {
    for (uint32_t cp : {0x24u, 0xA2u, 0x20ACu, 0x10348u, 0x10FFFFu}) {
        std::string s;
        Utf8::append(s, cp);
        Utf8::Char c = Utf8::decodeAt(s, 0);
        EXPECT_TRUE(c.valid);
        EXPECT_EQ(c.codePoint, cp);
        EXPECT_EQ(c.length, s.size());
    }
    // The third byte should continue the character but is a plain x. Decoding reports U+FFFD with
    // length 1, so a caller stepping by length moves on and still meets the x.
    Utf8::Char bad = Utf8::decodeAt("\xE4\xB8x", 0);
    EXPECT_FALSE(bad.valid);
    EXPECT_EQ(bad.codePoint, 0xFFFDu);
    EXPECT_EQ(bad.length, 1u);
}

// The characters begin at bytes 0, 1, 2 and 5. A limit of 7 falls inside the last one and goes
// back to 5, and 4 goes back to 2.
TEST(Utf8, CutNeverSplitsACharacter) {
    const std::string text = "ab\xE4\xB8\x89\xE4\xB8\x89";  // "ab三三", 8 bytes
    EXPECT_EQ(Utf8::cut(text, 8), text);
    EXPECT_EQ(Utf8::cut(text, 7), "ab\xE4\xB8\x89");
    EXPECT_EQ(Utf8::cut(text, 5), "ab\xE4\xB8\x89");
    EXPECT_EQ(Utf8::cut(text, 4), "ab");
    EXPECT_EQ(Utf8::cut(text, 0), "");
}

}  // namespace
