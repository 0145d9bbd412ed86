#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ColorThemeData.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/LayerColor.h"
#include "tests/game/ui/UiTestSupport.h"
#include "ui/ConfirmPanel.h"
#include "ui/CurrencyNode.h"

namespace ht = engine::testing;

namespace {

class PanelPictureTest : public uitest::PanelTest {
protected:
    void SetUp() override { startScene(true); }
    // The colour drawn at a window point.
    engine::Color3B at(float x, float y) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        engine::Director::getInstance()->drawScene();
        if (!engine::FrameRenderer::readPixels(px, w, h)) return {};
        engine::Size win = ht::windowSize();
        int ix = static_cast<int>(x * w / win.width), iy = h - 1 - static_cast<int>(y * h / win.height);
        const uint8_t* p = &px[(static_cast<size_t>(iy) * w + ix) * 4];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(PanelPictureTest, AConfirmationDialogOverALayerWithAGoldDisplay) {
    const engine::Size win = uitest::winSize();
    addLayer(true);
    engine::RefPtr<engine::LayerColor> backdrop = engine::LayerColor::create({230, 230, 230, 255});
    layer->addChild(backdrop.get());
    engine::RefPtr<CurrencyNode> gold = CurrencyNode::create({330, 100}, "icon_coin.png", CURRENCY_LEFT);
    ASSERT_TRUE(gold);
    gold->setPosition(60, win.height - 120);
    gold->setCurrencyNum(600, 5);
    layer->addChild(gold.get());
    engine::RefPtr<CurrencyNode> centred = CurrencyNode::create({330, 100}, "icon_coin.png", CURRENCY_CENTER);
    centred->setPosition(win.width - 390, win.height - 120);
    centred->setCurrencyNum(123456789, 5);
    layer->addChild(centred.get());

    ht::advance(0.1);
    ASSERT_TRUE(ht::screenshot(std::string(VANTOR_TEST_BINARY_DIR) + "/currency_nodes.png"));
    // The left box: its fill right of the icon, before the number, darkens the light backdrop (the
    // frame is translucent), and the coin is golden.
    engine::Color3B box = at(60 + 0.1f * 84 + 100, win.height - 120);
    EXPECT_LT(box.r, 150);
    engine::Color3B coin = at(60 + 0.1f * 84 + 30, win.height - 120);
    EXPECT_GT(coin.r, 200);
    EXPECT_LT(coin.b, 120);

    engine::RefPtr<ConfirmPanel> dialog =
        ConfirmPanel::create({0.8f * win.width, 0.5f * win.width}, "str_ok", "str_cancel");
    ASSERT_TRUE(dialog);
    dialog->setMessage("Spend 100 gold to use the hammer?");
    dialog->showPanel();
    ht::advance(0.3);

    std::string shot = std::string(VANTOR_TEST_BINARY_DIR) + "/confirm_panel.png";
    ASSERT_TRUE(ht::screenshot(shot));
    // Beneath the dimmer the light backdrop turns dark grey: 230 * 55 / 255.
    engine::Color3B dimmed = at(30, 30);
    EXPECT_NEAR(dimmed.r, 50, 3);
    // Inside the dialog, between the message and the buttons: the theme's dark colour.
    engine::Color3B dark = ColorThemeData::getInstance()->getDarkColor().rgb();
    engine::Color3B inside = at(win.width * 0.15f, win.height / 2);
    EXPECT_NEAR(inside.r, dark.r, 3);
    EXPECT_NEAR(inside.g, dark.g, 3);
    EXPECT_NEAR(inside.b, dark.b, 3);
    // The confirm button is white.
    engine::Vec2 button = uitest::worldCentre(dialog->getConfirmBtn());
    engine::Color3B white = at(button.x - 0.1f * win.width, button.y);
    EXPECT_GT(std::min({white.r, white.g, white.b}), 240);
}

TEST_F(PanelPictureTest, AGlowPanelWithItsCloseButtonInTheCorner) {
    const engine::Size win = uitest::winSize();
    engine::RefPtr<uitest::TestPanel> panel =
        uitest::TestPanel::create(PANEL_BG_GLOW, true, {0.9f * win.width, 0.7f * win.height});
    ASSERT_TRUE(panel);
    panel->showPanel();
    ht::advance(0.3);
    ASSERT_TRUE(ht::screenshot(std::string(VANTOR_TEST_BINARY_DIR) + "/glow_panel.png"));
    // The centre glows in the theme's blue, brighter than near the panel's edge; the close button's
    // white ring stands over the top right corner.
    engine::Color3B centre = at(win.width / 2, win.height / 2);
    EXPECT_GT(centre.b, centre.r + 100);
    engine::Color3B edge = at(0.08f * win.width, win.height / 2);
    EXPECT_GT(centre.b, edge.b);
    EXPECT_GT(edge.b, 60);
    engine::MenuItemSprite* closeBtn = panel->getCloseBtn();
    ASSERT_NE(closeBtn, nullptr);
    engine::Vec2 close = uitest::worldCentre(closeBtn);
    EXPECT_NEAR(close.x, 0.05f * win.width + 0.98f * 0.9f * win.width, 1.0f);
    EXPECT_NEAR(close.y, 0.15f * win.height + 0.98f * 0.7f * win.height, 1.0f);
    engine::Color3B ring = at(close.x - 0.4f * closeBtn->getContentSize().width, close.y);
    EXPECT_GT(std::min({ring.r, ring.g, ring.b}), 220);
}

}  // namespace
