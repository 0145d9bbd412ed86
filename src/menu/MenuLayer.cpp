/*
 * Builds the main menu layer and keeps it in step with the player's profile, the colour theme and
 * the state of the reward ad. init() lays out the background on the layer itself and the other
 * parts inside content, so those share one w by h coordinate box. Between onEnter() and onExit()
 * the layer listens to three data sources, and dataChangedHandle() turns their codes into
 * refreshes of the parts built earlier. A part that could not be created leaves a null pointer,
 * which the refreshes test before use. The free gold reward runs through several separate calls:
 * the dialog, the tagged ad request, the ad state change, then the payment.
 */
#include "menu/MenuLayer.h"

#include <algorithm>
#include <vector>

#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Layout.h"
#include "host/KtAdManager.h"
#include "host/PlatformHandler.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "kit/TemplateFormatter.h"
#include "menu/ColorThemePanel.h"
#include "menu/DailyRewardPanel.h"
#include "menu/HelpPanel.h"
#include "menu/WheelPanel.h"
#include "ui/ConfirmPanel.h"
#include "ui/SafeBox.h"
#include "ui/SceneFlow.h"
#include "widgets/GameLogic.h"
#include "widgets/KtAmbientMotion.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/KtToastManager.h"

namespace {

// Names the carousel timer, so that onExit() cancels the very one that onEnter() scheduled.
const char* const kMenuLoopKey = "menuLoop";
// Nearly black at about half opacity (128 of 255), so the background glow still shows through the
// disc behind the record tile.
const engine::Color4B kCircleColor(16, 16, 16, 128);

}  // namespace

engine::RefPtr<MenuLayer> MenuLayer::create() {
    return engine::makeRef<MenuLayer>([](MenuLayer& layer) { return layer.init(); });
}

MenuLayer::MenuLayer() { listenKeyBack = true; }

// Fails only when the base layer or the content node fails; a missing button, picture or label
// leaves a gap in the menu but still gives a usable layer.
bool MenuLayer::init() {
    if (!BaseLayer::init()) return false;
    GameData* data = GameData::getInstance();
    // Read before addCarousel(), because each page draws its level from shownLevel while it is
    // being built. Afterwards the array holds what is on screen, and refreshProfile() compares new
    // records with it.
    shownLevel[PAGE_TODAY] = data->getTodayNumRecord();
    shownLevel[PAGE_ALL_TIME] = data->getNumRecord();

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addBackground(win.width, win.height);
    // Everything but the background keeps to the box of phone proportions.
    const SafeBox box = SafeBox::get();
    content = engine::Node::create();
    if (!content) return false;
    box.applyTo(content.get());
    addChild(content.get());
    const float w = box.layoutSize.width, h = box.layoutSize.height;
    // On a notched screen the currency displays move down by 3% of the box height: 60 units when h
    // is 2000. The rest of the menu starts low enough to be placed without it.
    const float notch = PlatformHandler::isBangsScreen() ? 0.03f * h : 0.0f;
    // Has to come before addFeatureButtons(), which reads goldNode's position to put the add
    // button beside it.
    addCurrencyDisplays(w, h, notch);
    addCarousel(w, h);
    addFeatureButtons(w, h);
    addBottomRow(w, h);

    // The piece generator and the wheel draw from rand(); a runner's fixed seed overrides this.
    engine::seedRandom(static_cast<unsigned>(engine::Clock::wallTime()));
    return true;
}

// ---------------------------------------------------------------- building

void MenuLayer::addBackground(float w, float h) {
    bgShader = KtShaderNode::create("", "shaders/center_glow_bg.frag", w, h);
    if (!bgShader) return;
    // Takes the current theme colour at once; later theme changes arrive through refreshTheme().
    bgShader->setMainColor(ColorThemeData::getInstance()->getMainColor());
    bgShader->setKeepsPicture(true);  // still, under the moving stars
    bgShader->setPosition(w / 2, h / 2);
    addChild(bgShader.get());
}

void MenuLayer::addCurrencyDisplays(float w, float h, float notch) {
    const engine::Size size(0.3f * w, 0.1f * w);
    // The drop from the top is measured in box widths, like the displays themselves, so the two
    // keep their proportion on tall and short screens. With w 1000, h 2000 and a notch of 60, y is
    // 2000 - 80 - 60 = 1860.
    const float y = h - 0.08f * w - notch;
    goldNode = CurrencyNode::create(size, "icon_coin.png", CURRENCY_LEFT);
    if (goldNode) {
        goldNode->setPosition(0.04f * w, y);
        content->addChild(goldNode.get());
    }
    scoreNode = CurrencyNode::create(size, "icon_star.png", CURRENCY_LEFT);
    if (scoreNode) {
        // 0.66 + 0.3 of the width ends at 0.96, which leaves the same 0.04 margin on the right as
        // the gold display has on the left.
        scoreNode->setPosition(0.66f * w, y);
        content->addChild(scoreNode.get());
    }
}

// Places the disc, the paged records, the crown and the title around one shared centre, with
// offsets in units of the disc's side. To move or resize the group, change centre or side and the
// parts follow.
void MenuLayer::addCarousel(float w, float h) {
    const float side = 0.55f * w;
    const engine::Vec2 centre(0.5f * w, 0.72f * h);
    if (engine::RefPtr<KtShaderNode> circle = KtShaderNode::create("", "shaders/circle.frag", side, side)) {
        circle->setMainColor(kCircleColor);
        circle->setKeepsPicture(true);
        circle->setPosition(centre);
        content->addChild(circle.get());
    }

    recordCarousel = engine::ui::PageView::create();
    if (recordCarousel) {
        recordCarousel->setAnchorPoint(engine::Vec2::ZERO);
        recordCarousel->setContentSize(engine::Size(side, side));
        // The anchor is the lower-left corner, so half a side is taken off to centre the view.
        // With w 1000 the side is 550 and the left edge lands at 500 - 275 = 225.
        recordCarousel->setPosition(centre.x - side / 2, centre.y - side / 2);
        recordCarousel->setIndicatorEnabled(true);
        recordCarousel->setIndicatorPositionAsAnchorPoint(engine::Vec2(0.5f, 0.04f));
        recordCarousel->setIndicatorIndexNodesOpacity(255);
        recordCarousel->setIndicatorSelectedIndexOpacity(255);
        // The listener is attached before recordTitle exists. A page event that arrives during the
        // set-up therefore finds a null title, and onPageChanged() returns without touching it.
        recordCarousel->addEventListener(
            [this](engine::Ref* sender, engine::ui::PageView::EventType type) { onPageChanged(sender, type); });
        content->addChild(recordCarousel.get());
        // The order of adding decides the page index, and menuLoop() and onPageChanged() compare
        // that index with the PAGE_ constants. Adding the pages in another order would put the
        // wrong title over a record.
        for (int page : {PAGE_TODAY, PAGE_ALL_TIME}) addRecordPage(page, 0.2f * w);
        recordCarousel->setCurrentPageIndex(PAGE_TODAY);
    }

    if (engine::RefPtr<engine::Sprite> crown = engine::Sprite::createWithSpriteFrameName("icon_crown.png")) {
        crown->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // The disc's square ends 0.5 of a side above the centre, so the crown's foot stands 0.08
        // of a side clear of it. The title's top edge likewise hangs 0.12 below the square.
        crown->setPosition(centre.x, centre.y + 0.58f * side);
        content->addChild(crown.get());
    }
    // Starts with the text for today's record, to match the page selected above; onPageChanged()
    // swaps it from then on.
    recordTitle = KtLabelUtils::createLabelWithFontSizeAndColor(KtTextManager::text("str_today_record"), 48,
                                                                engine::Color4B::WHITE);
    if (recordTitle) {
        recordTitle->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        recordTitle->setPosition(centre.x, centre.y - 0.62f * side);
        content->addChild(recordTitle.get());
    }
}

// Builds one record page whose tile has side b, and fills the page's slots in recordBlock,
// recordLabel and recordInfinity. recordCarousel must already exist, since it is used here without
// a test.
void MenuLayer::addRecordPage(int page, float b) {
    engine::RefPtr<engine::ui::Layout> container = engine::ui::Layout::create();
    if (!container) return;
    const engine::Size size = recordCarousel->getContentSize();
    container->setContentSize(size);
    container->setPosition(engine::Vec2::ZERO);
    const engine::Vec2 middle(size.width / 2, size.height / 2);

    recordBlock[page] = engine::Scale9Sprite::create("block_3d.png", engine::Size(b, b));
    if (recordBlock[page]) {
        recordBlock[page]->setPosition(middle);
        container->addChild(recordBlock[page].get());
    }
    // Black; with the device's high contrast on, white where black would fade into the tile.
    recordLabel[page] = KtLabelUtils::createLabelWithFontSizeAndColor("", 0.36f * b, engine::Color4B::BLACK);
    if (recordLabel[page]) {
        recordLabel[page]->setPosition(middle);
        container->addChild(recordLabel[page].get());
    }
    recordInfinity[page] = engine::Sprite::createWithSpriteFrameName("icon_infinity.png");
    if (recordInfinity[page]) {
        const float iconWidth = recordInfinity[page]->getContentSize().width;
        // Scales the icon to 70% of the tile: with b 200 and a picture 100 wide the factor is 140
        // / 100 = 1.4. The test keeps an empty picture from causing a division by zero.
        if (iconWidth > 0) recordInfinity[page]->setScale(0.7f * b / iconWidth);
        recordInfinity[page]->setPosition(middle);
        // Starts transparent rather than invisible, because showRecordLevel() switches the icon on
        // and off through its opacity.
        recordInfinity[page]->setOpacity(0);
        container->addChild(recordInfinity[page].get());
    }
    // Ambient: a device that asks for less motion gets none, and a still menu draws nothing.
    engine::RefPtr<engine::ParticleSystem> stars =
        engine::Device::isReduceMotion() ? nullptr
                                         : engine::ParticleSystem::create("particles/particle_float_star.plist");
    if (stars) {
        // Speed, size and spread are all taken from the tile's side, so the effect looks alike at
        // every screen size. With b 200 the speed is 80, the stars start 20 large, and they appear
        // along the tile's lower edge, up to 100 to either side of its middle.
        stars->setSpeed(0.4f * b);
        stars->setStartSize(0.1f * b);
        stars->setPosVar(engine::Vec2(0.5f * b, 0.05f * b));
        stars->setPosition(middle.x, middle.y - b / 2);
        container->addChild(stars.get(), 1);
        KtAmbientMotion::followStars(stars.get());
    }
    recordCarousel->addPage(container.get());
    // Comes last, once the tile, label and icon are in place. This first drawing cannot be left to
    // refreshProfile(), which skips a level equal to the one in shownLevel.
    showRecordLevel(page, shownLevel[page]);
}

void MenuLayer::addFeatureButtons(float w, float h) {
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return;
    // With the menu at the origin, the buttons' positions can be given directly in content's
    // coordinates.
    menu->setPosition(engine::Vec2::ZERO);
    content->addChild(menu.get());

    startBtn =
        GameLogic::createNormalBtnWithIcon("icon_play_fill.png", "", engine::Size(0.45f * w, 0.08f * h), 56, true);
    if (startBtn) {
        startBtn->setPosition(0.5f * w, 0.45f * h);
        startBtn->setCallback([this](engine::Ref* sender) { onStartGame(sender); });
        menu->addItem(startBtn.get());
    }

    // Created at the origin because its final place depends on its own width, which is known only
    // once the button exists.
    addGoldBtn = addFeatureButton(menu.get(), "btn_add.png", "", &MenuLayer::onFreeGold, engine::Vec2::ZERO);
    if (addGoldBtn) {
        const engine::Vec2 gold = goldNode ? goldNode->getPosition() : engine::Vec2(0.04f * w, h - 0.08f * w);
        // Half its scaled width past the display's right edge, so it stands beside the digits
        // rather than on the last of them.
        addGoldBtn->setScale(ADD_GOLD_SCALE);
        addGoldBtn->setPosition(gold.x + 0.3f * w + 0.5f * ADD_GOLD_SCALE * addGoldBtn->getContentSize().width, gold.y);
        // Hidden until refreshAdState() finds a reward ad ready; the free gold button below
        // follows the same rule.
        addGoldBtn->setVisible(false);
    }
    dailyBtn = addFeatureButton(menu.get(), "btn_daily.png", "str_daily_reward", &MenuLayer::onDaily,
                                engine::Vec2(0.12f * w, 0.8f * h));
    dailyDot = addRedDot(dailyBtn.get());
    wheelBtn = addFeatureButton(menu.get(), "btn_wheel.png", "str_wheel", &MenuLayer::onWheel,
                                engine::Vec2(0.88f * w, 0.8f * h));
    wheelDot = addRedDot(wheelBtn.get());
    freeGoldBtn = addFeatureButton(menu.get(), "icon_ad.png", "str_free_gold", &MenuLayer::onFreeGold,
                                   engine::Vec2(0.12f * w, 0.65f * h));
    if (freeGoldBtn) freeGoldBtn->setVisible(false);
    colorThemeBtn = addFeatureButton(menu.get(), "btn_color_theme.png", "str_color_theme", &MenuLayer::onColorTheme,
                                     engine::Vec2(0.88f * w, 0.65f * h));
}

// Creates an icon button, adds it to the menu and binds its tap to a member function of this
// layer. Returns null after a log line when the button cannot be made, so callers have to test the
// result before they use it.
engine::RefPtr<engine::MenuItemSprite> MenuLayer::addFeatureButton(engine::Menu* menu, const std::string& frame,
                                                                   const std::string& textKey,
                                                                   void (MenuLayer::*action)(engine::Ref*),
                                                                   const engine::Vec2& position) {
    engine::RefPtr<engine::MenuItemSprite> button = GameLogic::createIconBtn(frame, textKey);
    if (!button) {
        engine::log("MenuLayer: no '%s' button", frame.c_str());
        return {};
    }
    button->setPosition(position);
    button->setCallback([this, action](engine::Ref* sender) { (this->*action)(sender); });
    menu->addItem(button.get());
    return button;
}

// Hangs a hidden red dot on the button's upper right, at 90% of its width and height. As a child
// of the button it moves and scales with it, and refreshProfile() decides when it shows. A null
// button is accepted and gives a null dot, so callers can pass a failed button straight on.
engine::RefPtr<engine::Sprite> MenuLayer::addRedDot(engine::MenuItemSprite* button) {
    if (!button) return {};
    engine::RefPtr<engine::Sprite> dot = engine::Sprite::createWithSpriteFrameName("dot.png");
    if (!dot) return {};
    dot->setScale(0.25f);
    dot->setColor(engine::Color3B(255, 0, 0));
    const engine::Size size = button->getContentSize();
    dot->setPosition(0.9f * size.width, 0.9f * size.height);
    dot->setVisible(false);
    button->addChild(dot.get(), 99);
    return dot;
}

// Collects the buttons wanted on this platform into a list first and adds them to the menu
// afterwards, because the sound switch is inserted near the front and the spacing needs the final
// count.
void MenuLayer::addBottomRow(float w, float h) {
    struct Candidate {
        const char* frame;
        const char* textKey;
        void (MenuLayer::*action)(engine::Ref*);
        bool wanted;
    };
    const Candidate candidates[] = {
        {"icon_rate.png", "str_rate", &MenuLayer::onRate, PlatformHandler::isShowRateGameBtn()},
        {"icon_help.png", "str_help", &MenuLayer::onHelp, true},
        {"icon_statistics.png", "str_leaderboard", &MenuLayer::onLeaderboard, PlatformHandler::isShowLeaderboard()},
        {"icon_info.png", "str_about", &MenuLayer::onAbout, PlatformHandler::isShowAboutBtn()},
        {"icon_more.png", "str_more", &MenuLayer::onMore, PlatformHandler::isShowMoreGameBtn()},
    };
    std::vector<engine::RefPtr<engine::MenuItem>> items;
    for (const Candidate& c : candidates) {
        if (!c.wanted) continue;
        engine::RefPtr<engine::MenuItemSprite> button = GameLogic::createIconBtn(c.frame, c.textKey);
        if (!button) {
            engine::log("MenuLayer: no '%s' button", c.frame);
            continue;
        }
        // Copied out of the table because the callback outlives it: candidates is a local array
        // that is gone when this method returns.
        const auto action = c.action;
        // The table treats its entries alike, so the help button is recognised by its action; it
        // is the one entry that is also kept in a field.
        if (action == &MenuLayer::onHelp) helpBtn = button;
        button->setCallback([this, action](engine::Ref* sender) { (this->*action)(sender); });
        items.push_back(button);
    }
    soundBtn = GameLogic::createSoundBtn(KtTextManager::text("str_sound_on"), KtTextManager::text("str_sound_off"),
                                         "sound_on.png", "sound_off.png");
    if (soundBtn) {
        // Index 0 shows the sound as on and 1 as off, the same reading that onSound() uses.
        soundBtn->setSelectedIndex(KtSoundEngine::getInstance()->isSoundEnable() ? 0 : 1);
        soundBtn->setCallback([this](engine::Ref* sender) { onSound(sender); });
        // The switch goes second in the row: with the rate button present the order is rate,
        // sound, help. When no other button could be made, min() gives 0 and the switch stands
        // alone at the front.
        items.insert(items.begin() + std::min<size_t>(1, items.size()), soundBtn);
    }

    bottomMenu = engine::Menu::create();
    if (!bottomMenu) return;
    for (const engine::RefPtr<engine::MenuItem>& item : items) bottomMenu->addItem(item.get());
    bottomMenu->setPosition(0.5f * w, 0.054f * h);
    // Even gaps, the outer ones included, measured with the sound switch's width.
    const float n = static_cast<float>(items.size());
    const float itemWidth = soundBtn ? soundBtn->getContentSize().width : 0.0f;
    // n buttons leave n + 1 gaps. With w 1000 and five buttons 100 wide, 500 units are left for
    // six gaps of about 83 each.
    if (n > 0) bottomMenu->alignItemsHorizontallyWithPadding((w - n * itemWidth) / (n + 1));
    content->addChild(bottomMenu.get());
}

// Draws one level on one page: at the build, when a record changes, and when the device settings
// change. A level of zero or below has no number, so the text is emptied, the infinity icon
// appears and the tile keeps the colour it had. A positive level hides the icon and sets the
// tile's colour, the digits and their colour.
void MenuLayer::showRecordLevel(int page, int level) {
    engine::Scale9Sprite* block = recordBlock[page].get();
    engine::Label* label = recordLabel[page].get();
    engine::Sprite* infinity = recordInfinity[page].get();
    if (level <= 0) {
        if (label) label->setString("");
        if (infinity) infinity->setOpacity(255);
        return;
    }
    if (infinity) infinity->setOpacity(0);
    engine::Color4B colour;
    GameLogic::getBlockColor(level, &colour);
    if (block) block->setColor(colour.rgb());
    if (!label) return;
    label->setTextColor(GameLogic::recordDigitColor(colour.rgb()));
    label->setString(KtTools::ktLevelToNumStr(level));
    // A long number shrinks to fit the tile; one that fits keeps the scale it has.
    const float limit = 0.8f * (block ? block->getContentSize().width : 0.0f);
    const float width = label->getContentSize().width;
    // With a tile 200 wide the limit is 160, so digits 200 wide are scaled to 0.8. Without a tile
    // the limit is 0 and the scale is left alone.
    if (limit > 0 && width > limit) label->setScale(limit / width);
}

// ---------------------------------------------------------------- scene cycle

void MenuLayer::onEnter() {
    BaseLayer::onEnter();
    // The sources are kept in fields so that onExit() removes the listener from the same objects
    // it was added to here.
    profileSource = GameData::getInstance();
    themeSource = ColorThemeData::getInstance();
    adSource = KtAdManager::getInstance();
    if (profileSource) profileSource->addAListener(this);
    if (themeSource) themeSource->addAListener(this);
    if (adSource) adSource->addAListener(this);
    schedule([this](float dt) { menuLoop(dt); }, CAROUSEL_SECONDS, kMenuLoopKey);
    // Created on the first entry and used again on later ones; the registration below is made on
    // each entry and undone in onExit().
    if (!deviceListener)
        deviceListener = engine::EventListenerCustom::create(engine::kEventDeviceSettingsChanged,
                                                             [this](engine::Event*) { onDeviceSettingsChanged(); });
    if (deviceListener) eventDispatcher_->addEventListenerWithSceneGraphPriority(deviceListener.get(), this);
}

void MenuLayer::onDeviceSettingsChanged() {
    // Redraws the levels already shown, because the digits' colour depends on the contrast
    // setting. refreshProfile() would not do this, as the numbers themselves have not changed.
    for (int page : {PAGE_TODAY, PAGE_ALL_TIME}) showRecordLevel(page, shownLevel[page]);
}

void MenuLayer::onExit() {
    // Undoes onEnter() step by step before the base class leaves the stage. The listeners have to
    // be removed before the fields are reset, since the fields are the way to reach the sources.
    if (profileSource) profileSource->removeAListener(this);
    if (themeSource) themeSource->removeAListener(this);
    if (adSource) adSource->removeAListener(this);
    profileSource.reset();
    themeSource.reset();
    adSource.reset();
    unschedule(kMenuLoopKey);
    if (deviceListener) eventDispatcher_->removeEventListener(deviceListener.get());
    BaseLayer::onExit();
}

void MenuLayer::onLayerKeyBack() {
    PlatformHandler::showExitView();
    engine::log("=========>>>>>>>> on layer key back");
}

void MenuLayer::menuLoop(float) {
    if (!recordCarousel) return;
    // Flips between the two pages, starting from whichever is current, so a page the player has
    // swiped to by hand is simply the starting point of the next turn.
    const int next = recordCarousel->getCurrentPageIndex() == PAGE_TODAY ? PAGE_ALL_TIME : PAGE_TODAY;
    // With less motion asked for, or while the device saves power (the turn comes by itself, like
    // the float stars), the page changes without sliding.
    const bool still = engine::Device::isReduceMotion() || engine::Device::isPowerSave();
    recordCarousel->scrollToPage(next, still ? 0.0f : CAROUSEL_TURN_SECONDS);
}

void MenuLayer::onPageChanged(engine::Ref*, engine::ui::PageView::EventType) {
    if (!recordCarousel || !recordTitle) return;
    // Asks the carousel for its page instead of relying on the event's type. An index that matches
    // neither constant leaves the title as it is.
    const int page = recordCarousel->getCurrentPageIndex();
    if (page == PAGE_TODAY) recordTitle->setString(KtTextManager::text("str_today_record"));
    if (page == PAGE_ALL_TIME) recordTitle->setString(KtTextManager::text("str_history_record"));
}

// ---------------------------------------------------------------- data changes

void MenuLayer::dataChangedHandle(int code) {
    // One handler serves all three sources, and the code tells which of them changed. Codes not
    // listed here are ignored.
    switch (code) {
        case KT_DATA_PROFILE: refreshProfile(); break;
        case KT_DATA_THEME: refreshTheme(); break;
        case KT_DATA_AD: refreshAdState(); break;
        default: break;
    }
}

void MenuLayer::refreshProfile() {
    GameData* data = GameData::getInstance();
    if (goldNode) goldNode->setCurrencyNum(data->getGoldCount(), NUMBER_DIGITS);
    if (scoreNode) scoreNode->setCurrencyNum(data->getScoreRecord(), NUMBER_DIGITS);
    // Indexed by page in the loop below, so the order of the two values must match PAGE_TODAY and
    // PAGE_ALL_TIME.
    const int levels[2] = {data->getTodayNumRecord(), data->getNumRecord()};
    for (int page : {PAGE_TODAY, PAGE_ALL_TIME}) {
        // A profile change may concern only the gold or the score; the tile is redrawn only when
        // its own level differs from the one on screen.
        if (levels[page] == shownLevel[page]) continue;
        shownLevel[page] = levels[page];
        showRecordLevel(page, levels[page]);
    }
    if (dailyDot) dailyDot->setVisible(DailyRewardPanel::isExistReward());
    if (wheelDot) wheelDot->setVisible(WheelPanel::isExitFreeWheel());
}

void MenuLayer::refreshTheme() {
    const engine::Color4B main = ColorThemeData::getInstance()->getMainColor();
    if (bgShader) bgShader->setMainColor(main);
    if (!startBtn) return;
    // The caption and icon are looked up by tag inside the start button. If the child is missing
    // or is not a label, the cast gives null and the recolouring is skipped.
    if (auto* caption = dynamic_cast<engine::Label*>(startBtn->getChildByTag(BUTTON_LABEL_TAG))) {
        caption->setTextColor(main);
    }
    if (engine::Node* icon = startBtn->getChildByTag(BUTTON_ICON_TAG)) icon->setColor(main.rgb());
}

void MenuLayer::refreshAdState() {
    KtAdManager* ads = KtAdManager::getInstance();
    const bool ready = ads->getIsRewardAdReady();
    if (addGoldBtn) addGoldBtn->setVisible(ready);
    if (freeGoldBtn) freeGoldBtn->setVisible(ready);
    // A result of 0 means there is nothing to settle yet. The tag limits the payment to ads
    // requested from this menu, so a result that belongs to another tag is left alone.
    if (ads->getRewardTag() == KT_REWARD_TAG_MENU_GOLD && ads->getRewardResult() != 0) payFreeGoldReward();
}

// Settles a finished ad: result 1 adds the gold, records the ad and shows the amount, while any
// other result shows only the failure message. refreshAdState() calls it only when the result is
// not 0.
void MenuLayer::payFreeGoldReward() {
    KtAdManager* ads = KtAdManager::getInstance();
    if (ads->getRewardResult() == 1) {
        GameData::getInstance()->addGoldCoin(FREE_GOLD);
        GameData::getInstance()->recordRewardAd();
        KtToastManager::showToast(KtTextManager::getInstance()->formatString("format_reward_gold", {FREE_GOLD}),
                                  TOAST_SECONDS);
    } else {
        KtToastManager::showToastWithPlist("str_reward_failed", TOAST_SECONDS);
    }
    // Reported on both outcomes, and only after the result has been read. As long as the tag and a
    // non-zero result stand, each further ad change would lead back here.
    ads->rewardRecieved();
}

// ---------------------------------------------------------------- buttons

void MenuLayer::playButtonSound() { KtSoundEngine::getInstance()->playButtonSound(); }

void MenuLayer::onStartGame(engine::Ref*) {
    playButtonSound();
    engine::RefPtr<MenuLayer> keep(this);  // the move ends this menu while its button runs
    SceneFlow::goToGame();
}

// Shared by the add button beside the gold and the free gold button. It only asks the player; the
// gold is paid later, in payFreeGoldReward(), when the ad's result arrives.
void MenuLayer::onFreeGold(engine::Ref*) {
    playButtonSound();
    const float w = SafeBox::size().width;
    engine::RefPtr<ConfirmPanel> dialog =
        ConfirmPanel::create(engine::Size(0.8f * w, 0.6f * w), "str_watch_ad", "str_cancel");
    if (!dialog) return;
    dialog->setMessage(KtTextManager::getInstance()->formatString("format_reward_gold_msg", {FREE_GOLD},
                                                                  TemplateFormatter::LARGE_BUFFER));
    // Captures nothing, so it does not depend on this menu still being there when the player
    // confirms.
    dialog->setConfirmCallback([] {
        // Set before the ad is requested, so that even a result that comes back at once already
        // carries the tag refreshAdState() looks for.
        KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_MENU_GOLD);
        PlatformHandler::showRewardAd();
    });
    dialog->showPanel();
}

void MenuLayer::onDaily(engine::Ref*) {
    playButtonSound();
    if (engine::RefPtr<DailyRewardPanel> panel = DailyRewardPanel::create()) panel->showPanel();
}

void MenuLayer::onWheel(engine::Ref*) {
    playButtonSound();
    if (engine::RefPtr<WheelPanel> panel = WheelPanel::create()) panel->showPanel();
}

void MenuLayer::onColorTheme(engine::Ref*) {
    playButtonSound();
    if (engine::RefPtr<ColorThemePanel> panel = ColorThemePanel::create()) panel->showPanel();
}

void MenuLayer::onHelp(engine::Ref*) {
    playButtonSound();
    if (engine::RefPtr<HelpPanel> panel = HelpPanel::create()) panel->showPanel();
}

void MenuLayer::onRate(engine::Ref*) {
    playButtonSound();
    PlatformHandler::rateGame();
}

void MenuLayer::onLeaderboard(engine::Ref*) {
    playButtonSound();
    PlatformHandler::showLeaderboard();
}

void MenuLayer::onAbout(engine::Ref*) {
    playButtonSound();
    PlatformHandler::showAbout();
}

void MenuLayer::onMore(engine::Ref*) {
    playButtonSound();
    PlatformHandler::showMoreGame();
}

// The click is requested before the new setting is applied, so it is still played under the old
// one: switching the sound off asks for the click while the sound is on.
void MenuLayer::onSound(engine::Ref*) {
    playButtonSound();
    // The toggle has already moved on: index 0 is on.
    if (soundBtn) KtSoundEngine::getInstance()->setSoundEnable(soundBtn->getSelectedIndex() != 1);
}
