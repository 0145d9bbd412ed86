#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/base/Utf8.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextShaper.h"
#include "engine/testing/Headless.h"

using namespace engine;

namespace {

std::vector<uint32_t> codepoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        Utf8::Char c = Utf8::decodeAt(utf8, i);
        out.push_back(c.codePoint);
        i += c.length;
    }
    return out;
}

// The characters behind the glyphs, left to right, each once (a ligature covers several).
std::vector<size_t> visualCharacters(const TextShaper::Line& line) {
    std::vector<size_t> out;
    for (const TextShaper::Glyph& g : line.glyphs)
        if (out.empty() || out.back() != g.character) out.push_back(g.character);
    return out;
}

class TextShaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::start();
        face_ = FontCache::getInstance()->face("fonts/arial.ttf", 40);
        ASSERT_NE(face_, nullptr);
    }
    void TearDown() override { engine::testing::stop(); }

    TextShaper::Line shape(const std::string& text, bool rtl) {
        std::vector<uint32_t> cps = codepoints(text);
        return TextShaper::shape(cps, std::vector<FT_Face>(cps.size(), face_), rtl);
    }

    FT_Face face_ = nullptr;
};

TEST_F(TextShaperTest, VisualOrderFollowsTheBidiRules) {
    // Each case: text, paragraph direction, the visual order of its characters.
    struct Case {
        const char* text;
        bool rtl;
        std::vector<size_t> order;
    } cases[] = {
        {"abc 12", false, {0, 1, 2, 3, 4, 5}},
        // Digits after Arabic keep their own left-to-right order, to its left; they count as
        // Arabic numbers, so in a left-to-right line too.
        {"\u0630\u0647\u0628 100", true, {4, 5, 6, 3, 2, 1, 0}},
        {"\u0630\u0647\u0628 100", false, {4, 5, 6, 3, 2, 1, 0}},
        // A Latin word inside an Arabic line stays readable, between the Arabic words.
        {"\u0628 ok \u062c", true, {5, 4, 2, 3, 1, 0}},
        // Arabic inside a Latin line is reversed on its own.
        {"ok \u0628\u062c ok", false, {0, 1, 2, 4, 3, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        TextShaper::Line line = shape(c.text, c.rtl);
        std::vector<size_t> order = visualCharacters(line);
        EXPECT_EQ(order, c.order) << c.text << (c.rtl ? " (rtl)" : " (ltr)");
        for (size_t i = 1; i < line.glyphs.size(); ++i) EXPECT_GE(line.glyphs[i].x, line.glyphs[i - 1].x) << c.text;
        EXPECT_GT(line.width, 0);
    }
}

TEST_F(TextShaperTest, ArabicLettersJoinAndBracketsAreMirroredRightToLeft) {
    // An Arabic letter alone and between two others takes different forms.
    unsigned alone = shape("\u0647", true).glyphs.at(0).index;
    TextShaper::Line word = shape("\u0630\u0647\u0628", true);
    ASSERT_EQ(word.glyphs.size(), 3u);
    EXPECT_NE(word.glyphs[1].index, alone);
    EXPECT_EQ(word.glyphs[1].character, 1u);

    // "(b)" right to left shows ")" rightmost drawn as "(" mirrored, and so on.
    TextShaper::Line bracketed = shape("(\u0628)", true);
    ASSERT_EQ(bracketed.glyphs.size(), 3u);
    EXPECT_EQ(bracketed.glyphs.front().character, 2u);
    EXPECT_EQ(bracketed.glyphs.front().index, FT_Get_Char_Index(face_, '('));
    EXPECT_EQ(bracketed.glyphs.back().index, FT_Get_Char_Index(face_, ')'));
}

TEST_F(TextShaperTest, EachCharacterIsShapedInItsOwnFaceAndBadInputGivesNothing) {
    FT_Face other = FontCache::getInstance()->face("fonts/font_fzcyt.ttf", 40);
    ASSERT_NE(other, nullptr);
    std::vector<uint32_t> cps = codepoints("ab\u4eca\u65e5");
    TextShaper::Line line = TextShaper::shape(cps, {face_, face_, other, other}, false);
    ASSERT_EQ(line.glyphs.size(), 4u);
    for (const TextShaper::Glyph& g : line.glyphs) EXPECT_EQ(g.face, g.character < 2 ? face_ : other);
    EXPECT_NE(line.glyphs[2].index, 0u);

    EXPECT_TRUE(TextShaper::shape({}, {}, false).glyphs.empty());
    EXPECT_TRUE(TextShaper::shape(cps, {face_}, false).glyphs.empty());
    EXPECT_TRUE(TextShaper::shape(cps, {face_, nullptr, nullptr, face_}, false).glyphs.size() == 2);
}

}  // namespace
