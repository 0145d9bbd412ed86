#include "widgets/GameLogic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GameLogicBlockColor, LevelsGetTheirColours) {
    struct Case {
        int level;
        engine::Color4B color;
    };
    // Dark enough hues keep the value 0.778 (level 1 is 198, 59, 174); light ones (greens, cyans,
    // yellows: level 2 would be 59, 198, 181) are darkened, hue kept, until white reads on them.
    const Case cases[] = {
        {0, {108, 160, 48, 255}},   {1, {198, 59, 174, 255}},  {2, {49, 162, 149, 255}},
        {3, {190, 136, 57, 255}},   {4, {101, 59, 198, 255}},  {10, {50, 165, 113, 255}},
        {13, {87, 164, 49, 255}},   {17, {129, 59, 198, 255}}, {109, {59, 107, 198, 255}},
        {110, {118, 159, 48, 255}},
    };
    for (const Case& c : cases) {
        engine::Color4B out(0, 0, 0, 0);
        GameLogic::getBlockColor(c.level, &out);
        EXPECT_EQ(out, c.color) << "level " << c.level << ": " << int(out.r) << "," << int(out.g) << ","
                                << int(out.b) << "," << int(out.a);
    }
}

TEST(GameLogicBlockColor, SuccessiveLevelsAreAGoldenAngleApart) {
    for (int level = 1; level < 40; ++level) {
        engine::Color4B a, b;
        GameLogic::getBlockColor(level, &a);
        GameLogic::getBlockColor(level + 1, &b);
        const double hueA = engine::rgbToHsv({a.r / 255.0, a.g / 255.0, a.b / 255.0}).h;
        const double hueB = engine::rgbToHsv({b.r / 255.0, b.g / 255.0, b.b / 255.0}).h;
        const double step = std::fmod(hueB - hueA + 720.0, 360.0);
        // 0.618... of a turn, give or take the 8-bit rounding of the channels.
        EXPECT_NEAR(step, 222.5, 1.5) << "level " << level;
    }
}

TEST(GameLogicBlockColor, NullOutputIsLeftAlone) {
    GameLogic::getBlockColor(5, nullptr);  // must not crash
    engine::Color4B out;
    GameLogic::getBlockColor(5, &out);
    EXPECT_EQ(out.a, 255);
}

}  // namespace
