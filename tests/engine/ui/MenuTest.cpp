/*
 * Drives a menu with simulated touches in an engine started without a screen, and checks which
 * picture shows, which callback fires and which touches go on to others. The fixture puts one 200
 * by 100 button into a menu and the menu into the running scene, then counts activations in taps
 * and passed-on touches in belowHeard. A test touches scene points and reads the counters and item
 * states afterwards. Tests that need other items add them to the same menu, and the alignment test
 * empties it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/testing/Headless.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"

namespace ht = engine::testing;
using namespace engine;

namespace {

// A bare node with nothing but a size is enough to stand for a picture: the tests ask about
// visibility and hit areas, not pixels.
RefPtr<Node> picture(float w, float h) {
    auto n = Node::create();
    n->setContentSize({w, h});
    return n;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ht::start();
        menu = Menu::create();
        // With the menu at the origin, item positions equal scene coordinates, so the tests can
        // use them directly as touch points.
        menu->setPosition(0, 0);
        normal = picture(200, 100);
        pressed = picture(200, 100);
        disabled = picture(200, 100);
        button = MenuItemSprite::create(normal, pressed, disabled, [this](Ref* sender) {
            EXPECT_EQ(sender, button.get());
            ++taps;
        });
        button->setPosition(300, 500);  // covers x 200..400, y 450..550
        menu->addChild(button);
        ht::currentScene()->addChild(menu);
    }
    void TearDown() override {
        // The fixture drops its own references before the engine stops, so that it keeps no node
        // alive past that point.
        menu.reset();
        button.reset();
        normal = pressed = disabled = nullptr;
        ht::stop();
    }
    void tap(float x, float y) {
        ht::touchDown(x, y);
        ht::touchUp(x, y);
    }
    // A listener under the menu that hears whatever the menu lets through.
    void listenBelow() {
        auto l = EventListenerTouchOneByOne::create();
        // Returning false means the listener counts the touch without claiming it, so it hears no
        // moves or release, and belowHeard rises by one per touch that gets here.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++belowHeard;
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    }

    RefPtr<Menu> menu;
    RefPtr<MenuItemSprite> button;
    RefPtr<Node> normal, pressed, disabled;
    int taps = 0;
    int belowHeard = 0;
};

// The move to (390, 540) stays within the button's x 200..400 and y 450..550, so the pressed
// picture must remain. The action waits for the release: taps is still 0 after the touch down.
TEST_F(MenuTest, PressedLookWhileHeldAndActionOnReleaseInside) {
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    ht::touchDown(300, 500);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_EQ(taps, 0);
    ht::touchMove(390, 540);
    EXPECT_TRUE(pressed->isVisible());
    ht::touchUp(390, 540);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
}

TEST_F(MenuTest, OnlyAReleaseOnTheItemActivatesIt) {
    struct Case {
        // The first point is the touch down and the last the release; the points between are
        // moves. A path of two points has no move at all.
        std::vector<Vec2> path;  // down, moves..., up
        int taps;
        const char* what;
    } cases[] = {
        {{{300, 500}, {300, 500}}, 1, "tap"},
        {{{300, 500}, {600, 500}, {600, 500}}, 0, "slide off and lift outside"},
        {{{300, 500}, {600, 500}, {310, 510}, {310, 510}}, 1, "slide off and back on"},
        {{{600, 500}, {300, 500}, {300, 500}}, 0, "began outside"},
        {{{199, 500}, {199, 500}}, 0, "just left of the edge"},
    };
    for (const auto& c : cases) {
        // The cases share the fixture's counter, so it starts again from zero for each one.
        taps = 0;
        ht::touchDown(c.path.front().x, c.path.front().y);
        // Writing i + 1 < size() stops short of the last point, which belongs to the release,
        // without subtracting from an unsigned size.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            ht::touchMove(c.path[i].x, c.path[i].y);
            // 600 is the x the table uses for a point off the button, so the pressed picture must
            // already be gone during the move, before the finger lifts.
            if (c.path[i].x == 600) {
                EXPECT_FALSE(pressed->isVisible()) << c.what;
            }
        }
        ht::touchUp(c.path.back().x, c.path.back().y);
        EXPECT_EQ(taps, c.taps) << c.what;
        EXPECT_FALSE(button->isSelected()) << c.what;
    }
}

TEST_F(MenuTest, ATouchOnAnItemIsSwallowedAndOthersPassThrough) {
    listenBelow();
    tap(300, 500);
    EXPECT_EQ(belowHeard, 0);
    tap(700, 700);
    EXPECT_EQ(belowHeard, 1);
}

// A disabled button must also let the touch through, which is why belowHeard reaches 1. The second
// half enables the button again and switches off the menu instead, first by setEnabled and then by
// visibility; the closing tap proves that neither state sticks.
TEST_F(MenuTest, DisabledItemsAndMenusIgnoreTouches) {
    listenBelow();
    button->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    ht::touchDown(300, 500);
    EXPECT_FALSE(pressed->isVisible());
    ht::touchUp(300, 500);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(belowHeard, 1);

    button->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    menu->setEnabled(false);
    tap(300, 500);
    EXPECT_EQ(taps, 0);
    menu->setEnabled(true);
    menu->setVisible(false);
    tap(300, 500);
    EXPECT_EQ(taps, 0);
    menu->setVisible(true);
    tap(300, 500);
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuTest, ACancelledTouchActivatesNothing) {
    ht::touchDown(300, 500);
    // Going to the background with the finger still down cancels the touch. The button must be
    // unselected at once, and the release that follows the return must find nothing to activate.
    ht::enterBackground();
    EXPECT_FALSE(button->isSelected());
    ht::enterForeground();
    ht::touchUp(300, 500);
    EXPECT_EQ(taps, 0);
}

TEST_F(MenuTest, TheTopmostOfOverlappingItemsWins) {
    int topTaps = 0;
    auto top = MenuItemSprite::create(picture(100, 100), nullptr, nullptr, [&](Ref*) { ++topTaps; });
    top->setPosition(300, 500);
    // Order 1 puts this item above the fixture's button. It covers x 250..350, so a tap at x 380
    // misses it but still lands on the button, which reaches to 400.
    menu->addChild(top, 1);
    tap(300, 500);
    EXPECT_EQ(topTaps, 1);
    EXPECT_EQ(taps, 0);
    tap(380, 500);  // outside the smaller top item
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenu) {
    button->setCallback([this](Ref*) {
        ++taps;
        // The menu leaves the scene while its own touch is still being handled. The fixture's
        // reference keeps it alive, so getParent() can be asked afterwards, and the second tap
        // shows it no longer receives touches.
        menu->removeFromParent();
    });
    tap(300, 500);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(menu->getParent(), nullptr);
    tap(300, 500);
    EXPECT_EQ(taps, 1);
}

// The callback records the index it finds, so seen = {1, 0} proves that the switch comes first:
// the first tap goes from 0 to 1, the second from the last item back to 0. Only the selected item
// is a child of the toggle, and the toggle takes that item's size.
TEST_F(MenuTest, ToggleSwitchesBeforeItsCallbackAndWrapsAround) {
    std::vector<unsigned> seen;
    auto on = MenuItemSprite::create(picture(80, 80), picture(80, 80));
    auto off = MenuItemSprite::create(picture(90, 60), picture(90, 60));
    RefPtr<MenuItemToggle> toggle;
    toggle = MenuItemToggle::create(
        {on, off}, [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); });
    toggle->setPosition(600, 1000);
    menu->addChild(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize(), Size(80, 80));
    EXPECT_EQ(on->getParent(), toggle.get());

    ht::touchDown(600, 1000);
    EXPECT_TRUE(on->isSelected());
    ht::touchUp(600, 1000);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(toggle->getSelectedItem(), off.get());
    EXPECT_EQ(toggle->getContentSize(), Size(90, 60));
    EXPECT_EQ(on->getParent(), nullptr);
    EXPECT_FALSE(on->isSelected());
    tap(600, 1000);
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));

    // Setting the index from code must not run the callback; the final check that seen still holds
    // two entries covers both of these calls and the tap on the disabled toggle.
    toggle->setSelectedIndex(1);
    toggle->setSelectedIndex(7);  // out of range: kept
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    toggle->setEnabled(false);
    EXPECT_FALSE(off->isEnabled());
    tap(600, 1000);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(MenuTest, LabelItemGrowsWhilePressedAndGreysWhenDisabled) {
    auto text = Node::create();
    text->setContentSize({120, 40});
    text->setColor({10, 200, 30});
    int labelTaps = 0;
    auto item = MenuItemLabel::create(text, [&](Ref*) { ++labelTaps; });
    item->setPosition(500, 1500);
    menu->addChild(item);
    EXPECT_EQ(item->getContentSize(), Size(120, 40));
    ht::touchDown(500, 1500);
    // The zoom takes time, so the clock has to run before the scale is read. After the release the
    // scale is expected back at 1 with no further time passing.
    ht::advance(0.2);
    EXPECT_NEAR(item->getScale(), MenuItemLabel::kZoom, 1e-4);
    ht::touchUp(500, 1500);
    EXPECT_EQ(labelTaps, 1);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    item->setEnabled(false);
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), Color3B(10, 200, 30));
}

TEST_F(MenuTest, ItemsAlignInARowOrAColumnAroundTheOrigin) {
    // The fixture's button would otherwise take a place in the row and shift every expected
    // position.
    menu->removeAllChildren();
    struct Item {
        Size size;
        float scale;
    } items[] = {{{100, 50}, 1}, {{200, 80}, 1}, {{100, 100}, 0.5f}};
    std::vector<RefPtr<MenuItem>> made;
    for (const auto& it : items) {
        auto m = MenuItemSprite::create(picture(it.size.width, it.size.height), nullptr);
        m->setScale(it.scale);
        menu->addChild(m);
        made.push_back(m);
    }
    // Widths 100 + 200 + 50 and two gaps of 10: 370 wide, from -185.
    menu->alignItemsHorizontallyWithPadding(10);
    // Centres, not edges: the first is -185 + 50 = -135, the second starts at -75 and gives 25,
    // the third starts at 135 and gives 160. The third item counts as 50 wide because its 100 is
    // scaled by 0.5.
    const Vec2 row[] = {{-135, 0}, {25, 0}, {160, 0}};
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->getPosition(), row[i]) << i;
    // Heights 50 + 80 + 50 and two gaps of 20: 220 high, from 110 down.
    menu->alignItemsVerticallyWithPadding(20);
    // The first item added is the highest: 110 - 25 = 85. The next has its top at 110 - 50 - 20 =
    // 40 and its centre at 0, and the last its top at -60 and its centre at -85.
    const Vec2 column[] = {{0, 85}, {0, 0}, {0, -85}};
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->getPosition(), column[i]) << i;
}

TEST_F(MenuTest, DumpShowsWhetherAButtonIsEnabled) {
    button->setEnabled(false);
    std::string dump = ht::dumpJson();
    EXPECT_NE(dump.find("\"MenuItemSprite\""), std::string::npos);
    EXPECT_NE(dump.find("\"enabled\":false"), std::string::npos) << dump.substr(0, 600);
}

}  // namespace
