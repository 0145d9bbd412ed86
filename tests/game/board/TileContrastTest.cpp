// With the device's high-contrast setting on, every tile's number must be legible: white digits on
// the tile's face reach at least 3:1, the usual least contrast for large text, at every level a
// tile can show and under every colour theme (the custom colour included), whether the face is
// drawn by the tile shader or the sprite; and so do the digits of the menu's record tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

#include "BoardLookSupport.h"
#include "app/MenuScene.h"
#include "board/ColorBlock.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/Sprite.h"
#include "host/DesktopHost.h"
#include "menu/MenuLayer.h"
#include "widgets/GameLogic.h"

namespace {

constexpr double kLeast = 3.0;

class TileContrastTest : public BoardLookFixture {
protected:
    void SetUp() override {
        BoardLookFixture::SetUp();
        ASSERT_TRUE(DesktopHost::configure("high_contrast", "1"));
    }
    void TearDown() override {
        DesktopHost::reset();
        BoardLookFixture::TearDown();
    }
};

// The colour that draws a tile's number (or, from level 110 on, its infinity sign).
engine::Color3B digitColour(const ColorBlock* tile) {
    if (tile->getBlockLevel() >= ColorBlock::kInfinityLevel) return tile->getInfinityIcon()->getColor();
    return tile->getNumLabel()->getTextColor().rgb();
}

TEST_F(TileContrastTest, DigitsStandOutFromEveryFaceInEveryTheme) {
    ColorThemeData* themes = ColorThemeData::getInstance();
    struct Theme {
        const char* name;
        int index;  // -1: a custom colour
        engine::Color4B custom;
    };
    std::vector<Theme> all;
    for (int i = 0; i < 9; ++i) all.push_back({"built-in", i, {}});
    all.push_back({"custom", -1, {240, 240, 90, 255}});
    double worst = 21;
    for (const Theme& theme : all) {
        if (theme.index >= 0) {
            themes->setThemeIndex(theme.index);
        } else {
            themes->setMainColor(theme.custom.r, theme.custom.g, theme.custom.b, theme.custom.a);
        }
        for (int level = 1; level <= ColorBlock::kInfinityLevel; ++level) {
            for (bool shader : {true, false}) {
                engine::RefPtr<ColorBlock> tile = ColorBlock::create(level, 100.0f, shader);
                ASSERT_TRUE(tile);
                const double ratio = engine::contrastRatio(digitColour(tile.get()), tile->getBlockColor().rgb());
                worst = std::min(worst, ratio);
                EXPECT_GE(ratio, kLeast) << theme.name << " theme " << theme.index << ", level " << level
                                         << (shader ? " (shader face)" : " (sprite face)");
            }
        }
    }
    std::printf("least contrast of the digits over levels 1-110 and all themes: %.2f:1\n", worst);
}

// Darkening keeps what tells the levels apart: the hue of every level is the one the golden-ratio
// rule gives, only its value (brightness) may be lower.
TEST_F(TileContrastTest, DarkenedFacesKeepTheirHue) {
    for (int level = 1; level <= ColorBlock::kInfinityLevel; ++level) {
        engine::Color4B c;
        GameLogic::getBlockColor(level, &c);
        const engine::HSV hsv = engine::rgbToHsv({c.r / 255.0, c.g / 255.0, c.b / 255.0});
        const double t = level * 0.618033988749895 + 0.244;
        const double hue = (t - std::floor(t)) * 360.0;
        const double d = std::fabs(std::fmod(hsv.h - hue + 540.0, 360.0) - 180.0);
        EXPECT_LT(d, 2.0) << "level " << level;
        EXPECT_NEAR(hsv.s, GameLogic::BLOCK_SATURATION, 0.03) << "level " << level;
        EXPECT_LE(hsv.v, GameLogic::BLOCK_VALUE + 0.005) << "level " << level;
    }
}

// On screen, with the shader's shading: the face around the digits of the lightest-hued levels
// still leaves white at 3:1.
TEST(TileContrastRendered, TheDrawnFaceBesideTheDigitsKeepsTheContrast) {
    engine::testing::HeadlessOptions options;
    options.render = true;
    engine::testing::start(options);
    ASSERT_TRUE(DesktopHost::configure("high_contrast", "1"));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
    const float side = 300;
    for (int level : {2, 8, 10, 50, 60, 70}) {
        SCOPED_TRACE(level);
        engine::RefPtr<ColorBlock> tile = ColorBlock::create(level, side, true);
        ASSERT_TRUE(tile);
        const engine::Vec2 centre(562, 1200);
        tile->setPosition(centre);
        engine::testing::currentScene()->addChild(tile.get());
        engine::Director::getInstance()->drawScene();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(engine::FrameRenderer::readPixels(px, w, h));
        const engine::Size win = engine::testing::windowSize();
        // Left of the number, level with its top, middle and foot.
        for (float dy : {0.18f, 0.0f, -0.18f}) {
            const engine::Vec2 p = centre + engine::Vec2(-0.4f * side, dy * side);
            const int ix = static_cast<int>(p.x * w / win.width);
            const int iy = h - 1 - static_cast<int>(p.y * h / win.height);
            const uint8_t* c = &px[(static_cast<size_t>(iy) * w + ix) * 4];
            const engine::Color3B face(c[0], c[1], c[2]);
            EXPECT_GE(engine::contrastRatio(face, engine::Color3B::WHITE), kLeast)
                << int(face.r) << "," << int(face.g) << "," << int(face.b) << " at dy " << dy;
        }
        tile->removeFromParent();
    }
    DesktopHost::reset();
    engine::testing::stop();
}

// The menu's record tiles are tiles too: their number against their tinted face, for every level.
TEST_F(TileContrastTest, TheMenuRecordTileReadsAtEveryLevel) {
    engine::testing::stop();
    startEngine(false);
    ASSERT_TRUE(DesktopHost::configure("high_contrast", "1"));
    engine::RefPtr<MenuScene> menu = MenuScene::create();
    engine::testing::runScene(menu.get());
    MenuLayer* layer = nullptr;
    for (engine::Node* child : menu->getChildren())
        if (auto* m = dynamic_cast<MenuLayer*>(child)) layer = m;
    ASSERT_NE(layer, nullptr);
    for (int level = 1; level < ColorBlock::kInfinityLevel; ++level) {
        GameData::getInstance()->recordLevelData(level, 0, true);
        const engine::Color3B face = layer->getRecordBlock(MenuLayer::PAGE_ALL_TIME)->getColor();
        const engine::Color3B digits = layer->getRecordLabel(MenuLayer::PAGE_ALL_TIME)->getTextColor().rgb();
        EXPECT_GE(engine::contrastRatio(face, digits), kLeast) << "level " << level;
    }
}

}  // namespace
