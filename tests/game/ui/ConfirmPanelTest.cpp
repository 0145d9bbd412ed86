/*
 * Checks the dialog with a message and one or two buttons, from its layout to the order of its
 * callbacks. Layout is compared as fractions of the dialog's size, and text is read back from the
 * placed glyphs to judge the line breaks. A button press runs its own callback at once and starts
 * the closing; the remove callback follows when the shrink is over. Back closes the dialog by the
 * same animation but runs neither button's callback.
 */
#include "ui/ConfirmPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "tests/game/ui/UiTestSupport.h"
#include "widgets/KtButtonUtils.h"

namespace ht = engine::testing;
using uitest::PanelTest;

namespace {

const char* const kClick = "sounds/effect_button.wav";

// Gives null when the tagged child is not a label, so a caller can assert on the result before
// reading the text.
engine::Label* captionOf(engine::Node* button) {
    return dynamic_cast<engine::Label*>(button->getChildByTag(BUTTON_LABEL_TAG));
}

// A button's centre in the dialog background's coordinates.
engine::Vec2 centreInBackground(ConfirmPanel* panel, engine::Node* button) {
    return panel->getBgNode()->convertToNodeSpace(uitest::worldCentre(button));
}

struct GeometryCase {
    const char* cancelKey;
    const char* cancelCaption;  // null: no cancel button
    float buttonWidth, buttonHeight, fontSize;  // fractions of the dialog's width (the font of the window's)
};

// Sizes scale with the dialog's width, button heights and the button row's height included; only
// the message's height depends on the dialog's height. A lone button is larger and has a larger
// caption than a paired one.
TEST_F(PanelTest, TheDialogLaysOutOneOrTwoButtonsBelowItsMessage) {
    const engine::Size size = dialogSize();
    const float w = size.width, h = size.height;
    // Font sizes are given for a dialog as wide as the window and shrink with it: at half the
    // window's width a 72 message becomes 36.
    const float r = w / uitest::winSize().width;
    const GeometryCase cases[] = {
        {"str_cancel", "Cancel", 0.36f, 0.13f, 60},
        {"", nullptr, 0.5f, 0.16f, 86},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.cancelKey);
        engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create(size, "str_ok", c.cancelKey);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->getBgType(), PANEL_BG_CORNER);
        EXPECT_EQ(panel->getCloseBtn(), nullptr);
        EXPECT_EQ(panel->getBgNode()->getContentSize(), size);

        engine::Label* message = panel->getMessageLabel();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(), "");
        EXPECT_EQ(message->getParent(), panel->getBgNode());
        EXPECT_EQ(message->getPosition(), engine::Vec2(0.5f * w, 0.6f * h));
        EXPECT_EQ(message->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_FLOAT_EQ(message->getFontSize(), 72 * r);
        EXPECT_FLOAT_EQ(message->getMaxLineWidth(), 0.8f * w);

        engine::MenuItemSprite* confirm = panel->getConfirmBtn();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->getContentSize(), engine::Size(c.buttonWidth * w, c.buttonHeight * w));
        ASSERT_NE(captionOf(confirm), nullptr);
        EXPECT_EQ(captionOf(confirm)->getString(), "OK");
        EXPECT_FLOAT_EQ(captionOf(confirm)->getFontSize(), c.fontSize * r);
        EXPECT_EQ(confirm->getParent()->getPosition(), engine::Vec2(0.5f * w, 0.14f * w));

        engine::Vec2 confirmAt = centreInBackground(panel.get(), confirm);
        EXPECT_NEAR(confirmAt.y, 0.14f * w, 0.01f);
        if (!c.cancelCaption) {
            EXPECT_EQ(panel->getCancelBtn(), nullptr);
            EXPECT_NEAR(confirmAt.x, 0.5f * w, 0.01f);
            EXPECT_EQ(confirm->getParent()->getChildrenCount(), 1u);
            // The checks below read the cancel button, which is null in this case.
            continue;
        }
        engine::MenuItemSprite* cancel = panel->getCancelBtn();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(captionOf(cancel)->getString(), c.cancelCaption);
        EXPECT_EQ(cancel->getContentSize(), confirm->getContentSize());
        engine::Vec2 cancelAt = centreInBackground(panel.get(), cancel);
        // Confirm on the left, 0.08 w apart, the pair centred.
        const float half = (0.36f + 0.08f) / 2 * w;
        EXPECT_NEAR(confirmAt.x, 0.5f * w - half, 0.01f);
        EXPECT_NEAR(cancelAt.x, 0.5f * w + half, 0.01f);
        EXPECT_NEAR(cancelAt.y, confirmAt.y, 0.01f);
    }
}

TEST_F(PanelTest, ALongMessageWrapsWithinTheDialog) {
    engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create(dialogSize(), "str_ok", "str_cancel");
    panel->setMessage("Spend 100 gold coins to use the hammer on one tile of the board?");
    engine::Label* message = panel->getMessageLabel();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Spend 100 gold coins to use the hammer on one tile of the board?");
    EXPECT_GT(message->getStringNumLines(), 1);
    // The label may use 0.8 of the dialog's width; the extra 0.5 allows for rounding in the
    // measured size.
    EXPECT_LE(message->getContentSize().width, 0.8f * dialogSize().width + 0.5f);
}

// The text of one line of a label, from the characters its glyphs stand for, without the spaces
// at its ends.
std::string lineText(const engine::Label* label, int line) {
    // The start value npos is the largest size_t, so the first matching glyph replaces it. If it
    // is still there after the loop, the line has no glyphs.
    size_t first = std::string::npos, last = 0;
    for (const engine::Label::PlacedGlyph& g : label->getGlyphPlacement()) {
        if (g.line != line) continue;
        // Taking the smallest and largest offset makes the result independent of the order in
        // which the glyphs are stored.
        first = std::min<size_t>(first, g.cluster);
        last = std::max<size_t>(last, g.cluster);
    }
    if (first == std::string::npos) return {};
    const std::string& text = label->getString();
    // The offset marks the first byte of the last character, which may be longer in UTF-8. For a
    // two-byte C3 A9, last + 1 points at A9, and A9 & C0 is 80, so end moves on past it.
    size_t end = last + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;  // the whole character
    // The trimming that follows matters to the caller, which looks for a space to tell two words
    // from one; a space left at the end would make a single word pass.
    std::string out = text.substr(first, end - first);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

// The second chance's question and the other dialog texts of two or more lines break evenly: no
// word stands alone on the last line, and the lines stay within the dialog's line width.
TEST_F(PanelTest, ADialogTextBreaksEvenlyWithNoWordAloneOnItsLastLine) {
    const char* const texts[] = {
        "Watch a video to clear the bottom three rows and play on?",
        "Spend 100 gold coins to use the hammer on one tile of the board?",
        "Not enough gold! Watch a video to get 100 gold?",
        "Mira un video para despejar las tres filas inferiores y seguir jugando?",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create(dialogSize(), "str_ok", "str_cancel");
        panel->setMessage(text);
        engine::Label* message = panel->getMessageLabel();
        const int lines = message->getStringNumLines();
        // A text that fits on one line has no last line to balance.
        if (lines < 2) continue;
        const std::string last = lineText(message, lines - 1);
        // A space inside the trimmed line means that it holds at least two words.
        EXPECT_NE(last.find(' '), std::string::npos) << "last line \"" << last << "\"";
        EXPECT_LE(message->getContentSize().width, 0.8f * dialogSize().width + 0.5f);
        // As many lines as the greedy break gives: balancing never makes the text taller.
        engine::RefPtr<engine::Label> greedy =
            engine::Label::createWithTTF(text, message->getFontFile(), message->getFontSize());
        // The same text, font, size and width limit make the two line counts comparable.
        greedy->setMaxLineWidth(message->getMaxLineWidth());
        EXPECT_EQ(lines, greedy->getStringNumLines());
    }
}

// Here calls lists what must have run right after the tap, before the closing animation has had
// any time.
struct PressCase {
    const char* name;
    bool pressConfirm;
    std::vector<std::string> calls;
};

TEST_F(PanelTest, EachButtonClicksRunsItsCallbackOnceAndClosesTheDialog) {
    const PressCase cases[] = {
        {"confirm", true, {"confirm"}},
        {"cancel", false, {"cancel"}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create(dialogSize(), "str_watch_ad", "str_cancel");
        std::vector<std::string> calls;
        panel->setConfirmCallback([&] { calls.push_back("confirm"); });
        panel->setCancelCallback([&] { calls.push_back("cancel"); });
        panel->setRemoveCallback([&] { calls.push_back("removed"); });
        panel->showPanel();
        ht::advance(0.2);
        ht::takePlayedSounds();
        // The point is taken once, while the dialog has its full size, because the buttons move
        // with the background as it shrinks.
        engine::Vec2 at = uitest::worldCentre(c.pressConfirm ? panel->getConfirmBtn() : panel->getCancelBtn());
        uitest::tap(at);
        // The callback runs within the tap itself, so whoever set it can act without waiting for
        // the dialog to disappear.
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
        EXPECT_TRUE(panel->isClosing());
        uitest::tap(at);  // a second press while it shrinks is ignored
        ht::advance(0.2);
        std::vector<std::string> expected = c.calls;
        // The remove callback comes last and once, and the ignored second press adds neither a
        // call nor a sound.
        expected.push_back("removed");
        EXPECT_EQ(calls, expected);
        EXPECT_TRUE(ht::takePlayedSounds().empty());
        EXPECT_EQ(panel->getParent(), nullptr);
    }
}

TEST_F(PanelTest, ButtonsWithoutCallbacksStillClose) {
    engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create(dialogSize(), "str_ok", "");
    panel->showPanel();
    ht::advance(0.2);
    // Calls the handler directly with no sender and no callback set; it must still close the
    // dialog.
    panel->onConfirm(nullptr);
    ht::advance(0.2);
    EXPECT_EQ(panel->getParent(), nullptr);
    engine::RefPtr<ConfirmPanel> other = ConfirmPanel::create(dialogSize(), "str_relive", "str_cancel");
    other->showPanel();
    // Closes before any time has passed, so the dialog is still at its starting scale, yet it must
    // leave the scene all the same.
    other->onCancel(nullptr);
    ht::advance(0.2);
    EXPECT_EQ(other->getParent(), nullptr);
}

// Back does not count as pressing cancel: code that needs to know about every way of closing has
// to use the remove callback instead. The dialog consumes the key, so the layer counts no Back of
// its own.
TEST_F(PanelTest, BackClosesTheDialogWithoutEitherCallback) {
    addLayer(true);
    engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create(dialogSize(), "str_ok", "str_cancel");
    std::vector<std::string> calls;
    panel->setConfirmCallback([&] { calls.push_back("confirm"); });
    panel->setCancelCallback([&] { calls.push_back("cancel"); });
    panel->showPanel();
    ht::advance(0.2);
    ht::takePlayedSounds();
    ht::keyBack();
    ht::advance(0.2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
    EXPECT_EQ(layer->backs, 0);
}

}  // namespace
