/*
 * Draws buttons, a sound toggle, toasts, fireworks and flying coins together in one offscreen
 * scene, saves the frame as a picture and checks the colour at a few points. The widgets are
 * placed by hand and the effects started before the clock is advanced, so the frame catches them
 * all part way. The sample points are worked out from those positions, so a widget that is moved
 * or resized needs its sample moved too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "game/widgets/WidgetTestSupport.h"
#include "tests/support/FrameChecks.h"
#include "widgets/GameLogic.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/KtToastManager.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

class WidgetScreenshotTest : public ::testing::Test {
protected:
    // The second argument turns drawing on; the shared WidgetTest fixture leaves it off, which is
    // why it is not used here.
    void SetUp() override { widgettest::startWithAtlases("en", true); }
    void TearDown() override { engine::testing::stop(); }

    // The colour drawn at a design point.
    static Color3B at(float x, float y) { return drawnColourAt(x, y); }
};

TEST_F(WidgetScreenshotTest, ButtonsAToastAndFireworksDrawOverTheScene) {
    engine::Node* scene = engine::testing::currentScene();
    const Color4B background(40, 48, 72, 255);
    // At -10 the background lies beneath whatever is added at the default order.
    scene->addChild(engine::LayerColor::create(background).get(), -10);

    engine::RefPtr<engine::MenuItemSprite> start = GameLogic::createNormalBtn("Start", engine::Size(600, 160), 64);
    engine::RefPtr<engine::MenuItemSprite> watch =
        GameLogic::createNormalBtnWithIcon("icon_ad.png", "Free 100", engine::Size(600, 160), 56, true);
    engine::RefPtr<engine::MenuItemSprite> home = GameLogic::createIconBtn("icon_home.png", "str_cancel");
    engine::RefPtr<engine::MenuItemToggle> sound =
        GameLogic::createSoundBtn("Sound On", "Sound Off", "sound_on.png", "sound_off.png");
    engine::RefPtr<engine::MenuItemSprite> buy = GameLogic::createScale9BtnWithLabel(
        "round_corner.png", engine::Size(260, 110), Color3B(255, 190, 40), Color3B::GRAY, "Buy", 48, Color4B::WHITE);
    engine::RefPtr<engine::MenuItemSprite> wheel =
        KtButtonUtils::createIconFlashBtnWithLabel("btn_wheel.png", "icon_star.png", "icon_coin.png", "Spin", 40,
                                                   Color4B::WHITE, 3, Color4B::BLACK, Vec2(0.5f, -0.1f));
    // Checked before the menu takes the raw pointers and the positions are set through them.
    ASSERT_TRUE(start && watch && home && sound && buy && wheel);
    engine::RefPtr<engine::Menu> menu =
        engine::Menu::createWithItems({start.get(), watch.get(), home.get(), sound.get(), buy.get(), wheel.get()});
    // With the menu at the origin, the items' positions are also scene points, which the samples
    // below rely on.
    menu->setPosition(Vec2::ZERO);
    start->setPosition(562, 2050);
    watch->setPosition(562, 1840);
    home->setPosition(250, 1600);
    sound->setPosition(562, 1600);
    buy->setPosition(875, 1600);
    wheel->setPosition(250, 1300);
    scene->addChild(menu.get());
    buy->setEnabled(false);

    GameLogic::showFullSceneFireworks();
    KtToastManager::showToast("Not enough gold", 4.0f);
    KtToastManager::showToast("Watch a short video to get 100 gold coins and keep on merging", Vec2(562, 700), 4.0f);
    GameLogic::showFlyCoins(1.0f, Vec2(200, 300), Vec2(950, 2300));
    // Well inside the toasts' 4 seconds, so both are still up when the frame is taken.
    engine::testing::advance(0.6);

    const std::string shot = std::string(VANTOR_TEST_BINARY_DIR) + "/widgets_and_effects.png";
    ASSERT_TRUE(engine::testing::screenshot(shot));

    // The rounded button's white face, left of its caption.
    const Color3B face = at(562 - 250, 2050);
    // A button 600 wide centred on 562 starts at 262, so the sample at x = 312 is 50 points inside
    // it.
    EXPECT_GT(face.r, 240);
    EXPECT_GT(face.g, 240);
    EXPECT_GT(face.b, 240);
    // The toast's box: black around its text, at its left edge inside the 1.2 margin.
    const Color3B box = at(562 - 5, 1219 + 30);
    // One bound for all three channels: (9, 9, 9) adds up to 27 and passes, (10, 10, 10) makes 30
    // and fails.
    EXPECT_LT(box.r + box.g + box.b, 30) << int(box.r) << "," << int(box.g) << "," << int(box.b);
    // The disabled buy button is drawn grey, not in its orange tint.
    const Color3B grey = at(875 - 100, 1600 - 40);
    // The orange tint has red 255 and blue 40, so either channel alone would tell an enabled
    // button from the grey one.
    EXPECT_NEAR(grey.r, 166, 6);
    EXPECT_NEAR(grey.b, 166, 6);
    // Somewhere away from everything the scene's own background shows.
    const Color3B plain = at(1000, 150);
    // Red is 40 and blue 72, far enough apart that swapped channels would fail as well.
    EXPECT_NEAR(plain.r, background.r, 4);
    EXPECT_NEAR(plain.b, background.b, 4);
}

}  // namespace
