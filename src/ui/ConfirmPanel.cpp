/*
 * Lays out a message and one or two buttons on the background node that BasePanel::initWithSize
 * makes, so they grow and shrink with it, and routes the presses. initPanel must succeed before
 * the dialog is used; the callbacks can be set later, since onConfirm and onCancel read them only
 * when pressed. Both handlers end by closing the panel, and isClosing() then shuts out a later
 * press on either button.
 */
#include "ui/ConfirmPanel.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/ui/Menu.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtLabelUtils.h"

engine::RefPtr<ConfirmPanel> ConfirmPanel::create(const engine::Size& size, const std::string& confirmKey,
                                                  const std::string& cancelKey) {
    return engine::makeRef<ConfirmPanel>(
        [&](ConfirmPanel& panel) { return panel.initPanel(size, confirmKey, cancelKey); });
}

ConfirmPanel::ConfirmPanel() {
    bgType = PANEL_BG_CORNER;
    showCloseBtn = false;
}

bool ConfirmPanel::initPanel(const engine::Size& size, const std::string& confirmKey, const std::string& cancelKey) {
    if (!initWithSize(size)) return false;
    const float w = size.width, h = size.height;
    // The fixed font sizes follow the panel's share of the layout width: at 0.75 of it, 72 becomes
    // 54.
    const float r = w / SafeBox::size().width;

    messageLabel = KtLabelUtils::createLabelWithFontSizeAndColor("", 72 * r, engine::Color4B::WHITE);
    if (messageLabel) {
        messageLabel->setMaxLineWidth(0.8f * w);
        messageLabel->setBalancedWrapping(true);
        messageLabel->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        messageLabel->setAnchorPoint({0.5f, 0.5f});
        messageLabel->setPosition(0.5f * w, 0.6f * h);
        bgNode->addChild(messageLabel.get());
    }

    KtTextManager* text = KtTextManager::getInstance();
    const std::string confirmText = text->getStringByName(confirmKey);
    const std::string cancelText = cancelKey.empty() ? std::string() : text->getStringByName(cancelKey);
    // The text decides, not the key: a key whose text comes back empty also gives one button.
    const bool twoButtons = !cancelText.empty();
    // Two buttons and their gap take 0.36 + 0.08 + 0.36 = 0.8 of the width, the same as the
    // message's widest line.
    const engine::Size buttonSize = twoButtons ? engine::Size(0.36f * w, 0.13f * w) : engine::Size(0.5f * w, 0.16f * w);
    const float fontSize = (twoButtons ? 60 : 86) * r;

    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return false;
    menu->setPosition(0.5f * w, 0.14f * w);  // the height too is a fraction of the width
    bgNode->addChild(menu.get());
    confirmBtn = GameLogic::createNormalBtn(confirmText, buttonSize, fontSize);
    if (confirmBtn) {
        // A plain `this`: a counted reference would make a cycle, since the panel holds the button
        // and the button its callback.
        confirmBtn->setCallback([this](engine::Ref* sender) { onConfirm(sender); });
        menu->addItem(confirmBtn.get());
    } else {
        engine::log("ConfirmPanel: no confirm button");
    }
    if (twoButtons) {
        cancelBtn = GameLogic::createNormalBtn(cancelText, buttonSize, fontSize);
        if (cancelBtn) {
            cancelBtn->setCallback([this](engine::Ref* sender) { onCancel(sender); });
            menu->addItem(cancelBtn.get());
        }
    }
    menu->alignItemsHorizontallyWithPadding(0.08f * w);
    return true;
}

void ConfirmPanel::setMessage(const std::string& text) {
    if (messageLabel) messageLabel->setString(text);
}

// A second press while the dialog shrinks away must not run its callback again.
void ConfirmPanel::onConfirm(engine::Ref*) {
    if (isClosing()) return;
    KtSoundEngine::getInstance()->playButtonSound();
    // Runs before closing starts, so if the callback itself calls removePanel(), the call below
    // does nothing.
    if (confirmCallback) confirmCallback();
    removePanel();
}

void ConfirmPanel::onCancel(engine::Ref*) {
    if (isClosing()) return;
    KtSoundEngine::getInstance()->playButtonSound();
    if (cancelCallback) cancelCallback();
    removePanel();
}
