/*
 * Checks the life of a panel in three background styles: building, recolouring, opening, closing
 * and leaving the scene. The tests advance a clock by hand and simulate touches and the Back key,
 * then read scales, parents, listener counts and reference counts. A shown panel grows from scale
 * 0.1 to 1 in 0.15 s and shrinks back on removal, staying in the scene and catching touches until
 * the shrink ends. Back reaches a listening layer, which offers it to an open panel before acting
 * itself. Steps of 0.2 s outlast either animation.
 */
#include "ui/BasePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ColorThemeData.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "tests/game/ui/UiTestSupport.h"
#include "ui/ConfirmPanel.h"
#include "widgets/KtShaderNode.h"

namespace ht = engine::testing;
using uitest::PanelTest;
using uitest::TestPanel;

namespace {

const char* const kClick = "sounds/effect_button.wav";

// Pairs a style with the type name its background node must report.
struct StyleCase {
    int style;
    const char* type;
};

TEST_F(PanelTest, EachBackgroundStyleBuildsItsBackgroundAtTheWindowCentreAboveADimmer) {
    const engine::Size win = uitest::winSize();
    const engine::Size size = dialogSize();
    ColorThemeData* theme = ColorThemeData::getInstance();
    for (StyleCase c : {StyleCase{PANEL_BG_PLAIN, "Node"}, StyleCase{PANEL_BG_CORNER, "Scale9Sprite"},
                        StyleCase{PANEL_BG_GLOW, "KtShaderNode"}}) {
        SCOPED_TRACE(c.type);
        engine::RefPtr<TestPanel> panel = TestPanel::create(c.style, false, size);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->getTag(), PANEL_TAG);
        EXPECT_EQ(panel->getBgType(), c.style);
        ASSERT_EQ(panel->getChildrenCount(), 2u);
        // Children are drawn in order, so the dimmer must be child 0 to lie below the background
        // at child 1 and darken only what is behind the panel.
        auto* dim = dynamic_cast<engine::LayerColor*>(panel->getChildren()[0]);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->getColor(), engine::Color3B(0, 0, 0));
        EXPECT_EQ(dim->getOpacity(), 200);
        EXPECT_EQ(dim->getContentSize(), win);

        engine::Node* bg = panel->getBgNode();
        ASSERT_EQ(panel->getChildren()[1], bg);
        EXPECT_EQ(bg->getTypeName(), c.type);
        EXPECT_EQ(bg->getPosition(), engine::Vec2(win.width / 2, win.height / 2));
        EXPECT_EQ(bg->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        // The plain style ignores the requested dialog size and covers the whole window; the other
        // two take the size as given.
        EXPECT_EQ(bg->getContentSize(), c.style == PANEL_BG_PLAIN ? win : size);
        if (c.style == PANEL_BG_CORNER) {
            EXPECT_EQ(bg->getColor(), theme->getDarkColor().rgb());
        }
        if (c.style == PANEL_BG_GLOW) {
            auto* glow = dynamic_cast<KtShaderNode*>(bg);
            ASSERT_NE(glow, nullptr);
            EXPECT_EQ(glow->getFragmentFile(), "shaders/center_glow_bg.frag");
            // The theme holds channels as 0 to 255 while the shader node takes 0 to 1, so a
            // channel of 51 must arrive as 0.2.
            engine::Color4B main = theme->getMainColor();
            EXPECT_FLOAT_EQ(glow->getMainColor().r, main.r / 255.0f);
            EXPECT_FLOAT_EQ(glow->getMainColor().b, main.b / 255.0f);
        }
        EXPECT_EQ(panel->getCloseBtn(), nullptr);
    }
}

// A failed create gives an empty pointer instead of a half-built panel. Values on both sides of
// the valid styles are tried, and asking for a close button makes no difference.
TEST_F(PanelTest, AnUnknownBackgroundStyleYieldsNoPanel) {
    uitest::LogCapture log;
    EXPECT_FALSE(TestPanel::create(3, false, dialogSize()));
    EXPECT_FALSE(TestPanel::create(-1, true, dialogSize()));
    EXPECT_TRUE(log.contains("background style 3"));
}

TEST_F(PanelTest, TheThemeColourIsTakenAgainOnRequest) {
    ColorThemeData* theme = ColorThemeData::getInstance();
    engine::RefPtr<TestPanel> corner = TestPanel::create(PANEL_BG_CORNER, false, dialogSize());
    engine::RefPtr<TestPanel> glow = TestPanel::create(PANEL_BG_GLOW, false, dialogSize());
    engine::RefPtr<TestPanel> plain = TestPanel::create(PANEL_BG_PLAIN, false, dialogSize());
    theme->setThemeIndex(4);
    // The new theme alone must leave an existing panel as it was. This also proves that the two
    // dark colours differ; otherwise the equality after updateThemeColor would hold even if that
    // call did nothing.
    EXPECT_NE(corner->getBgNode()->getColor(), theme->getDarkColor().rgb());
    for (TestPanel* p : {corner.get(), glow.get(), plain.get()}) p->updateThemeColor();
    EXPECT_EQ(corner->getBgNode()->getColor(), theme->getDarkColor().rgb());
    auto* shader = static_cast<KtShaderNode*>(glow->getBgNode());
    ASSERT_NE(shader, nullptr);
    EXPECT_FLOAT_EQ(shader->getMainColor().r, theme->getMainColor().r / 255.0f);
    EXPECT_FLOAT_EQ(shader->getMainColor().g, theme->getMainColor().g / 255.0f);
    // A plain background has nothing to tint, so updating it must be harmless and leave the node
    // white.
    EXPECT_EQ(plain->getBgNode()->getColor(), engine::Color3B::WHITE);
}

TEST_F(PanelTest, OpeningGrowsTheBackgroundInAFifteenthOfASecondOnTopOfTheScene) {
    // Puts one layer in the scene first, so that the panel has something to open above. Layer and
    // panel together make the two children counted at the end.
    addLayer(false);
    engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_CORNER, false, dialogSize());
    panel->showPanel();
    EXPECT_EQ(panel->getParent(), scene.get());
    EXPECT_EQ(panel->getLocalZOrder(), 900);
    engine::Node* bg = panel->getBgNode();
    ASSERT_NE(bg, nullptr);
    // The small starting scale is set by showPanel itself, before any time passes, so the panel is
    // not seen at full size for a frame.
    EXPECT_FLOAT_EQ(bg->getScale(), 0.1f);
    ht::advance(0.075);
    // Half of the 0.15 s has passed: 0.1 + 0.9 * 0.5 = 0.55, so the growth is linear.
    EXPECT_NEAR(bg->getScale(), 0.55f, 0.01f);
    ht::advance(0.075);
    EXPECT_FLOAT_EQ(bg->getScale(), 1.0f);
    panel->showPanel();  // already shown: nothing
    EXPECT_EQ(scene->getChildrenCount(), 2u);
}

TEST_F(PanelTest, TheRemoveCallbackRunsAfterTheClosingAnimationWhileThePanelIsStillInTheScene) {
    engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_GLOW, false, dialogSize());
    panel->showPanel();
    ht::advance(0.2);
    std::vector<std::string> events;
    // The expectations inside the callback are checked at the moment it runs, which is the only
    // way to see that the panel has not yet left the scene by then.
    panel->setRemoveCallback([&] {
        events.push_back("callback");
        EXPECT_TRUE(uitest::inScene(panel.get()));
        EXPECT_EQ(panel->getTag(), PANEL_TAG);
    });
    panel->removePanel();
    panel->removePanel();  // a second close changes nothing
    EXPECT_TRUE(panel->isClosing());
    ht::advance(0.1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(uitest::inScene(panel.get()));
    // After 0.1 s of 0.15 s two thirds of the shrink is done: 1 - 0.9 * 2 / 3 = 0.4.
    EXPECT_NEAR(panel->getBgNode()->getScale(), 0.4f, 0.01f);
    // Brings the total to 0.16 s, just past the end of the shrink, so the callback and the removal
    // must both have happened.
    ht::advance(0.06);
    EXPECT_EQ(events, std::vector<std::string>{"callback"});
    EXPECT_FALSE(uitest::inScene(panel.get()));
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(panel->getReferenceCount(), 1u);  // only the test's hold is left
    // Extra time gives a callback wrongly queued by the second removePanel a chance to show up.
    ht::advance(0.5);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(PanelTest, AClosingDuringTheOpeningShrinksFromWhereItGot) {
    engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_CORNER, false, dialogSize());
    panel->showPanel();
    ht::advance(0.05);
    // About 0.4 by now, as a third of the opening has run: 0.1 + 0.9 / 3.
    float reached = panel->getBgNode()->getScale();
    panel->removePanel();
    ht::advance(1.0 / 30);
    // A shrink that jumped to full size first would stand near 0.8 here, well above the scale
    // reached, and fail.
    EXPECT_LT(panel->getBgNode()->getScale(), reached);
    ht::advance(0.15);
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(PanelTest, AClosedPanelIsDestroyedWithoutAnyOtherHold) {
    // Only the difference from this count matters, so panels alive for other reasons do not
    // disturb the test.
    const int before = TestPanel::alive();
    {
        engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_CORNER, true, dialogSize());
        panel->showPanel();
        // The inner block ends right after this, dropping the test's own hold while the closing
        // has not advanced at all.
        panel->removePanel();
    }
    EXPECT_EQ(TestPanel::alive(), before + 1);  // the scene holds it while it shrinks
    ht::advance(0.3);
    EXPECT_EQ(TestPanel::alive(), before);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A button of the layer beneath the panels, in the middle of the window.
struct Beneath {
    engine::RefPtr<engine::Menu> menu;
    engine::RefPtr<engine::MenuItemSprite> button;
    int presses = 0;
};

// Builds the button and hands its menu to the layer. The press handler keeps a reference to b, so
// b must stay in place for as long as the button can be pressed.
void addButtonBeneath(BaseLayer* layer, Beneath& b) {
    engine::RefPtr<engine::Sprite> normal = engine::Sprite::createWithSpriteFrameName("round_corner.png");
    engine::RefPtr<engine::Sprite> pressed = engine::Sprite::createWithSpriteFrameName("round_corner.png");
    b.button = engine::MenuItemSprite::create(normal.get(), pressed.get(), [&b](engine::Ref*) { ++b.presses; });
    b.menu = engine::Menu::create();
    b.menu->addItem(b.button.get());
    // The menu carries the window's centre and the button sits at the menu's origin, so the
    // button's world centre is the middle of the window.
    b.menu->setPosition(uitest::winSize().width / 2, uitest::winSize().height / 2);
    b.button->setPosition(0, 0);
    layer->addChild(b.menu.get());
}

TEST_F(PanelTest, ATouchUnderAnOpenPanelNeverReachesWhatLiesBeneath) {
    Beneath beneath;
    addButtonBeneath(addLayer(false), beneath);
    const engine::Vec2 at = uitest::worldCentre(beneath.button.get());
    uitest::tap(at);
    // Shows that the button works when uncovered. Without this, an unchanged count later could
    // simply mean that the taps missed it.
    ASSERT_EQ(beneath.presses, 1);

    engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_PLAIN, false, dialogSize());
    panel->showPanel();
    ht::advance(0.2);
    uitest::tap(at);
    // A point near the window's corner, away from the button, checks that the panel takes touches
    // there too without closing.
    uitest::tap({10, 10});
    EXPECT_EQ(beneath.presses, 1);
    EXPECT_FALSE(panel->isClosing());  // touch closing is off by default

    panel->removePanel();
    uitest::tap(at);  // still there while it shrinks
    EXPECT_EQ(beneath.presses, 1);
    ht::advance(0.2);
    uitest::tap(at);
    EXPECT_EQ(beneath.presses, 2);
    // Once out of the scene the panel must leave no listener behind, or it would go on swallowing
    // touches meant for the layer.
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher()->listenerCountForTarget(panel.get()), 0u);
}

TEST_F(PanelTest, WithTouchClosingOnATouchOutsideTheControlsClosesThePanel) {
    // Built without a close button, so the panel has no control that could claim the touch.
    engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_CORNER, false, dialogSize());
    panel->setTouchCloseEnable(true);
    panel->showPanel();
    ht::advance(0.2);
    ht::touchDown(20, 20);
    EXPECT_FALSE(panel->isClosing());  // the end of the touch closes, not its start
    ht::touchUp(20, 20);
    EXPECT_TRUE(panel->isClosing());
    ht::advance(0.2);
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(PanelTest, TheCloseButtonSitsInTheTopRightCornerAndClosesWithAClick) {
    const engine::Size size = dialogSize();
    engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_CORNER, true, size);
    ASSERT_TRUE(panel->getCloseBtn());
    engine::Node* menu = panel->getCloseBtn()->getParent();
    ASSERT_NE(dynamic_cast<engine::Menu*>(menu), nullptr);
    EXPECT_EQ(menu->getParent(), panel->getBgNode());
    // With the menu at the background's origin, the button's own position can be read directly in
    // background coordinates, as the next check does.
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(panel->getCloseBtn()->getPosition(), engine::Vec2(0.98f * size.width, 0.98f * size.height));

    bool removed = false;
    panel->setRemoveCallback([&] { removed = true; });
    panel->showPanel();
    ht::advance(0.2);
    // Taking the sounds also empties the record, so the later check sees only what the click
    // itself plays.
    ht::takePlayedSounds();
    uitest::tap(uitest::worldCentre(panel->getCloseBtn()));
    EXPECT_TRUE(panel->isClosing());
    EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
    ht::advance(0.2);
    EXPECT_TRUE(removed);
}

// The panel shown first goes first, even though the dialog was opened after it. One key press
// closes one panel, and the layer's own count stays at 0 until both are gone.
TEST_F(PanelTest, BackClosesTheEarliestPanelAndLeavesTheLaterOnes) {
    auto* screen = addLayer(true);
    engine::RefPtr<TestPanel> themePanel = TestPanel::create(PANEL_BG_GLOW, true, dialogSize());
    themePanel->showPanel();
    engine::RefPtr<ConfirmPanel> dialog = ConfirmPanel::create(dialogSize(), "str_ok", "str_cancel");
    dialog->showPanel();
    ht::advance(0.2);
    ht::takePlayedSounds();

    ht::keyBack();
    EXPECT_TRUE(themePanel->isClosing());
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
    ht::advance(0.2);
    EXPECT_EQ(themePanel->getParent(), nullptr);
    EXPECT_TRUE(uitest::inScene(dialog.get()));

    ht::keyBack();
    EXPECT_TRUE(dialog->isClosing());
    ht::advance(0.2);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(screen->backs, 0);

    ht::keyBack();  // no panel left: the layer's own Back
    EXPECT_EQ(screen->backs, 1);
}

// The second Back comes 0.05 s into the 0.15 s shrink. The closing panel still takes the key, so
// the layer does not act on it, but there is no second click sound and the remove callback runs
// once.
TEST_F(PanelTest, BackWhileThePanelShrinksFindsItAgainAndDoesNothingMore) {
    auto* screen = addLayer(true);
    engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_CORNER, false, dialogSize());
    int removed = 0;
    panel->setRemoveCallback([&] { ++removed; });
    panel->showPanel();
    ht::advance(0.2);
    ht::keyBack();
    ht::advance(0.05);
    ht::takePlayedSounds();
    ht::keyBack();
    EXPECT_TRUE(ht::takePlayedSounds().empty());
    ht::advance(0.2);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(screen->backs, 0);
}

// The tag alone does not make a node a panel. A plain node carrying it is reported in the log, and
// the key falls through to the layer's own handling.
TEST_F(PanelTest, ANodeWithThePanelTagThatTakesNoBackKeyIsPassedOver) {
    auto* screen = addLayer(true);
    engine::RefPtr<engine::Node> impostor = engine::Node::create();
    impostor->setTag(PANEL_TAG);
    scene->addChild(impostor.get(), 900);
    uitest::LogCapture log;
    ht::keyBack();
    EXPECT_EQ(screen->backs, 1);
    EXPECT_TRUE(log.contains("panel tag"));
}

// The layer's listen flag before and after it enters the scene, with the number of Back presses it
// should then count.
struct ListenCase {
    const char* name;
    bool listenAtEntry;
    bool listenAfterEntry;
    int expectedBacks;
};

// The flag is read once, on entering the scene, and the listener is registered then or not at all.
// Changing it later has no effect until the layer leaves, which is why the last two cases follow
// the entry value.
TEST_F(PanelTest, OnlyALayerThatListensAsItEntersTheSceneHearsBack) {
    const ListenCase cases[] = {
        {"listens", true, true, 1},
        {"never listens", false, false, 0},
        {"switched on too late", false, true, 0},
        {"switched off too late", true, false, 1},
    };
    for (const ListenCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<uitest::CountingLayer> l = uitest::CountingLayer::create(c.listenAtEntry);
        scene->addChild(l.get());
        EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher()->listenerCountForTarget(l.get()),
                  c.listenAtEntry ? 1u : 0u);
        l->setListen(c.listenAfterEntry);
        ht::keyBack();
        EXPECT_EQ(l->backs, c.expectedBacks);
        // Leaving the scene drops the listener, which also keeps this layer from hearing the key
        // in the next case.
        l->removeFromParent();
        ht::keyBack();  // out of the scene: deaf
        EXPECT_EQ(l->backs, c.expectedBacks);
        EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher()->listenerCountForTarget(l.get()), 0u);
    }
}

// An open panel does not react to Back by itself; it depends on a listening layer to pass the key
// on. With none in the scene, the panel stays open.
TEST_F(PanelTest, ALayerThatDoesNotListenLeavesOpenPanelsAloneOnBack) {
    auto* screen = addLayer(false);
    engine::RefPtr<TestPanel> panel = TestPanel::create(PANEL_BG_GLOW, false, dialogSize());
    panel->showPanel();
    ht::advance(0.2);
    ht::keyBack();
    ht::advance(0.2);
    EXPECT_FALSE(panel->isClosing());
    EXPECT_TRUE(uitest::inScene(panel.get()));
    EXPECT_EQ(screen->backs, 0);
}

}  // namespace
