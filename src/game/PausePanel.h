#pragma once
#include "engine/base/RefPtr.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "ui/BasePanel.h"

class GameLayer;

// The panel over a paused game: continue, restart, home, help and the master sound switch. The
// game screen has already stopped its loop and saved the board before it opens this; continue and
// restart let the loop go again at once, before the closing animation ends. Back continues.
class PausePanel : public BasePanel {
public:
    static engine::RefPtr<PausePanel> create();
    PausePanel();

    virtual bool initPanel();
    void setGameLayer(GameLayer* layer);

    void onKeyBackHandle() override;

    void onContinue(engine::Ref* sender);
    void onRestart(engine::Ref* sender);
    void onHome(engine::Ref* sender);
    void onHelp(engine::Ref* sender);
    void onMusic(engine::Ref* sender);

    GameLayer* getGameLayer() const { return gameLayer.get(); }
    engine::Menu* getMainMenu() const { return mainMenu.get(); }
    engine::MenuItemSprite* getContinueBtn() const { return continueBtn.get(); }
    engine::MenuItemSprite* getRestartBtn() const { return restartBtn.get(); }
    engine::MenuItemSprite* getHomeBtn() const { return homeBtn.get(); }
    engine::MenuItemSprite* getHelpBtn() const { return helpBtn.get(); }
    engine::MenuItemToggle* getSoundBtn() const { return soundBtn.get(); }

private:
    void buildMainButtons(const engine::Size& size);
    void buildBottomButtons(const engine::Size& size);

    engine::RefPtr<GameLayer> gameLayer;
    engine::RefPtr<engine::Menu> mainMenu;
    engine::RefPtr<engine::MenuItemSprite> continueBtn;
    engine::RefPtr<engine::MenuItemSprite> restartBtn;
    engine::RefPtr<engine::MenuItemSprite> homeBtn;
    engine::RefPtr<engine::MenuItemSprite> helpBtn;
    engine::RefPtr<engine::MenuItemToggle> soundBtn;
};
