#pragma once
#include <array>
#include <string>

#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "data/KtDataChangeListener.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/PageView.h"
#include "host/KtAdManager.h"
#include "ui/BaseLayer.h"
#include "ui/CurrencyNode.h"
#include "widgets/KtShaderNode.h"

// The main menu: gold and best score, today's and the all-time best tile in a two-page carousel,
// the start button, the feature buttons, the host's optional buttons and the sound switch. It
// follows the player profile (1), the colour theme (2) and the ad state (3) while it is in the
// running scene, and Back with no panel open asks the host for its exit view.
class MenuLayer : public BaseLayer, public KtDataChangeListener {
public:
    static constexpr int PAGE_TODAY = 0;
    static constexpr int PAGE_ALL_TIME = 1;
    static constexpr float CAROUSEL_SECONDS = 10.0f;  // menuLoop's interval
    static constexpr float CAROUSEL_TURN_SECONDS = 2.0f;
    static constexpr int FREE_GOLD = 100;
    static constexpr float TOAST_SECONDS = 4.0f;
    static constexpr int NUMBER_DIGITS = 5;
    static constexpr float ADD_GOLD_SCALE = 1.3f;

    static engine::RefPtr<MenuLayer> create();
    MenuLayer();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The record tiles and their digits take the device's look (high contrast) when it changes.
    void onDeviceSettingsChanged();
    void onLayerKeyBack() override;
    void dataChangedHandle(int code) override;

    // ---- button actions ----
    void onStartGame(engine::Ref* sender);
    void onFreeGold(engine::Ref* sender);
    void onDaily(engine::Ref* sender);
    void onWheel(engine::Ref* sender);
    void onColorTheme(engine::Ref* sender);
    void onHelp(engine::Ref* sender);
    void onRate(engine::Ref* sender);
    void onLeaderboard(engine::Ref* sender);
    void onAbout(engine::Ref* sender);
    void onMore(engine::Ref* sender);
    void onSound(engine::Ref* sender);

    void onPageChanged(engine::Ref* sender, engine::ui::PageView::EventType type);
    // Every 10 s: turns the carousel to the other page.
    void menuLoop(float dt);

    // ---- for the screen's readers (tests, panels) ----
    KtShaderNode* getBgShader() const { return bgShader.get(); }
    CurrencyNode* getGoldNode() const { return goldNode.get(); }
    CurrencyNode* getScoreNode() const { return scoreNode.get(); }
    engine::ui::PageView* getRecordCarousel() const { return recordCarousel.get(); }
    int getShownLevel(int page) const { return validPage(page) ? shownLevel[page] : 0; }
    engine::Scale9Sprite* getRecordBlock(int page) const { return validPage(page) ? recordBlock[page].get() : nullptr; }
    engine::Label* getRecordLabel(int page) const { return validPage(page) ? recordLabel[page].get() : nullptr; }
    engine::Sprite* getRecordInfinity(int page) const { return validPage(page) ? recordInfinity[page].get() : nullptr; }
    engine::Label* getRecordTitle() const { return recordTitle.get(); }
    engine::MenuItemSprite* getStartBtn() const { return startBtn.get(); }
    engine::MenuItemSprite* getAddGoldBtn() const { return addGoldBtn.get(); }
    engine::MenuItemSprite* getFreeGoldBtn() const { return freeGoldBtn.get(); }
    engine::MenuItemSprite* getDailyBtn() const { return dailyBtn.get(); }
    engine::MenuItemSprite* getWheelBtn() const { return wheelBtn.get(); }
    engine::MenuItemSprite* getColorThemeBtn() const { return colorThemeBtn.get(); }
    engine::MenuItemSprite* getHelpBtn() const { return helpBtn.get(); }
    engine::Sprite* getDailyDot() const { return dailyDot.get(); }
    engine::Sprite* getWheelDot() const { return wheelDot.get(); }
    // The bottom row's menu: the host's optional buttons with the sound switch second.
    engine::Menu* getBottomMenu() const { return bottomMenu.get(); }
    engine::MenuItemToggle* getSoundBtn() const { return soundBtn.get(); }

private:
    static bool validPage(int page) { return page == PAGE_TODAY || page == PAGE_ALL_TIME; }
    static void playButtonSound();

    void addBackground(float w, float h);
    void addCurrencyDisplays(float w, float h, float top);
    void addCarousel(float w, float h);
    void addRecordPage(int page, float b);
    void addFeatureButtons(float w, float h);
    engine::RefPtr<engine::MenuItemSprite> addFeatureButton(engine::Menu* menu, const std::string& frame,
                                                            const std::string& textKey,
                                                            void (MenuLayer::*action)(engine::Ref*),
                                                            const engine::Vec2& position);
    engine::RefPtr<engine::Sprite> addRedDot(engine::MenuItemSprite* button);
    void addBottomRow(float w, float h);

    // Shows `level` on a page's tile: its number and colour, or the infinity icon for 0 and below.
    void showRecordLevel(int page, int level);
    void refreshProfile();
    void refreshTheme();
    void refreshAdState();
    void payFreeGoldReward();

    // The sources the menu listens to, held so that leaving removes it from the very ones it joined
    // even when their single instances have been released meanwhile (the engine shutting down).
    engine::RefPtr<GameData> profileSource;
    engine::RefPtr<ColorThemeData> themeSource;
    engine::RefPtr<KtAdManager> adSource;

    engine::RefPtr<KtShaderNode> bgShader;
    engine::RefPtr<engine::Node> content;  // the box every element but the background is laid out in
    engine::RefPtr<CurrencyNode> goldNode;
    engine::RefPtr<CurrencyNode> scoreNode;
    engine::RefPtr<engine::ui::PageView> recordCarousel;
    std::array<int, 2> shownLevel{{0, 0}};
    std::array<engine::RefPtr<engine::Scale9Sprite>, 2> recordBlock;
    std::array<engine::RefPtr<engine::Label>, 2> recordLabel;
    engine::RefPtr<engine::EventListenerCustom> deviceListener;
    std::array<engine::RefPtr<engine::Sprite>, 2> recordInfinity;
    engine::RefPtr<engine::Label> recordTitle;
    engine::RefPtr<engine::MenuItemSprite> startBtn;
    engine::RefPtr<engine::MenuItemSprite> addGoldBtn;
    engine::RefPtr<engine::MenuItemSprite> freeGoldBtn;
    engine::RefPtr<engine::MenuItemSprite> dailyBtn;
    engine::RefPtr<engine::MenuItemSprite> wheelBtn;
    engine::RefPtr<engine::MenuItemSprite> colorThemeBtn;
    engine::RefPtr<engine::MenuItemSprite> helpBtn;
    engine::RefPtr<engine::Sprite> dailyDot;
    engine::RefPtr<engine::Sprite> wheelDot;
    engine::RefPtr<engine::Menu> bottomMenu;
    engine::RefPtr<engine::MenuItemToggle> soundBtn;
};
