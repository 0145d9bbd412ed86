// Arabic reads from the right: rows of icon and text are mirrored and lines of text end flush
// right, while numbers keep their digits in order. Each case is checked in English and Arabic, so
// a row that does not turn round with the language is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "game/PropGuidePanel.h"
#include "menu/DailyRewardPanel.h"
#include "ui/ConfirmPanel.h"
#include "ui/CurrencyNode.h"
#include "widgets/GameLogic.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/KtLabelUtils.h"

namespace ht = engine::testing;

namespace {

class RightToLeft : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ht::HeadlessOptions o;
        o.language = GetParam();
        ht::start(o);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
    }
    void TearDown() override { ht::stop(); }

    bool arabic() const { return std::string(GetParam()) == "ar"; }
    static float centreX(const engine::Node* n) { return n->getWorldBoundingBox().getMidX(); }
    // Whether `first` comes before `second` in reading order.
    bool readsBefore(const engine::Node* first, const engine::Node* second) const {
        return arabic() ? centreX(first) > centreX(second) : centreX(first) < centreX(second);
    }
};

template <class T>
std::vector<T*> descendants(engine::Node* node) {
    std::vector<T*> out;
    for (engine::Node* child : node->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        for (T* inner : descendants<T>(child)) out.push_back(inner);
    }
    return out;
}

TEST_P(RightToLeft, ADailyTaskReadsCupTaskButtonFromItsStart) {
    engine::RefPtr<DailyRewardPanel> panel = DailyRewardPanel::create();
    ASSERT_TRUE(panel);
    panel->showPanel();
    ht::advance(0.3);
    engine::Label* task = panel->getTaskLabel(1);
    ASSERT_NE(task, nullptr);
    engine::Node* row = task->getParent();
    ASSERT_NE(row, nullptr);
    engine::Sprite* cup = nullptr;
    for (engine::Node* child : row->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child); s && !cup) cup = s;
    ASSERT_NE(cup, nullptr);
    EXPECT_TRUE(readsBefore(cup, task));
    EXPECT_TRUE(readsBefore(task, panel->getClaimBtn(1)));
    // The task text starts at the row's reading start: its anchor is on that side.
    EXPECT_FLOAT_EQ(task->getAnchorPoint().x, arabic() ? 1.0f : 0.0f);
}

TEST_P(RightToLeft, ButtonsAndDisplaysPutTheirIconFirst) {
    engine::RefPtr<engine::MenuItemSprite> button =
        GameLogic::createNormalBtnWithIcon("icon_reset.png", "Again", {400, 140}, 46, true);
    ASSERT_TRUE(button);
    EXPECT_TRUE(readsBefore(button->getChildByTag(BUTTON_ICON_TAG), button->getChildByTag(BUTTON_LABEL_TAG)));

    for (CURRENCY_LOCATION where : {CURRENCY_LEFT, CURRENCY_CENTER}) {
        engine::RefPtr<CurrencyNode> gold = CurrencyNode::create({340, 110}, "icon_coin.png", where);
        ASSERT_TRUE(gold);
        gold->setCurrencyNum(600, 5);
        ht::currentScene()->addChild(gold.get());
        EXPECT_TRUE(readsBefore(gold->getIconSprite(), gold->getNumLabel())) << where;
        // The number itself is as it is: the same digits, the first one drawn leftmost.
        EXPECT_EQ(gold->getNumLabel()->getString(), "00600");
        const std::vector<engine::Label::PlacedGlyph> glyphs = gold->getNumLabel()->getGlyphPlacement();
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(glyphs.front().cluster, 0u);
        // Inside its box, whichever side it stands on.
        const engine::Rect box = gold->getWorldBoundingBox();
        EXPECT_GE(gold->getNumLabel()->getWorldBoundingBox().getMinX(), box.getMinX() - 1);
        EXPECT_LE(gold->getNumLabel()->getWorldBoundingBox().getMaxX(), box.getMaxX() + 1);
        gold->removeFromParent();
    }
}

TEST_P(RightToLeft, APropGuideShowsItsIconWhereItsTextStarts) {
    engine::RefPtr<PropGuidePanel> guide = PropGuidePanel::create(2);
    ASSERT_TRUE(guide);
    guide->showPanel();
    ht::advance(0.3);
    engine::Label* text = nullptr;
    engine::Sprite* icon = nullptr;
    for (engine::Node* child : guide->getBgNode()->getChildren()) {
        if (auto* l = dynamic_cast<engine::Label*>(child)) text = l;
        if (auto* s = dynamic_cast<engine::Sprite*>(child); s && !icon) icon = s;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(readsBefore(icon, text));
    // Its lines end flush with the reading start.
    EXPECT_EQ(text->getHorizontalAlignment(), arabic() ? engine::TextHAlignment::RIGHT : engine::TextHAlignment::LEFT);
}

// A label laid out by the kit aligns its lines to the reading start; one that asks to be centred,
// such as a dialog's message, stays centred.
TEST_P(RightToLeft, LinesEndFlushRightInArabicAndCentredTextsStayCentred) {
    engine::RefPtr<engine::Label> label = KtLabelUtils::createLabel("one two three");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getHorizontalAlignment(), arabic() ? engine::TextHAlignment::RIGHT : engine::TextHAlignment::LEFT);
    engine::RefPtr<ConfirmPanel> dialog = ConfirmPanel::create({900, 675}, "str_ok", "str_cancel");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getMessageLabel()->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
}

INSTANTIATE_TEST_SUITE_P(Languages, RightToLeft, ::testing::Values("en", "ar"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
