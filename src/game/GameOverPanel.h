#pragma once
#include "data/KtDataChangeListener.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "ui/BasePanel.h"

class ColorBlock;
class ColorThemeData;
class GameLayer;

// The end of a game: this game's best tile and score beside the best ever, a title that cheers a
// new record (with fireworks), and restart, home, help, sound and, where the host has one, a
// leaderboard. It compares the game with the records as they are when it is built, so the game
// screen builds it before it stores the result. Neither Back nor a touch outside closes it.
class GameOverPanel : public BasePanel, public KtDataChangeListener {
public:
    static engine::RefPtr<GameOverPanel> create();
    GameOverPanel();

    virtual bool initPanel();
    void setGameLayer(GameLayer* layer);

    void onEnter() override;
    void onExit() override;
    // Only the theme (code 2): the main buttons' captions and icons take its main colour.
    void dataChangedHandle(int code) override;
    // The game is over: there is nothing to go back to.
    void onKeyBackHandle() override {}

    void onRestart(engine::Ref* sender);
    void onHome(engine::Ref* sender);
    void onLeaderboard(engine::Ref* sender);
    void onHelp(engine::Ref* sender);
    void onSound(engine::Ref* sender);

    // Strictly better in score or in tile than the records.
    static bool isNewRecord(int level, int score, int levelRecord, int scoreRecord);

    GameLayer* getGameLayer() const { return gameLayer.get(); }
    bool getIsNewRecord() const { return newRecord; }
    engine::Label* getTitleLabel() const { return titleLabel.get(); }
    ColorBlock* getGameBlock() const { return gameBlock.get(); }
    engine::Label* getScoreLabel() const { return scoreLabel.get(); }
    ColorBlock* getBestBlock() const { return bestBlock.get(); }
    engine::Label* getBestScoreLabel() const { return bestScoreLabel.get(); }
    engine::MenuItemSprite* getRestartBtn() const { return restartBtn.get(); }
    engine::MenuItemSprite* getHomeBtn() const { return homeBtn.get(); }
    engine::Menu* getBottomMenu() const { return bottomMenu.get(); }
    engine::MenuItemSprite* getHelpBtn() const { return helpBtn.get(); }
    engine::MenuItemToggle* getSoundBtn() const { return soundBtn.get(); }

private:
    engine::Node* addBox(const engine::Size& size, const engine::Vec2& centre);
    void buildGameArea(const engine::Size& size, int level, int score);
    void buildRecordArea(const engine::Size& size, int level, int score);
    void buildMainButtons(const engine::Size& size);
    void buildBottomButtons(const engine::Size& size);

    engine::RefPtr<GameLayer> gameLayer;
    engine::RefPtr<engine::MenuItemSprite> restartBtn;
    engine::RefPtr<engine::MenuItemSprite> homeBtn;
    engine::RefPtr<engine::MenuItemSprite> helpBtn;
    engine::RefPtr<engine::MenuItemToggle> soundBtn;
    engine::RefPtr<engine::Menu> bottomMenu;
    engine::RefPtr<engine::Label> titleLabel;
    engine::RefPtr<ColorBlock> gameBlock;
    engine::RefPtr<engine::Label> scoreLabel;
    engine::RefPtr<ColorBlock> bestBlock;
    engine::RefPtr<engine::Label> bestScoreLabel;
    engine::RefPtr<ColorThemeData> themeSource;
    bool newRecord = false;
};
