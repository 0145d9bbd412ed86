/*
 * Builds the theme screen once and afterwards repaints it only from data notifications. A tap goes
 * through onColorTheme, which changes the theme data or opens a dialog; the dialog's callback
 * changes the gold, the theme data or the pending reward, and never touches the panel. The answers
 * come back through dataChangedHandle, which the panel receives between onEnter and onExit from
 * both the theme data and the ad manager. The tags on the buttons, the two arrays and the theme
 * data all share one index.
 */
#include "menu/ColorThemePanel.h"

#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "host/KtAdManager.h"
#include "host/PlatformHandler.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "ui/ConfirmPanel.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/KtShaderNode.h"
#include "widgets/KtToastManager.h"

namespace {
const char* const kCoinsSound = "sounds/effect_coins.wav";
const char* const kGlowShader = "shaders/center_glow_bg.frag";
const engine::Color3B kBoxTint(16, 16, 16);
const engine::Color3B kDisabledTint(125, 125, 125);
const int kColumns = 3;
const int kRows = 3;

// A sprite of an atlas frame scaled to a width; null (with the engine's log line) when missing.
engine::RefPtr<engine::Sprite> frameOfWidth(const char* frame, float width) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    // The width test avoids dividing by zero; a frame without width keeps its own scale.
    if (sprite && sprite->getContentSize().width > 0) sprite->setScale(width / sprite->getContentSize().width);
    return sprite;
}

engine::Size dialogSize() {
    // Both sides come from the width, so the dialog keeps its 4 to 3 shape on tall and short
    // screens: a width of 1000 gives 800 by 600.
    const float w = SafeBox::size().width;
    return {0.8f * w, 0.6f * w};
}
}  // namespace

engine::RefPtr<ColorThemePanel> ColorThemePanel::create() {
    return engine::makeRef<ColorThemePanel>([](ColorThemePanel& panel) { return panel.initPanel(); });
}

ColorThemePanel::ColorThemePanel() {
    // Set in the constructor so that both choices are in place before initPanel calls
    // initWithSize. The panel brings its own back button, hence no close button.
    bgType = PANEL_BG_GLOW;
    showCloseBtn = false;
}

bool ColorThemePanel::initPanel() {
    const engine::Size win = SafeBox::size();
    if (!initWithSize(win)) return false;

    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    // A missing menu or scroll view fails the whole panel, while a missing back button or title
    // only leaves a gap.
    if (!menu) return false;
    menu->setPosition(0, 0);
    bgNode->addChild(menu.get());
    engine::RefPtr<engine::MenuItemSprite> back = GameLogic::createIconBtn("icon_back.png", "");
    if (back) {
        back->setPosition(0.06f * win.width, 0.95f * win.height);
        back->setCallback([this](engine::Ref* sender) { onBack(sender); });
        menu->addItem(back.get());
    } else {
        engine::log("ColorThemePanel: no back button; the Back key still closes the panel");
    }

    engine::RefPtr<engine::Label> title = KtLabelUtils::createLabelWithFontSizeAndColor(
        KtTextManager::getInstance()->getStringByName("str_color_theme"), 64, engine::Color4B::WHITE);
    if (title) {
        title->setPosition(0.5f * win.width, 0.95f * win.height);
        bgNode->addChild(title.get());
    }

    scrollView = engine::ui::ScrollView::create();
    if (!scrollView) return false;
    // In a 1000 by 2000 area the view is 940 by 1720. With its anchor at the lower left it stands
    // at (30, 40) and ends at height 1760, below the title centred at 1900.
    const engine::Size viewSize(0.94f * win.width, 0.86f * win.height);
    scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView->setContentSize(viewSize);
    scrollView->setScrollBarEnabled(true);
    scrollView->setAnchorPoint({0, 0});
    scrollView->setPosition(0.5f * win.width - viewSize.width / 2, 0.45f * win.height - viewSize.height / 2);
    bgNode->addChild(scrollView.get());
    // Comes after setContentSize, because the grid takes its measures from the view's size.
    buildThemeGrid();
    return true;
}

void ColorThemePanel::buildThemeGrid() {
    const engine::Size viewSize = scrollView->getContentSize();
    const engine::Size btnSize(viewSize.width / 4, 0.36f * viewSize.width);
    const engine::Size priceSize(btnSize.width, 0.35f * btnSize.width);
    // For a view 1000 wide, a button is 250 by 360 and a price 87.5 high, so a row takes 447.5 *
    // 1.1 = 492.25 and three rows 1476.75.
    const float rowHeight = (btnSize.height + priceSize.height) * 1.1f;
    // The content is never lower than the view. Rows are placed downwards from its top, so on a
    // tall view the spare room falls below them.
    const engine::Size content(viewSize.width, std::max(kRows * rowHeight, viewSize.height));
    scrollView->setInnerContainerSize(content);
    scrollView->jumpToTop();

    checkMark = engine::Node::create();
    if (!checkMark) return;
    // The order 99 against the menu's 9 puts the mark over the swatches. It has no position yet;
    // refreshThemes moves it to the chosen button.
    scrollView->addChild(checkMark.get(), 99);
    if (engine::RefPtr<engine::Sprite> dot = frameOfWidth("dot.png", 0.5f * btnSize.width)) {
        dot->setColor(kBoxTint);
        dot->setOpacity(200);
        checkMark->addChild(dot.get());
    }
    if (engine::RefPtr<engine::Sprite> tick = frameOfWidth("icon_right.png", 0.4f * btnSize.width)) {
        tick->setColor(engine::Color3B(0, 255, 0));
        checkMark->addChild(tick.get());
    }

    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return;
    // The menu sits at the origin of the scrolled content, so a button's position in the menu also
    // serves for the mark, which is a child of the scroll view. Moving the menu would shift the
    // tick away from its swatch.
    menu->setPosition(0, 0);
    scrollView->addChild(menu.get(), 9);

    ColorThemeData* themes = ColorThemeData::getInstance();
    const float column = content.width / kColumns;
    const float h = content.height;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            // Row 1, column 2 gives theme 5. The arrays have THEME_COUNT entries, so kRows *
            // kColumns must not exceed that.
            const int t = kColumns * i + j;
            engine::RefPtr<engine::MenuItemSprite> btn = createThemeBtn(btnSize, themes->getThemeColor(t));
            if (btn) {
                // onColorTheme learns the theme from this tag alone.
                btn->setTag(t);
                // With a content width of 900 the column centres are 150, 450 and 750. The 0.55
                // leaves a gap of 0.05 of the button's height above the row.
                btn->setPosition(column / 2 + column * j, h - 0.55f * btnSize.height - rowHeight * i);
                btn->setCallback([this](engine::Ref* sender) { onColorTheme(sender); });
                menu->addItem(btn.get());
                themeBtns[t] = btn;
            }
            engine::RefPtr<CurrencyNode> price = CurrencyNode::create(priceSize, "icon_coin.png", CURRENCY_LEFT);
            if (price) {
                price->setCurrencyNum(THEME_PRICE, 3);
                price->setPosition(column / 2 - priceSize.width / 2 + column * j,
                                   h - 1.1f * btnSize.height - priceSize.height / 2 - rowHeight * i);
                scrollView->addChild(price.get());
                priceNodes[t] = price;
            }
        }
    }
}

engine::RefPtr<engine::MenuItemSprite> ColorThemePanel::createThemeBtn(const engine::Size& size,
                                                                       const engine::Color4B& colour) {
    engine::RefPtr<engine::MenuItemSprite> btn = GameLogic::createScale9BtnWithLabel(
        "bg_box_lite.png", size, kBoxTint, kDisabledTint, "", 0, engine::Color4B::WHITE);
    // Without the box there is no button and null goes back to the caller; without the swatch
    // below, the plain box is still returned and can be tapped.
    if (!btn) return btn;
    // The swatch is smaller than the box, so a dark rim remains: 215 by 316.8 inside 250 by 360.
    engine::RefPtr<KtShaderNode> swatch =
        KtShaderNode::create("", kGlowShader, 0.86f * size.width, 0.88f * size.height);
    if (swatch) {
        swatch->setMainColor(colour);
        swatch->setPosition(btn->getContentSize().width / 2, btn->getContentSize().height / 2);
        btn->addChild(swatch.get());
    }
    return btn;
}

void ColorThemePanel::onBack(engine::Ref*) {
    // Further taps while the panel is closing are ignored, so neither the sound nor removePanel is
    // repeated.
    if (isClosing()) return;
    KtSoundEngine::getInstance()->playButtonSound();
    removePanel();
}

void ColorThemePanel::onColorTheme(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node || isClosing()) return;
    const int t = node->getTag();
    KtSoundEngine::getInstance()->playButtonSound();
    // A state of 1 or more means owned. The choice is only written to the theme data here; the
    // tick moves when the notification reaches refreshThemes.
    if (ColorThemeData::getInstance()->getThemeState(t) >= 1) {
        ColorThemeData::getInstance()->setThemeIndex(t);
    } else if (GameData::getInstance()->getGoldCount() >= THEME_PRICE) {
        showBuyThemePanel(t);
    } else {
        showLackGoldPanel();
    }
}

// The dialogs' callbacks hold nothing of this panel: Back may close it while a dialog stays open.
void ColorThemePanel::showBuyThemePanel(int index) {
    engine::RefPtr<ConfirmPanel> dialog = ConfirmPanel::create(dialogSize(), "str_ok", "str_cancel");
    if (!dialog) return;
    dialog->setMessage(KtTextManager::getInstance()->formatString("format_buy_theme", {THEME_PRICE}));
    // The index is copied into the callback, since neither the button nor the panel may exist when
    // it runs.
    dialog->setConfirmCallback([index] {
        // The gold may have gone elsewhere since the dialog opened; then nothing is bought.
        if (!GameData::getInstance()->spendGoldCoin(THEME_PRICE)) return;
        KtSoundEngine::getInstance()->playEffect(kCoinsSound);
        // Reached only once the gold has been spent, so a failed payment can never give the theme
        // away.
        ColorThemeData::getInstance()->ownTheme(index);
    });
    dialog->showPanel();
}

void ColorThemePanel::showLackGoldPanel() {
    engine::RefPtr<ConfirmPanel> dialog = ConfirmPanel::create(dialogSize(), "str_watch_ad", "str_cancel");
    if (!dialog) return;
    dialog->setMessage(KtTextManager::getInstance()->formatString("format_lack_gold", {THEME_PRICE}));
    dialog->setConfirmCallback([] {
        // The tag is set before the video is asked for, because handleReward pays only when it
        // finds this tag with the result.
        KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_THEME_GOLD);
        PlatformHandler::showRewardAd();
    });
    dialog->showPanel();
}

void ColorThemePanel::dataChangedHandle(int code) {
    // Two sources report to this one method, and the code tells them apart; other codes are
    // ignored.
    if (code == KT_DATA_THEME) {
        refreshThemes();
    } else if (code == KT_DATA_AD) {
        handleReward();
    }
}

void ColorThemePanel::refreshThemes() {
    ColorThemeData* themes = ColorThemeData::getInstance();
    // Entries can be empty when a node could not be made, so they are tested before use. A price
    // shows only while its theme is not owned.
    for (int t = 0; t < ColorThemeData::THEME_COUNT; ++t)
        if (priceNodes[t]) priceNodes[t]->setVisible(themes->getThemeState(t) < 1);
    // The custom colour has no button; the tick then stays where it was.
    const int current = themes->getThemeIndex();
    if (checkMark && current >= 0 && current < ColorThemeData::THEME_COUNT && themeBtns[current])
        checkMark->setPosition(themeBtns[current]->getPosition());
    updateThemeColor();
}

void ColorThemePanel::handleReward() {
    KtAdManager* ads = KtAdManager::getInstance();
    // A reward under another tag is left untouched for whoever asked for it, and a result of 0 is
    // not acted on. Result 1 pays; other values show the failure message.
    if (ads->getRewardTag() != KT_REWARD_TAG_THEME_GOLD || ads->getRewardResult() == 0) return;
    KtTextManager* text = KtTextManager::getInstance();
    if (ads->getRewardResult() == 1) {
        // The reward equals the price of one theme, so a player who was short of gold can afford
        // one afterwards.
        GameData::getInstance()->addGoldCoin(THEME_PRICE);
        GameData::getInstance()->recordRewardAd();
        KtToastManager::showToast(text->formatString("format_reward_gold", {THEME_PRICE}),
                                  KtToastManager::TOAST_SECONDS);
    } else {
        KtToastManager::showToastWithPlist("str_reward_failed", KtToastManager::TOAST_SECONDS);
    }
    // Comes last and for both outcomes, after the tag and the result have been read.
    ads->rewardRecieved();
}

void ColorThemePanel::onEnter() {
    BasePanel::onEnter();
    // Nothing is painted here directly: prices and tick change when a KT_DATA_THEME notification
    // arrives.
    ColorThemeData::getInstance()->addAListener(this);
    KtAdManager::getInstance()->addAListener(this);
}

void ColorThemePanel::onExit() {
    // Both registrations from onEnter are undone here, so neither source goes on notifying a panel
    // that has left the scene.
    ColorThemeData::getInstance()->removeAListener(this);
    KtAdManager::getInstance()->removeAListener(this);
    BasePanel::onExit();
}

engine::MenuItemSprite* ColorThemePanel::getThemeBtn(int index) const {
    // Null stands both for an index out of range and for a button that could not be made.
    if (index < 0 || index >= ColorThemeData::THEME_COUNT) return nullptr;
    return themeBtns[index].get();
}

CurrencyNode* ColorThemePanel::getPriceNode(int index) const {
    if (index < 0 || index >= ColorThemeData::THEME_COUNT) return nullptr;
    return priceNodes[index].get();
}
