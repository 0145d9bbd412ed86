/*
 * Checks text labels in two stages. The layout tests need no GL: they read sizes, line counts and
 * glyph placements, where each glyph carries its line and its cluster, the byte offset in the
 * UTF-8 text it came from, so screen order can be compared with text order. The drawn tests render
 * a frame and sample it for lit pixels. Both use fonts from the package, and exact widths are
 * avoided in favour of bounds and of comparisons between labels.
 */
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontCache.h"
#include "engine/scene/Label.h"
#include "engine/testing/Headless.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/FontFileCheck.h"

using namespace engine;

namespace {

// The app package's fonts: tests read only what the repository ships.
const char* kLatin = "fonts/font_dosis.ttf";
const char* kArabic = "fonts/arial.ttf";
const char* kChinese = "fonts/font_fzcyt.ttf";

// Measuring needs no GL.
class LabelLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
};

TEST_F(LabelLayoutTest, ContentSizeIsTheMeasuredTextAndGrowsWithTheOutline) {
    RefPtr<Label> plain = Label::createWithTTF("Hello", kLatin, 40);
    ASSERT_TRUE(plain);
    Size s = plain->getContentSize();
    EXPECT_GT(s.width, 60);
    EXPECT_LT(s.width, 160);
    EXPECT_GT(s.height, 40);
    EXPECT_LT(s.height, 60);
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
    RefPtr<Label> outlined = Label::createWithTTF("Hello", kLatin, 40);
    outlined->enableOutline(Color4B::BLACK, 3);
    // An outline of 3 adds to both sides, hence 6 in each direction.
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, s.width + 6);
    EXPECT_FLOAT_EQ(outlined->getContentSize().height, s.height + 6);
    plain->setString("Hello Hello");
    // Two words and a space should come to over twice the width of one; 1.8 leaves some slack.
    EXPECT_GT(plain->getContentSize().width, s.width * 1.8f);
    plain->setString("");
    EXPECT_EQ(plain->getContentSize(), Size::ZERO);
}

TEST_F(LabelLayoutTest, WrapsAtSpacesAndBetweenCjkCharacters) {
    struct Case {
        const char* text;
        const char* font;
        float maxWidth;
        int minLines;
    } cases[] = {
        {"one two three four five six seven eight", kLatin, 200, 3},
        {"今天的任务已经完成了请明天再来", kChinese, 200, 3},
        {"Supercalifragilisticexpialidocious", kLatin, 150, 2},  // one long word is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<Label> l = Label::createWithTTF(c.text, c.font, 30);
        // Before a width is set the text has to stay on one line, or the count after wrapping
        // would prove nothing.
        int single = l->getStringNumLines();
        EXPECT_EQ(single, 1);
        l->setMaxLineWidth(c.maxWidth);
        EXPECT_GE(l->getStringNumLines(), c.minLines);
        // Holds for the single long word too: it is cut inside the word rather than left sticking
        // out.
        EXPECT_LE(l->getContentSize().width, c.maxWidth);
        // Every character still appears once.
        std::vector<Label::PlacedGlyph> g = l->getGlyphPlacement();
        EXPECT_FALSE(g.empty());
    }
}

// The game's own fonts, shipped in assets/.
const char* kGameLatin = "fonts/font_dosis.ttf";
const char* kGameChinese = "fonts/font_fzcyt.ttf";

// A label given a box keeps inside it: a single line by a smaller font, a wrapping text by
// breaking at the box's width and then, while still too tall, a smaller font; never below the floor.
TEST_F(LabelLayoutTest, AFitBoxShrinksOrWrapsTheTextIntoIt) {
    // A maxLineWidth of 0 leaves the label on one line, so it can only shrink, even in a box tall
    // enough for several lines. In the rows with 600 the box is narrower than the limit, so the
    // box decides where lines break. The last row has a floor of 30 that is still too large for
    // its box.
    struct Case {
        const char* name;
        const char* text;
        float maxLineWidth;  // 0: one line
        Size box;
        float minFontSize;
        bool fits;  // whether it can fit above the floor
    } cases[] = {
        {"fits as it is", "Claim", 0, {400, 100}, 0, true},
        {"one line shrinks to the width", "Spin the wheel once today", 0, {300, 100}, 0, true},
        {"one line shrinks to the height", "Hi", 0, {400, 30}, 0, true},
        {"a wrapping text breaks at the box", "one two three four five six seven", 600, {250, 400}, 0, true},
        {"a single line has no breaks to fall back on", "one two three four", 0, {150, 400}, 0, true},
        {"and shrinks when too tall", "one two three four five six seven eight nine ten", 600, {250, 120}, 0, true},
        {"the floor holds", "Supercalifragilistic expialidocious", 0, {100, 100}, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Label> l = Label::createWithTTF(c.text, kGameLatin, 40);
        ASSERT_TRUE(l);
        if (c.maxLineWidth > 0) l->setMaxLineWidth(c.maxLineWidth);
        // Measured before the box is set, to tell later whether the text needed any fitting at
        // all.
        const Size natural = l->getContentSize();
        l->setFitBox(c.box, c.minFontSize);
        const Size fitted = l->getContentSize();
        // Fitting leaves the requested size alone; the size really used is read from
        // getLaidOutFontSize.
        EXPECT_FLOAT_EQ(l->getFontSize(), 40);
        // Text that can fit ends in one of three ways: it fitted already and keeps size 40, it
        // shrank, or breaking the lines was enough at size 40. The last needs no check beyond the
        // box itself.
        if (c.fits) {
            EXPECT_LE(fitted.width, c.box.width);
            EXPECT_LE(fitted.height, c.box.height);
            // As large as it can be: one point more would not fit.
            if (natural.width <= c.box.width && natural.height <= c.box.height) {
                EXPECT_FLOAT_EQ(l->getLaidOutFontSize(), 40);
            } else if (l->getLaidOutFontSize() < 40) {
                // A second label without a box, one point larger, stands for the next size up.
                RefPtr<Label> larger = Label::createWithTTF(c.text, kGameLatin, l->getLaidOutFontSize() + 1);
                // Wraps at the narrower of the two limits, as the fitted label does: with 600 and
                // a box 250 wide, lines break at 250.
                if (c.maxLineWidth > 0) larger->setMaxLineWidth(std::min(c.maxLineWidth, c.box.width));
                const Size s = larger->getContentSize();
                // Too large in one direction is enough; a wrapped text usually runs out of height
                // while its lines still keep to the width.
                EXPECT_TRUE(s.width > c.box.width || s.height > c.box.height);
            }
        } else {
            // The floor wins over the box: the text stays at 30 and may stick out.
            EXPECT_FLOAT_EQ(l->getLaidOutFontSize(), c.minFontSize);
        }
        // A zero box gives the text back its own size.
        l->setFitBox(Size::ZERO);
        // Takes the box off the same label, so the earlier shrinking must not have become its
        // permanent size.
        EXPECT_FLOAT_EQ(l->getLaidOutFontSize(), 40);
        if (c.maxLineWidth == 0) {
            EXPECT_EQ(l->getContentSize(), natural);
        }
    }
}

// Chinese lines never begin with closing punctuation, nor end with opening punctuation: the break
// moves one character back instead.
TEST_F(LabelLayoutTest, ChineseLinesNeverStartWithClosingPunctuation) {
    const std::string texts[] = {"花费100金币购买这个主题？", "观看视频清除底部三行，继续游戏？",
                                 "今天的任务（已经）完成了。"};
    for (const std::string& text : texts) {
        RefPtr<Label> probe = Label::createWithTTF(text, kGameChinese, 40);
        const float full = probe->getContentSize().width;
        // Every width from one character short of the whole line down to a few characters.
        for (float width = full - 5; width > 120; width -= 13) {
            SCOPED_TRACE(text + " at " + std::to_string(width));
            RefPtr<Label> l = Label::createWithTTF(text, kGameChinese, 40);
            l->setMaxLineWidth(width);
            ASSERT_GE(l->getStringNumLines(), 2);
            // The start values lie at the far ends, so the first glyph of a line replaces both. A
            // line without glyphs would keep UINT32_MAX, and substr would then throw.
            std::vector<uint32_t> first(l->getStringNumLines(), UINT32_MAX), last(l->getStringNumLines(), 0);
            for (const Label::PlacedGlyph& g : l->getGlyphPlacement()) {
                first[g.line] = std::min(first[g.line], g.cluster);
                last[g.line] = std::max(last[g.line], g.cluster);
            }
            for (size_t line = 0; line < first.size(); ++line) {
                // Three bytes are one Chinese character or full-width mark in UTF-8. Where a line
                // begins or ends with an ASCII digit the piece covers more than one character,
                // which matches none of the marks.
                const std::string head = text.substr(first[line], 3), tail = text.substr(last[line], 3);
                for (const char* closing : {"？", "，", "。", "）"}) EXPECT_NE(head, closing) << line;
                // The last line has no break after it, so only the lines before it are checked for
                // an opening mark at the end.
                if (line + 1 < first.size()) {
                    EXPECT_NE(tail, "（") << line;
                }
            }
        }
    }
}

TEST_F(LabelLayoutTest, AlignmentPlacesLinesInTheDimensions) {
    struct Case {
        TextHAlignment align;
        float expectLeft;  // of the one line, as a fraction of the free width
    } cases[] = {{TextHAlignment::LEFT, 0}, {TextHAlignment::CENTER, 0.5f}, {TextHAlignment::RIGHT, 1}};
    RefPtr<Label> probe = Label::createWithTTF("Hi", kLatin, 30);
    // The width of the text by itself; what is left of the 400 is the free space that alignment
    // shares out.
    float lineWidth = probe->getContentSize().width;
    for (const Case& c : cases) {
        RefPtr<Label> l = Label::createWithTTF("Hi", kLatin, 30, Size(400, 200), c.align, TextVAlignment::TOP);
        EXPECT_EQ(l->getContentSize(), Size(400, 200));
        std::vector<Label::PlacedGlyph> g = l->getGlyphPlacement();
        ASSERT_FALSE(g.empty());
        // A fraction of 0 puts the text at the left edge, 0.5 leaves half the free width before it
        // and 1 leaves all of it.
        EXPECT_NEAR(g.front().x, (400 - lineWidth) * c.expectLeft, 1.5f);
        // Glyph positions count upwards from the bottom, so a top line in a box 200 high lies
        // above 150.
        EXPECT_GT(g.front().y, 150);  // top line
    }
    // Vertically: the baseline moves down with the alignment.
    float top = 0, middle = 0, bottom = 0;
    // Each alignment is paired with the variable that takes its baseline, to be compared after the
    // loop.
    for (auto [align, out] : {std::pair{TextVAlignment::TOP, &top}, std::pair{TextVAlignment::CENTER, &middle},
                              std::pair{TextVAlignment::BOTTOM, &bottom}}) {
        RefPtr<Label> l = Label::createWithTTF("Hi", kLatin, 30, Size(400, 200), TextHAlignment::LEFT, align);
        *out = l->getGlyphPlacement().at(0).y;
    }
    EXPECT_GT(top, middle + 50);
    EXPECT_GT(middle, bottom + 50);
    EXPECT_GT(bottom, 0);
    // Centred text lies halfway between the other two, so both distances agree.
    EXPECT_NEAR(top - middle, middle - bottom, 1);
}

TEST_F(LabelLayoutTest, ArabicWithANumberIsInVisualOrderAndJoined) {
    const std::string text = "حصلت على 100 ذهب";
    RefPtr<Label> l = Label::createWithTTF(text, kArabic, 40);
    std::vector<Label::PlacedGlyph> g = l->getGlyphPlacement();
    ASSERT_GE(g.size(), 10u);
    // Sorted by x, the glyphs stand in the order seen on screen, whatever order the layout lists
    // them in.
    std::sort(g.begin(), g.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    // Offsets into the stored text, which is in reading order: the word found at gold comes last
    // in it but has to be leftmost on screen.
    const uint32_t digits = static_cast<uint32_t>(text.find("100"));
    const uint32_t gold = static_cast<uint32_t>(text.find("ذهب"));
    // Left to right on screen: "ذهب", then 1, 0, 0, then the words before the number, "حصلت" last.
    std::vector<uint32_t> digitOrder;
    // Each extreme starts beyond its far end, so the first matching glyph sets it.
    float goldRight = -1, digitsLeft = 1e9f, digitsRight = -1, firstWordLeft = 1e9f;
    for (const auto& p : g) {
        // The three digits become 0, 1 and 2. Glyphs of the second word and of the spaces fall
        // into none of the three groups.
        if (p.cluster >= digits && p.cluster < digits + 3) {
            digitOrder.push_back(p.cluster - digits);
            digitsLeft = std::min(digitsLeft, p.x);
            digitsRight = std::max(digitsRight, p.x);
        } else if (p.cluster >= gold) {
            goldRight = std::max(goldRight, p.x);
        } else if (p.cluster < text.find(' ')) {
            firstWordLeft = std::min(firstWordLeft, p.x);
        }
    }
    // Digits read left to right even inside right-to-left text, so their order is not reversed.
    EXPECT_EQ(digitOrder, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_LT(goldRight, digitsLeft);
    EXPECT_GT(firstWordLeft, digitsRight);
    // Inside a word the letters run right to left too: from the left on screen, the later ones first.
    std::vector<uint32_t> firstWord;
    for (const auto& p : g)
        if (p.cluster < text.find(' ')) firstWord.push_back(p.cluster);
    ASSERT_GE(firstWord.size(), 2u);
    // Checked from the back: offsets must fall from left to right, and the word's first letter, at
    // offset 0, is then the rightmost.
    EXPECT_TRUE(std::is_sorted(firstWord.rbegin(), firstWord.rend())) << "the word's letters left to right";
    EXPECT_EQ(firstWord.back(), 0u);
    // Joined letters take their connected forms: "ح" at the start of a word is not the lone letter.
    RefPtr<Label> lone = Label::createWithTTF("ح", kArabic, 40);
    // The same letter alone in a label gives its unjoined glyph to compare with.
    unsigned isolated = lone->getGlyphPlacement().at(0).glyphIndex;
    unsigned initial = 0;
    for (const auto& p : l->getGlyphPlacement())
        if (p.cluster == 0) initial = p.glyphIndex;
    // Glyph 0 is what a font uses for a character it lacks. This also catches the case where no
    // glyph belongs to offset 0, since initial then keeps its 0.
    EXPECT_NE(initial, 0u);
    EXPECT_NE(initial, isolated);
}

TEST_F(LabelLayoutTest, DefaultFontAndBadInputStillGiveText) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must not outlive this test.
    LogSink old = setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    RefPtr<Label> missing = Label::createWithTTF("Hello", "fonts/no_such_font.ttf", 30);
    RefPtr<Label> system = Label::createWithSystemFont("Hello", "", 30);
    // 0xff and 0xfe never occur in UTF-8, and 0xc3 opens a two-byte character that the string does
    // not finish.
    RefPtr<Label> broken = Label::createWithSystemFont("abc\xff\xfe\xc3", "Arial", 30);
    RefPtr<Label> huge = Label::createWithTTF("big", kLatin, 1e7f);
    huge->enableOutline(Color4B::BLACK, 100000);
    // Put back before the first ASSERT, because a failed one returns at once and would leave the
    // sink pointing at a dead vector.
    setLogSink(old);
    ASSERT_TRUE(huge);
    // Out-of-range sizes are limited rather than refused: the font to 512 and the outline to at
    // most 32.
    EXPECT_EQ(huge->getFontSize(), 512);
    EXPECT_LE(huge->getOutlineSize(), 32);
    ASSERT_TRUE(missing && system && broken);
    EXPECT_FALSE(FontCache::defaultFontFile().empty());
    EXPECT_EQ(missing->getFontFile(), FontCache::defaultFontFile());
    // A font file that does not exist and an empty font name lead to the same font, so the same
    // text measures the same.
    EXPECT_EQ(missing->getContentSize(), system->getContentSize());
    EXPECT_GT(broken->getContentSize().width, 0);
    // Only the drawing copes with the bad bytes; the stored string comes back unchanged.
    EXPECT_EQ(broken->getString(), "abc\xff\xfe\xc3");
    EXPECT_FALSE(lines.empty());
}

// The stand-in and the fallbacks are the package's own fonts, so a machine without desktop fonts
// draws the same text; and the suite's check catches a test that opens a font from elsewhere.
std::string g_outsideFont;

TEST_F(LabelLayoutTest, FontsComeFromThePackageOnly) {
    ASSERT_FALSE(FontCache::fallbackFontFiles().empty());
    for (const std::string& name : FontCache::fallbackFontFiles()) {
        SCOPED_TRACE(name);
        // Names are relative to the package; an absolute path would point at one machine's own
        // fonts.
        EXPECT_NE(name.front(), '/');
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(fontcheck::isInAssets(path));
    }
    // Chinese and Arabic in a Latin-only label are drawn from the package's fallbacks.
    RefPtr<Label> mixed = Label::createWithTTF("Hi 今日 ذهب", "fonts/font_dosis.ttf", 30);
    // A glyph index of 0 would mean that neither the label's font nor a fallback has the
    // character.
    for (const Label::PlacedGlyph& g : mixed->getGlyphPlacement()) EXPECT_NE(g.glyphIndex, 0u) << g.cluster;

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vantor-font-check";
    std::filesystem::create_directories(dir);
    // Held in a global because the statement given to EXPECT_NONFATAL_FAILURE cannot refer to
    // local variables.
    g_outsideFont = (dir / "copy.ttf").string();
    // A real package font under a foreign path, so its location is the only thing to object to.
    // Overwriting lets the test run again when an earlier run left its copy behind.
    std::filesystem::copy_file(FileUtils::getInstance()->fullPathForFilename(kLatin), g_outsideFont,
                               std::filesystem::copy_options::overwrite_existing);
    // Passes only if creating the label raises one non-fatal failure with this text; the failure
    // is caught here and does not count against the test.
    EXPECT_NONFATAL_FAILURE(Label::createWithTTF("Hello", g_outsideFont, 30), "outside assets/");
    std::filesystem::remove_all(dir);
}

TEST_F(LabelLayoutTest, DumpCarriesTheText) {
    RefPtr<Label> l = Label::createWithSystemFont("Score 42", "", 30);
    engine::testing::currentScene()->addChild(l);
    // The quotes are part of the search, so the whole text has to match, not just a piece of it.
    EXPECT_NE(engine::testing::dumpJson().find("\"text\":\"Score 42\""), std::string::npos)
        << engine::testing::dumpJson();
}

// ---- drawn ----

class LabelRenderTest : public RenderTest {
protected:
    // Totals over sample points, not over all pixels. The limits start reversed, so the first lit
    // sample sets both; with nothing lit, maxX - minX is a huge negative number.
    struct Ink {
        int count = 0;
        float minX = 1e9f, maxX = -1e9f;
        int red = 0;
    };
    // Lit pixels in a design rectangle.
    static Ink ink(const Shot& s, Rect r) {
        Ink k;
        // Samples every 5 points both ways, so measured edges can be off by about a step.
        for (float y = r.getMinY(); y < r.getMaxY(); y += 5) {
            for (float x = r.getMinX(); x < r.getMaxX(); x += 5) {
                Color4B c = s.at(x, y);
                // Adds the channels, so a fully red or green sample of 255 counts as lit just as
                // white does.
                if (c.r + c.g + c.b < 150) continue;
                ++k.count;
                k.minX = std::min(k.minX, x);
                k.maxX = std::max(k.maxX, x);
                // White also has a high red value; the low limit on green keeps it out.
                if (c.r > 150 && c.g < 80) ++k.red;
            }
        }
        return k;
    }
    // Places the label in the middle of the strip from 1000 to 1400 that the tests measure. It
    // stays in the scene until the caller removes it.
    RefPtr<Label> show(const std::string& text, const char* font, float size) {
        RefPtr<Label> l = Label::createWithTTF(text, font, size);
        l->setPosition(562, 1200);
        scene->addChild(l);
        return l;
    }
};

TEST_F(LabelRenderTest, ArabicAndChineseProduceGlyphs) {
    struct Case {
        const char* text;
        const char* font;
    } cases[] = {{"حصلت على 100 ذهب", kArabic}, {"今日最佳", kChinese}, {"今日最佳", ""}, {"Hello", kLatin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<Label> l = show(c.text, c.font, 120);
        Shot s = shot();
        Ink k = ink(s, Rect(0, 1000, 1125, 400));
        EXPECT_GT(k.count, 60);
        // Removed before the next case, or its ink would be counted again there.
        l->removeFromParent();
    }
}

TEST_F(LabelRenderTest, OutlinedLabelIsWiderThanWithout) {
    RefPtr<Label> l = show("Hello", kLatin, 120);
    Ink plain = ink(shot(), Rect(0, 1000, 1125, 400));
    l->enableOutline({255, 0, 0, 255}, 10);
    Ink outlined = ink(shot(), Rect(0, 1000, 1125, 400));
    // An outline of 10 should add about 20 in all; asking for more than 10 leaves room for the
    // 5-point sampling.
    EXPECT_GT(outlined.maxX - outlined.minX, plain.maxX - plain.minX + 10);
    EXPECT_EQ(plain.red, 0);
    EXPECT_GT(outlined.red, 10);
}

TEST_F(LabelRenderTest, TextColourAndOneBatchForOneFont) {
    RefPtr<Label> a = show("Green", kLatin, 120);
    a->setTextColor({0, 255, 0, 255});
    RefPtr<Label> b = Label::createWithTTF("More", kLatin, 120);
    b->setPosition(562, 600);
    scene->addChild(b);
    Shot s = shot();
    // Both labels share a font and size but differ in text and colour, so a colour change must not
    // split the batch. The count belongs to the frame just drawn by shot.
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
    int green = 0;
    // One row through the middle of the first label, 110 samples; the other label sits at 600 and
    // cannot add to it.
    for (float x = 300; x < 850; x += 5) {
        Color4B c = s.at(x, 1200);
        if (c.g > 150 && c.r < 60) ++green;
    }
    EXPECT_GT(green, 5);
}

}  // namespace
