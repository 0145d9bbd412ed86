/*
 * Checks how KtLabelUtils picks a label's font, size, colour, alignment and outline, and what it
 * returns when the font file is missing. Font choice depends on the device language, which is set
 * when the test engine starts. The font tests therefore start and stop the engine themselves,
 * while the others share a fixture that runs it in English.
 */
#include "widgets/KtLabelUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/testing/Headless.h"
#include "support/LogCapture.h"

namespace {

// Each call needs a matching engine::testing::stop() before the next start.
void startIn(const std::string& language) {
    engine::testing::HeadlessOptions options;
    options.language = language;
    engine::testing::start(options);
}

TEST(KtLabelUtilsFont, DefaultFontFollowsTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* font;
    };
    // A language without a table of its own reads English, so it gets the English font.
    const Case cases[] = {
        {"en", "fonts/font_dosis.ttf"}, {"zh", "fonts/font_fzcyt.ttf"}, {"sp", "fonts/arial.ttf"},
        {"ar", "fonts/arial.ttf"},      {"fr", "fonts/font_dosis.ttf"}, {"zh_CN", "fonts/font_fzcyt.ttf"},
        {"es-ES", "fonts/arial.ttf"},   {"ar_EG", "fonts/arial.ttf"},   {"de-DE", "fonts/font_dosis.ttf"},
    };
    // The engine restarts for each language. Region suffixes do not change the font: zh_CN gets
    // the one for zh, and es-ES the one listed for sp.
    for (const Case& c : cases) {
        startIn(c.language);
        EXPECT_EQ(KtLabelUtils::getDefaultFontFile(), c.font) << c.language;
        engine::RefPtr<engine::Label> label = KtLabelUtils::createLabel("Play");
        ASSERT_TRUE(label) << c.language;
        // Searches for the name within the label's font path, so a path with a directory in front
        // of it passes too.
        EXPECT_NE(label->getFontFile().find(c.font), std::string::npos) << c.language << " " << label->getFontFile();
        engine::testing::stop();
    }
}

TEST(KtLabelUtilsFont, AnExplicitFontIsKeptInEveryLanguage) {
    // The tile numbers use one font whatever the language.
    startIn("zh");
    // In Chinese the default would be fonts/font_fzcyt.ttf, so finding font_dosis.ttf proves that
    // the argument wins over the language.
    engine::RefPtr<engine::Label> label =
        KtLabelUtils::createLabelWithFontSizeAndColor("8192", 44, engine::Color4B::WHITE, "fonts/font_dosis.ttf");
    ASSERT_TRUE(label);
    EXPECT_NE(label->getFontFile().find("fonts/font_dosis.ttf"), std::string::npos);
    engine::testing::stop();
}

// Fixes the language to English, so the default font is the same in each of these tests.
class KtLabelUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { startIn("en"); }
    void TearDown() override { engine::testing::stop(); }
};

TEST_F(KtLabelUtilsTest, ShortFormsDefaultToSize32InWhite) {
    engine::RefPtr<engine::Label> plain = KtLabelUtils::createLabel("Gold");
    engine::RefPtr<engine::Label> sized = KtLabelUtils::createLabelWithFontSize("Gold", 60);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(sized);
    EXPECT_FLOAT_EQ(plain->getFontSize(), 32.0f);
    EXPECT_FLOAT_EQ(sized->getFontSize(), 60.0f);
    EXPECT_EQ(plain->getTextColor(), engine::Color4B::WHITE);
    EXPECT_EQ(sized->getTextColor(), engine::Color4B::WHITE);
    EXPECT_EQ(plain->getString(), "Gold");
}

TEST_F(KtLabelUtilsTest, LabelHasFreeSizeAndLeftTopAlignment) {
    // An alpha of 128 shows that transparency is carried over along with the colour.
    const engine::Color4B red(200, 10, 20, 128);
    engine::RefPtr<engine::Label> label = KtLabelUtils::createLabelWithFontSizeAndColor("Score", 40, red);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getTextColor(), red);
    // Zero width and height mean no fixed box; the label takes its size from the text, hence the
    // positive content width below.
    EXPECT_EQ(label->getDimensions().width, 0.0f);
    EXPECT_EQ(label->getDimensions().height, 0.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_GT(label->getContentSize().width, 0.0f);
}

TEST_F(KtLabelUtilsTest, OutlineOnlyForAPositiveWidth) {
    struct Case {
        int width;
        int expected;
    };
    // Zero and negative widths both end up as no outline: -3 gives 0, not -3 or 3.
    const Case cases[] = {{4, 4}, {1, 1}, {0, 0}, {-3, 0}};
    for (const Case& c : cases) {
        engine::RefPtr<engine::Label> label = KtLabelUtils::createLabelWithSizeColorAndOutline(
            "Combo x2", 80, engine::Color4B::WHITE, c.width, engine::Color4B::BLACK);
        ASSERT_TRUE(label) << c.width;
        EXPECT_EQ(label->getOutlineSize(), c.expected) << c.width;
        EXPECT_FLOAT_EQ(label->getFontSize(), 80.0f);
    }
}

TEST_F(KtLabelUtilsTest, MissingFontFileGivesNoLabelAndALogLine) {
    // Has to exist before the call, so that the line logged during it is captured.
    LogCapture log;
    // The failure comes back as an empty pointer, so callers can test the label before using it.
    EXPECT_FALSE(KtLabelUtils::createLabelWithFontSize("Hi", 30, "fonts/no_such_font.ttf"));
    EXPECT_TRUE(log.contains("fonts/no_such_font.ttf"));
}

}  // namespace
