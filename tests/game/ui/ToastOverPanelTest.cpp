// A toast is seen at once and for its four seconds, whatever dialog opens or closes meanwhile; over
// a dialog it keeps the dialog's texts and buttons readable where there is room, and where there is
// none it stands where it was asked to be, above the dialog; a dialog opened over a toast is kept
// clear too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Headless.h"
#include "engine/ui/MenuItem.h"
#include "tests/game/ui/UiTestSupport.h"
#include "ui/ConfirmPanel.h"
#include "widgets/KtToastManager.h"
#include "widgets/MessageToast.h"
#include "widgets/ToastPlacement.h"

namespace ht = engine::testing;

namespace {

const char* const kLongMessage = "Watch a video to clear the bottom three rows and play on?";
const char* const kFailed = "The video did not finish, so there is no reward this time.";

class ToastOverPanelTest : public uitest::PanelTest {
protected:
    // A dialog in the middle of the window, as the second chance opens it.
    engine::RefPtr<ConfirmPanel> openDialog(bool settle = true) {
        const float W = ht::windowSize().width;
        engine::RefPtr<ConfirmPanel> dialog = ConfirmPanel::create({0.8f * W, 0.6f * W}, "str_ok", "str_cancel");
        dialog->setMessage(kLongMessage);
        dialog->showPanel();
        if (settle) ht::advance(0.3);
        return dialog;
    }

    static MessageToast* toast() {
        for (engine::Node* child : ht::currentScene()->getChildren())
            if (auto* t = dynamic_cast<MessageToast*>(child)) return t;
        return nullptr;
    }
    static engine::Rect toastBox(MessageToast* t) {
        for (engine::Node* child : t->getChildren())
            if (child->getLocalZOrder() < 0) return child->getWorldBoundingBox();
        return {};
    }
    static bool overlaps(const engine::Rect& a, const engine::Rect& b) {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
               b.getMinY() < a.getMaxY();
    }
    static bool seen(MessageToast* t) { return t && t->isVisible(); }
};

// Shown at the window's centre, on the dialog's message, the toast moves off the dialog.
TEST_F(ToastOverPanelTest, AToastOverADialogStandsClearOfItsTextsAndButtons) {
    engine::RefPtr<ConfirmPanel> dialog = openDialog();
    KtToastManager::showToast(kFailed, KtToastManager::TOAST_SECONDS);
    ht::advance(0.1);
    MessageToast* t = toast();
    ASSERT_TRUE(seen(t));
    const engine::Rect box = toastBox(t);
    for (const engine::Rect& readable : ToastPlacement::readableBoxes(dialog.get()))
        EXPECT_FALSE(overlaps(box, readable));
    // There is room above and below the dialog, so it stands off the dialog altogether.
    EXPECT_FALSE(overlaps(box, dialog->getBgNode()->getWorldBoundingBox()));
    const engine::Size win = ht::windowSize();
    EXPECT_GE(box.getMinY(), 0);
    EXPECT_LE(box.getMaxY(), win.height);
}

// Right after showPanel the dialog is still a tenth of its size: the toast shows at once, and once
// the dialog is open it moves off it. Its four seconds run from when it was asked for.
TEST_F(ToastOverPanelTest, AToastOverAnOpeningDialogIsSeenAtOnceAndMovesOffItOnceOpen) {
    engine::RefPtr<ConfirmPanel> dialog = openDialog(false);
    KtToastManager::showToast(kFailed, KtToastManager::TOAST_SECONDS);
    ASSERT_NE(toast(), nullptr);
    EXPECT_TRUE(seen(toast()));
    ht::advance(0.25);
    ASSERT_TRUE(seen(toast()));
    EXPECT_FALSE(overlaps(toastBox(toast()), dialog->getBgNode()->getWorldBoundingBox()));
    ht::advance(3.6);
    EXPECT_TRUE(seen(toast()));
    ht::advance(0.3);
    EXPECT_EQ(toast(), nullptr);
}

// The second chance's failure message stays its four seconds when the dialog closes under it.
TEST_F(ToastOverPanelTest, AToastOutlivesTheDialogItWasShownOver) {
    engine::RefPtr<ConfirmPanel> dialog = openDialog();
    KtToastManager::showToast(kFailed, KtToastManager::TOAST_SECONDS);
    ht::advance(0.2);
    ASSERT_TRUE(seen(toast()));
    dialog->onCancel(nullptr);
    ht::advance(0.3);  // the closing animation and a check
    EXPECT_TRUE(seen(toast()));
    ht::advance(3.3);
    EXPECT_TRUE(seen(toast()));
    ht::advance(0.3);
    EXPECT_EQ(toast(), nullptr);

    // A toast over the screen itself stays until its time is up.
    KtToastManager::showToast("Saved", KtToastManager::TOAST_SECONDS);
    ht::advance(1.0);
    EXPECT_TRUE(seen(toast()));
    // And a new scene ends it at once.
    ht::runScene(engine::Scene::create().get());
    EXPECT_EQ(toast(), nullptr);
}

// A dialog opened over a toast is read first: the toast moves off its texts, or hides meanwhile.
TEST_F(ToastOverPanelTest, ADialogOpenedOverAToastIsKeptClear) {
    KtToastManager::showToast(kFailed, KtToastManager::TOAST_SECONDS);
    ht::advance(0.1);
    ASSERT_TRUE(seen(toast()));
    engine::RefPtr<ConfirmPanel> dialog = openDialog();
    ht::advance(0.1);
    MessageToast* t = toast();
    ASSERT_NE(t, nullptr);
    if (seen(t)) {
        for (const engine::Rect& readable : ToastPlacement::readableBoxes(dialog.get()))
            EXPECT_FALSE(overlaps(toastBox(t), readable));
    }
}

// Over a panel with text wherever a toast could go, the toast shows at once where it was asked to
// be (the window's centre), above the panel, for its four seconds.
TEST_F(ToastOverPanelTest, WithNoRoomTheToastStandsAtItsPlaceAboveThePanel) {
    const engine::Size win = ht::windowSize();
    engine::RefPtr<uitest::TestPanel> panel = uitest::TestPanel::create(PANEL_BG_PLAIN, false, win);
    // A column of labels from the bottom of the window to the top.
    for (float y = 40; y < win.height; y += 60) {
        engine::RefPtr<engine::Label> line = engine::Label::createWithTTF("A line of text", "fonts/font_dosis.ttf", 40);
        line->setPosition(0.5f * win.width, y);
        panel->getBgNode()->addChild(line.get());
    }
    panel->showPanel();
    ht::advance(0.3);
    KtToastManager::showToast(kFailed, KtToastManager::TOAST_SECONDS);
    ht::advance(0.1);
    MessageToast* t = toast();
    ASSERT_TRUE(seen(t));
    EXPECT_EQ(t->getPosition(), engine::Vec2(0.5f * win.width, 0.5f * win.height));
    EXPECT_GT(t->getLocalZOrder(), panel->getLocalZOrder());
    ht::advance(3.7);
    EXPECT_TRUE(seen(toast()));
    ht::advance(0.3);
    EXPECT_EQ(toast(), nullptr);
}

}  // namespace
