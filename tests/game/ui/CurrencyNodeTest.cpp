/*
 * Checks how CurrencyNode places an icon and a number in a box and how its text changes. PanelTest
 * starts a headless engine and loads the atlases before a test creates its node. A test then sets
 * a number or a free text and reads back the label, the icon and their scale, because setting a
 * text also lays the parts out again.
 */
#include "ui/CurrencyNode.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "tests/game/ui/UiTestSupport.h"

using uitest::PanelTest;

namespace {

const engine::Size kBox(330, 100);

TEST_F(PanelTest, TheCurrencyBoxHoldsAnIconAndANumberAtItsEdges) {
    engine::RefPtr<CurrencyNode> node = CurrencyNode::create(kBox, "icon_coin.png", CURRENCY_LEFT);
    ASSERT_TRUE(node);
    // The stored number starts at -1 although the label already reads "0", so the two differ until
    // a number is set.
    EXPECT_EQ(node->getCurrentNum(), -1);
    engine::Scale9Sprite* box = node->getBgSprite();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), kBox);
    EXPECT_EQ(box->getColor(), engine::Color3B(16, 16, 16));
    EXPECT_EQ(box->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(box->getPosition(), engine::Vec2(0, 0));

    engine::Sprite* icon = node->getIconSprite();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), box);
    EXPECT_NEAR(icon->getContentSize().height * icon->getScale(), 84.0f, 0.01f);
    EXPECT_EQ(icon->getAnchorPoint(), engine::Vec2(0, 0.5f));
    // This inset of 16.5 holds only before a text is set; afterwards the layout case below expects
    // 8.4 on the left.
    EXPECT_EQ(icon->getPosition(), engine::Vec2(0.05f * kBox.width, 50));

    engine::Label* number = node->getNumLabel();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "0");
    EXPECT_FLOAT_EQ(number->getFontSize(), 60);
    EXPECT_EQ(number->getTextColor(), engine::Color4B::WHITE);
    EXPECT_EQ(number->getAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(number->getPosition(), engine::Vec2(0.95f * kBox.width, 50));
}

TEST_F(PanelTest, ANumberIsPaddedWithZerosAndTheSameNumberChangesNothing) {
    engine::RefPtr<CurrencyNode> node = CurrencyNode::create(kBox, "icon_coin.png", CURRENCY_LEFT);
    node->setCurrencyNum(600, 5);
    EXPECT_EQ(node->getNumLabel()->getString(), "00600");
    EXPECT_EQ(node->getCurrentNum(), 600);
    // The marker would be overwritten if the label were written again. Asking for 600 with 7
    // digits leaves it alone, so a new padding by itself has no effect.
    node->getNumLabel()->setString("marker");
    node->setCurrencyNum(600, 7);
    EXPECT_EQ(node->getNumLabel()->getString(), "marker");
    node->setCurrencyNum(1234567, 5);
    EXPECT_EQ(node->getNumLabel()->getString(), "1234567");
}

TEST_F(PanelTest, AFreeTextReplacesTheNumberUntilANumberIsSetAgain) {
    engine::RefPtr<CurrencyNode> node = CurrencyNode::create(kBox, "icon_coin.png", CURRENCY_LEFT);
    node->setCurrencyNum(600, 5);
    node->setCurrencyStr("FREE");
    EXPECT_EQ(node->getNumLabel()->getString(), "FREE");
    // The free text has to make the node forget 600; otherwise the same-number shortcut would
    // leave "FREE" standing.
    node->setCurrencyNum(600, 5);
    EXPECT_EQ(node->getNumLabel()->getString(), "00600");
}

struct LayoutCase {
    const char* name;
    CURRENCY_LOCATION location;
    const char* text;
};

TEST_F(PanelTest, TheLayoutPlacesIconAndNumberByLocationAndShrinksAWideNumber) {
    const float w = kBox.width, h = kBox.height, icon = 0.84f * h;
    // The icon takes 0.84 h and three gaps of a tenth of it take the rest: 84 + 25.2 = 109.2,
    // which leaves 220.8 of 330.
    const float room = w - 1.092f * h;
    const LayoutCase cases[] = {
        {"left, short", CURRENCY_LEFT, "00600"},
        {"centre, short", CURRENCY_CENTER, "00600"},
        {"left, too wide", CURRENCY_LEFT, "123456789012"},
        {"centre, too wide", CURRENCY_CENTER, "123456789012"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<CurrencyNode> node = CurrencyNode::create(kBox, "icon_coin.png", c.location);
        node->setCurrencyStr(c.text);
        engine::Label* number = node->getNumLabel();
        ASSERT_NE(number, nullptr);
        const float lw = number->getContentSize().width;
        const float s = lw > room ? room / lw : 1.0f;
        // The case name picks the branch, so a new case with an overlong text needs "wide" in its
        // name.
        if (std::string(c.name).find("wide") != std::string::npos) {
            ASSERT_GT(lw, room);
            EXPECT_NEAR(number->getScale() * lw, room, 0.01f);
        } else {
            ASSERT_LT(lw, room);
            EXPECT_FLOAT_EQ(number->getScale(), 1.0f);
        }
        // Centred, icon and number touch and share the spare width: a number shrunk to 220.8 gives
        // (330 - 220.8 - 84) / 2 = 12.6 at either side.
        const float x = c.location == CURRENCY_CENTER ? (w - s * lw - icon) / 2 : 0.1f * icon;
        EXPECT_NEAR(node->getIconSprite()->getPositionX(), x, 0.01f);
        EXPECT_NEAR(number->getPositionX(), w - x, 0.01f);
        EXPECT_FLOAT_EQ(node->getIconSprite()->getPositionY(), 0.5f * h);
        EXPECT_FLOAT_EQ(number->getPositionY(), 0.5f * h);
    }
}

TEST_F(PanelTest, AMissingIconLeavesTheNumberAlone) {
    uitest::LogCapture log;
    engine::RefPtr<CurrencyNode> node = CurrencyNode::create(kBox, "no_such_icon.png", CURRENCY_CENTER);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getIconSprite(), nullptr);
    node->setCurrencyNum(42, 3);
    EXPECT_EQ(node->getNumLabel()->getString(), "042");
    EXPECT_TRUE(log.contains("no_such_icon.png"));
}

TEST_F(PanelTest, ABoxTooSmallForTheIconHidesTheNumberRatherThanMirroringIt) {
    engine::RefPtr<CurrencyNode> node = CurrencyNode::create({50, 100}, "icon_coin.png", CURRENCY_LEFT);
    // The room is 50 - 109.2 = -59.2, and a negative scale would flip the digits, so the scale
    // stops at 0.
    node->setCurrencyNum(7, 1);
    EXPECT_FLOAT_EQ(node->getNumLabel()->getScale(), 0.0f);
}

}  // namespace
