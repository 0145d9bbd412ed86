/*
 * Checks message toasts on a headless engine that does not draw. Some tests build a toast directly
 * and look at its label and box; others go through KtToastManager, which hands nothing back, so
 * they search the running scene's children for the toast and then pick its parts by type.
 * Lifetimes are checked by advancing the engine's clock to just before and just after the end. The
 * fixture starts and stops the engine around each test, so no toast carries over from one to the
 * next.
 */
#include "widgets/KtToastManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/ColorBlock.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/widgets/WidgetTestSupport.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/MessageToast.h"
#include "widgets/ToastPlacement.h"

namespace {

using engine::Vec2;

const char* const kLongText =
    "Watch a short video to get 100 gold coins and keep on merging your tiles towards the next goal";

class ToastTest : public widgettest::WidgetTest {
protected:
    static engine::Node* scene() { return engine::testing::currentScene(); }
    // Looks at the scene's direct children, in their order there. The pointers are borrowed: once
    // an advance has ended a toast they may dangle, so the tests ask again rather than keep the
    // list.
    static std::vector<MessageToast*> toasts() {
        std::vector<MessageToast*> out;
        for (engine::Node* child : scene()->getChildren())
            if (auto* t = dynamic_cast<MessageToast*>(child)) out.push_back(t);
        return out;
    }
    // The first direct child of the type, or null when there is none; boxOf works the same way.
    static engine::Label* labelOf(engine::Node* toast) {
        for (engine::Node* child : toast->getChildren())
            if (auto* l = dynamic_cast<engine::Label*>(child)) return l;
        return nullptr;
    }
    static engine::LayerColor* boxOf(engine::Node* toast) {
        for (engine::Node* child : toast->getChildren())
            if (auto* b = dynamic_cast<engine::LayerColor*>(child)) return b;
        return nullptr;
    }
};

TEST_F(ToastTest, ShortTextSitsInABlackBoxOfOnePointTwoTimesItsSize) {
    // This toast is never added to a scene, so the reference here is what keeps it, and the raw
    // label and box pointers below, alive.
    engine::RefPtr<MessageToast> toast = MessageToast::create();
    ASSERT_TRUE(toast->setData("Not enough gold", 4.0f));
    engine::Label* label = labelOf(toast.get());
    engine::LayerColor* box = boxOf(toast.get());
    ASSERT_NE(label, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(label->getFontSize(), 46.0f);
    EXPECT_EQ(label->getTextColor(), engine::Color4B::WHITE);
    // Zero means no wrap limit was set; the long text gets 0.6 of the window's width instead.
    EXPECT_EQ(label->getMaxLineWidth(), 0.0f);
    EXPECT_EQ(label->getPosition(), Vec2::ZERO);
    const engine::Size text = label->getContentSize();
    // A text of 300 x 50 needs a box of 360 x 60, which leaves 30 points at each side and 5 above
    // and below.
    EXPECT_FLOAT_EQ(box->getContentSize().width, 1.2f * text.width);
    EXPECT_FLOAT_EQ(box->getContentSize().height, 1.2f * text.height);
    EXPECT_EQ(box->getLocalZOrder(), -1);
    EXPECT_EQ(box->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(box->getOpacity(), 255);
    // The middle of the bounding box is compared, not the position, so the check holds whatever
    // anchor the box uses.
    const engine::Rect r = box->getBoundingBox();
    EXPECT_FLOAT_EQ(r.getMidX(), 0.0f);
    EXPECT_FLOAT_EQ(r.getMidY(), 0.0f);
    EXPECT_FLOAT_EQ(toast->getToastDuration(), 4.0f);
}

TEST_F(ToastTest, LongTextWrapsAtSixTenthsOfTheWindowAndLogsItsFirstSize) {
    const float wrap = 0.6f * engine::testing::windowSize().width;
    // Has to exist before setData, the call during which the line is logged.
    widgettest::LogCapture log;
    engine::RefPtr<MessageToast> toast = MessageToast::create();
    ASSERT_TRUE(toast->setData(kLongText, 4.0f));
    engine::Label* label = labelOf(toast.get());
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getMaxLineWidth(), wrap);
    EXPECT_LE(label->getContentSize().width, wrap + 1.0f);
    EXPECT_GT(label->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(boxOf(toast.get())->getContentSize().height, 1.2f * label->getContentSize().height);

    // The log line gives the size before wrapping.
    engine::RefPtr<engine::Label> unwrapped = engine::Label::createWithTTF(kLongText, label->getFontFile(), 46);
    char expected[512];
    std::snprintf(expected, sizeof expected, "Toast msg ---> %s  =========size:(%.2f, %.2f)", kLongText,
                  unwrapped->getContentSize().width, unwrapped->getContentSize().height);
    // Guards the log check below: if the text fitted on one line, its size before and after
    // wrapping would be the same and the logged size would prove nothing.
    EXPECT_GT(unwrapped->getContentSize().width, wrap);
    EXPECT_TRUE(log.contains(expected)) << expected;
}

TEST_F(ToastTest, ShowsAtTheCentreOverEverythingAndLeavesAfterFourSeconds) {
    KtToastManager::showToast("Saved", KtToastManager::TOAST_SECONDS);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(toasts().size(), 1u);
    MessageToast* toast = toasts()[0];
    const engine::Size win = engine::testing::windowSize();
    EXPECT_EQ(toast->getPosition(), Vec2(win.width * 0.5f, win.height * 0.5f));
    EXPECT_EQ(toast->getLocalZOrder(), 999);
    // 3.9 and then 0.2 more make 4.1 seconds, so the toast must end between the two looks.
    engine::testing::advance(3.9);
    EXPECT_EQ(toasts().size(), 1u);
    engine::testing::advance(0.2);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ToastTest, ShowsAtAPointForTheGivenTime) {
    KtToastManager::showToast("Here", Vec2(300, 700), 1.5f);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->getPosition(), Vec2(300, 700));
    // The same bracket around 1.5 seconds: still there at 1.4, gone at 1.6.
    engine::testing::advance(1.4);
    EXPECT_EQ(toasts().size(), 1u);
    engine::testing::advance(0.2);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ToastTest, LocalisedFormsShowTheTextOfTheKey) {
    KtToastManager::showToastWithPlist("str_cancel", 4.0f);
    KtToastManager::showToastWithPlist("str_sound_on", Vec2(100, 200), 4.0f);
    std::vector<MessageToast*> shown = toasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(labelOf(shown[0])->getString(), "Cancel");
    EXPECT_EQ(labelOf(shown[1])->getString(), "Sound On");
    // At the height asked for; moved in just enough to keep its box inside the window.
    EXPECT_FLOAT_EQ(shown[1]->getPosition().y, 200);
    // Taken in world space, since the box's own coordinates are relative to its toast. A box wider
    // than 200 points centred on x = 100 would start left of the window; the upper bound of 10
    // shows that it was not pushed in further than needed.
    const engine::Rect box = boxOf(shown[1])->getWorldBoundingBox();
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LT(box.getMinX(), 10);
    // Not queued: both show at once, the later one drawn on top.
    EXPECT_LT(shown[0]->getOrderOfArrival(), shown[1]->getOrderOfArrival());
}

TEST_F(ToastTest, NothingWithoutARunningScene) {
    // Two cases follow: no director at all, then a director without a scene.
    engine::Director::destroyInstance();
    KtToastManager::showToast("lost", 4.0f);
    KtToastManager::showToast("lost", Vec2(1, 1), 4.0f);
    KtToastManager::showToastWithPlist("str_cancel", 4.0f);
    // hasInstance is asked because getInstance would create the director and hide the answer. The
    // toast calls must not have created one either.
    EXPECT_FALSE(engine::Director::hasInstance());
    engine::Director::getInstance();  // an engine with no scene yet
    KtToastManager::showToast("lost", 4.0f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
}

// A toast keeps clear of the texts on screen, but a tile's number is part of its picture: a tile
// is coverable, and what a coverable node holds is not in the way.
TEST_F(ToastTest, TheTextsOfCoverableNodesAreNotInTheWay) {
    engine::RefPtr<engine::Node> holder = engine::Node::create();
    scene()->addChild(holder.get());
    engine::RefPtr<engine::Label> label =
        KtLabelUtils::createLabelWithFontSizeAndColor("8", 60, engine::Color4B::WHITE);
    ASSERT_TRUE(label);
    label->setPosition(300, 300);
    holder->addChild(label.get());
    // The label has to be found while the holder is still an ordinary node, or the empty result
    // after the flag is set would prove nothing.
    ASSERT_EQ(ToastPlacement::readableBoxes(scene()).size(), 1u);
    holder->setCoverable(true);
    EXPECT_TRUE(ToastPlacement::readableBoxes(scene()).empty());

    // A real tile must come coverable from create, with no caller setting the flag. The label
    // above stays uncoverable itself: it is left out because of its parent.
    engine::RefPtr<ColorBlock> tile = ColorBlock::create(3, 120, false);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->isCoverable());
    EXPECT_FALSE(label->isCoverable());
}

}  // namespace
