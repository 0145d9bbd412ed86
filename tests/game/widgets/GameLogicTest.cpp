#include "widgets/GameLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Device.h"

namespace {

// The device's high-contrast setting for one test, off again after it.
class HighContrast {
public:
    explicit HighContrast(bool on) { engine::Device::setHighContrast(on); }
    ~HighContrast() { engine::Device::setHighContrast(false); }
};

// The level colour written out from its definition: hue = fraction of (level x 0.618033988749895 +
// 0.244) of the circle, HSV (hue, 0.698, 0.778) in six 60-degree sectors, each channel x 255 truncated.
engine::Color4B formula(int level) {
    const double t = level * 0.618033988749895 + 0.244;
    const double h = (t - std::floor(t)) * 360.0, s = 0.698, v = 0.778;
    const int sector = static_cast<int>(std::floor(h / 60.0)) % 6;
    const double f = h / 60.0 - std::floor(h / 60.0);
    const double p = v * (1 - s), q = v * (1 - s * f), u = v * (1 - s * (1 - f));
    const double rgb[6][3] = {{v, u, p}, {q, v, p}, {p, v, u}, {p, q, v}, {u, p, v}, {v, p, q}};
    const auto channel = [](double c) { return static_cast<uint8_t>(c * 255.0); };
    return {channel(rgb[sector][0]), channel(rgb[sector][1]), channel(rgb[sector][2]), 255};
}

std::string show(const engine::Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

TEST(GameLogicBlockColor, EveryLevelHasTheFormulasColourByDefault) {
    HighContrast off(false);
    // The worked examples.
    const struct {
        int level;
        engine::Color4B color;
    } examples[] = {
        {1, {198, 59, 174, 255}}, {2, {59, 198, 181, 255}}, {3, {198, 141, 59, 255}}, {10, {59, 198, 135, 255}}};
    for (const auto& e : examples) {
        engine::Color4B out(0, 0, 0, 0);
        GameLogic::getBlockColor(e.level, &out);
        EXPECT_EQ(out, e.color) << "level " << e.level << ": " << show(out);
        EXPECT_EQ(formula(e.level), e.color) << "the test's own formula, level " << e.level;
    }
    for (int level = 1; level <= 110; ++level) {
        engine::Color4B out(0, 0, 0, 0);
        GameLogic::getBlockColor(level, &out);
        EXPECT_EQ(out, formula(level)) << "level " << level << ": " << show(out) << " for " << show(formula(level));
        EXPECT_EQ(GameLogic::formulaBlockColor(level), formula(level)) << "level " << level;
    }
}

TEST(GameLogicBlockColor, HighContrastDarkensOnlyTheFacesTooLightForWhiteDigits) {
    struct Case {
        int level;
        engine::Color4B color;
    };
    // Dark enough hues keep the value 0.778 (level 1 is 198, 59, 174); light ones (greens, cyans,
    // yellows: level 2 would be 59, 198, 181) are darkened, hue kept, until white reads on them.
    const Case cases[] = {
        {0, {108, 160, 48, 255}},   {1, {198, 59, 174, 255}},   {2, {49, 162, 149, 255}}, {3, {190, 136, 57, 255}},
        {4, {101, 59, 198, 255}},   {10, {50, 165, 113, 255}},  {13, {87, 164, 49, 255}}, {17, {129, 59, 198, 255}},
        {109, {59, 107, 198, 255}}, {110, {118, 159, 48, 255}},
    };
    // Asked for in both looks, in turn, so that neither look's remembered colours leak into the other.
    for (bool first : {true, false}) {
        {
            HighContrast on(true);
            for (const Case& c : cases) {
                engine::Color4B out(0, 0, 0, 0);
                GameLogic::getBlockColor(c.level, &out);
                EXPECT_EQ(out, c.color) << "level " << c.level << ": " << show(out);
            }
        }
        if (!first) continue;
        HighContrast off(false);
        engine::Color4B out;
        GameLogic::getBlockColor(2, &out);
        EXPECT_EQ(out, engine::Color4B(59, 198, 181, 255));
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
