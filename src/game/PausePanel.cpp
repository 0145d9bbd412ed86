/*
 * Builds the panel over a paused game, a column of main buttons above a row with help and sound,
 * and answers its presses. Continue and restart call the layer given to setGameLayer and then
 * close the panel, while home leaves through SceneFlow. Back takes the same path as continue. Help
 * and sound leave the panel open.
 */
#include "game/PausePanel.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/GameLayer.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "menu/HelpPanel.h"
#include "ui/SafeBox.h"
#include "ui/SceneFlow.h"
#include "widgets/GameLogic.h"

engine::RefPtr<PausePanel> PausePanel::create() {
    return engine::makeRef<PausePanel>([](PausePanel& panel) { return panel.initPanel(); });
}

PausePanel::PausePanel() {
    bgType = PANEL_BG_GLOW;
    showCloseBtn = false;
}

void PausePanel::setGameLayer(GameLayer* layer) { gameLayer = layer; }

bool PausePanel::initPanel() {
    const float W = SafeBox::size().width;
    const engine::Size size(0.7f * W, 1.05f * W);
    if (!initWithSize(size)) return false;
    // Both build methods add their menus to bgNode without checking it.
    if (!bgNode) return false;
    buildMainButtons(size);
    buildBottomButtons(size);
    return true;
}

void PausePanel::buildMainButtons(const engine::Size& size) {
    // One row per main button. The last field points at the panel member that keeps the button, so
    // a single loop can create, wire and store all three.
    struct Entry {
        const char* icon;
        const char* captionKey;
        void (PausePanel::*action)(engine::Ref*);
        engine::RefPtr<engine::MenuItemSprite>* kept;
    };
    const Entry entries[] = {
        {"icon_play.png", "str_continue", &PausePanel::onContinue, &continueBtn},
        {"icon_reset.png", "str_restart", &PausePanel::onRestart, &restartBtn},
        {"icon_home.png", "str_home", &PausePanel::onHome, &homeBtn},
    };
    mainMenu = engine::Menu::create();
    if (!mainMenu) return;
    // On a 700 x 1050 panel each button is 420 x 140. Three of them with gaps of 105 stand 630
    // high around y 577.5, so the column ends at 262.5, well above the bottom row centred at 126.
    const engine::Size buttonSize(0.6f * size.width, 0.2f * size.width);
    for (const Entry& e : entries) {
        engine::RefPtr<engine::MenuItemSprite> button =
            GameLogic::createNormalBtnWithIcon(e.icon, KtTextManager::text(e.captionKey), buttonSize, 46, true);
        if (!button) {
            engine::log("PausePanel: no '%s' button", e.captionKey);
            continue;
        }
        // Copied out because the table is local to this method and is gone by the time a button is
        // pressed; a reference to the row would dangle.
        const auto action = e.action;
        button->setCallback([this, action](engine::Ref* sender) { (this->*action)(sender); });
        mainMenu->addItem(button.get());
        *e.kept = button;
    }
    mainMenu->alignItemsVerticallyWithPadding(0.1f * size.height);
    mainMenu->setPosition(0.5f * size.width, 0.55f * size.height);
    bgNode->addChild(mainMenu.get());
}

void PausePanel::buildBottomButtons(const engine::Size& size) {
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return;
    helpBtn = GameLogic::createIconBtn("icon_help.png", "str_help");
    if (helpBtn) {
        helpBtn->setCallback([this](engine::Ref* sender) { onHelp(sender); });
        menu->addItem(helpBtn.get());
    }
    soundBtn = GameLogic::createSoundBtn(KtTextManager::text("str_sound_on"), KtTextManager::text("str_sound_off"),
                                         "sound_on.png", "sound_off.png");
    if (soundBtn) {
        // Index 0 is the sound-on state, the reading onMusic uses too.
        soundBtn->setSelectedIndex(KtSoundEngine::getInstance()->isSoundEnable() ? 0 : 1);
        soundBtn->setCallback([this](engine::Ref* sender) { onMusic(sender); });
        menu->addItem(soundBtn.get());
    }
    menu->alignItemsHorizontallyWithPadding(0.15f * size.width);
    menu->setPosition(0.5f * size.width, 0.12f * size.height);
    bgNode->addChild(menu.get());
}

// The null sender is fine because onContinue ignores it, and its closing check also covers Back
// pressed while the panel is already going.
void PausePanel::onKeyBackHandle() { onContinue(nullptr); }

// A second press while the panel closes would run the game screen's action twice.
void PausePanel::onContinue(engine::Ref*) {
    if (isClosing()) return;
    KtSoundEngine::getInstance()->playButtonSound();
    if (gameLayer) gameLayer->continueGame();
    removePanel();
}

// Same guard and order as onContinue: the game layer acts first, then the panel starts to close.
void PausePanel::onRestart(engine::Ref*) {
    if (isClosing()) return;
    KtSoundEngine::getInstance()->playButtonSound();
    if (gameLayer) gameLayer->restartGame();
    removePanel();
}

// The board was saved when the game paused; the next game screen resumes it.
void PausePanel::onHome(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    engine::RefPtr<PausePanel> keep(this);  // the move ends this panel while its button runs
    SceneFlow::goToMenu();
}

void PausePanel::onHelp(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    if (engine::RefPtr<HelpPanel> help = HelpPanel::create()) help->showPanel();
}

// Despite its name this sets the same sound switch that the button showed when it was built.
void PausePanel::onMusic(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    // The toggle has already moved on: index 0 is on.
    if (soundBtn) KtSoundEngine::getInstance()->setSoundEnable(soundBtn->getSelectedIndex() != 1);
}
