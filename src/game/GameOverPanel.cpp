/*
 * Builds the panel that ends a game and answers its buttons. initPanel reads this game's level and
 * score from LevelData and the stored records from GameData, settles once whether a record fell,
 * then stacks title, game box, record box, main buttons and bottom row on bgNode, each placed as a
 * fraction of the panel's size. While the panel is on stage it listens to the colour theme and
 * recolours the two main buttons; onEnter and onExit keep that registration paired. Restart
 * reaches a game only once setGameLayer has been called.
 */
#include "game/GameOverPanel.h"

#include <algorithm>
#include <string>

#include "board/ColorBlock.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "game/GameLayer.h"
#include "host/PlatformHandler.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "menu/HelpPanel.h"
#include "ui/SafeBox.h"
#include "ui/SceneFlow.h"
#include "widgets/GameLogic.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/RightToLeft.h"

namespace {

const engine::Color3B kBoxTint(16, 16, 16);
const engine::Color4B kWhite(255, 255, 255, 255);

// A white label of that size centred at `at` in `parent`; answers it (null when it could not be made).
engine::RefPtr<engine::Label> addLabel(engine::Node* parent, const std::string& caption, float fontSize,
                                       const engine::Vec2& at) {
    engine::RefPtr<engine::Label> label = KtLabelUtils::createLabelWithFontSizeAndColor(caption, fontSize, kWhite);
    if (!label) return label;
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(at);
    parent->addChild(label.get());
    return label;
}

// A long score shrinks to fit its half of the box; one that fits keeps its size.
void fitWidth(engine::Label* label, float limit) {
    // Callers pass on what addLabel answered, which may be null.
    if (!label) return;
    const float width = label->getContentSize().width;
    // A width of 400 against a limit of 272 gives a scale of 0.68. The check on limit keeps a zero
    // or negative one from collapsing or flipping the label.
    if (limit > 0 && width > limit) label->setScale(limit / width);
}

// The star is decoration only, so a missing frame is logged and the rest of the box is still
// built.
void addStar(engine::Node* parent, const engine::Vec2& at) {
    engine::RefPtr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName("icon_star.png");
    if (!star) {
        engine::log("GameOverPanel: no 'icon_star.png' frame; the star is left out");
        return;
    }
    star->setPosition(at);
    parent->addChild(star.get());
}

}  // namespace

engine::RefPtr<GameOverPanel> GameOverPanel::create() {
    return engine::makeRef<GameOverPanel>([](GameOverPanel& panel) { return panel.initPanel(); });
}

GameOverPanel::GameOverPanel() {
    bgType = PANEL_BG_CORNER;
    showCloseBtn = false;
}

void GameOverPanel::setGameLayer(GameLayer* layer) { gameLayer = layer; }

// All four arguments are ints, so a swapped pair would compile unnoticed: this game's level and
// score come first, then the records in the same order. Against records 9 and 500, level 9 with
// score 500 gives false, while score 501 or level 10 gives true.
bool GameOverPanel::isNewRecord(int level, int score, int levelRecord, int scoreRecord) {
    return score > scoreRecord || level > levelRecord;
}

bool GameOverPanel::initPanel() {
    // Both sides derive from the width, so the panel keeps its shape on every screen: a width of
    // 1000 gives 850 x 1400.
    const float W = SafeBox::size().width;
    const engine::Size size(0.85f * W, 1.4f * W);
    if (!initWithSize(size)) return false;
    // The build methods below use bgNode without checking it, so the build has to stop here when
    // there is none.
    if (!bgNode) return false;

    const int level = LevelData::getInstance()->getMaxNumLevel();
    const int score = LevelData::getInstance()->getScore();
    GameData* profile = GameData::getInstance();
    // Settled once and kept, so the title, the fireworks and getIsNewRecord agree even after the
    // records are updated later.
    newRecord = isNewRecord(level, score, profile->getNumRecord(), profile->getScoreRecord());

    titleLabel = addLabel(bgNode.get(), KtTextManager::text(newRecord ? "str_new_record" : "str_game_over"), 80,
                          {0.5f * size.width, 0.93f * size.height});
    if (titleLabel) titleLabel->setMaxLineWidth(0.88f * size.width);

    buildGameArea(size, level, score);
    // Level and score are each taken on their own, so the pair may come from two different games:
    // level 10 and score 300 against records 8 and 900 shows 10 and 900.
    buildRecordArea(size, std::max(level, profile->getNumRecord()), std::max(score, profile->getScoreRecord()));
    buildMainButtons(size);
    buildBottomButtons(size);

    // Comes after the last early return, so a panel that fails to build sets off no fireworks.
    if (newRecord) GameLogic::showFullSceneFireworks();
    return true;
}

engine::Node* GameOverPanel::addBox(const engine::Size& size, const engine::Vec2& centre) {
    engine::RefPtr<engine::Scale9Sprite> box = GameLogic::createScale9Spite("bg_box_lite.png", size, kBoxTint);
    if (!box) {
        engine::log("GameOverPanel: no 'bg_box_lite.png' frame; an empty box stands in");
        engine::RefPtr<engine::Node> plain = engine::Node::create();
        if (!plain) return nullptr;
        plain->setContentSize(size);
        plain->setAnchorPoint({0.5f, 0.5f});
        plain->setPosition(centre);
        bgNode->addChild(plain.get());
        return plain.get();
    }
    box->setPosition(centre);
    bgNode->addChild(box.get());
    return box.get();
}

void GameOverPanel::buildGameArea(const engine::Size& size, int level, int score) {
    // On an 850 x 1400 panel the box is 680 x 350. The positions below are in the box's own
    // coordinates: the tile is centred at x 170 and the star and score at 510, the middles of the
    // two halves, which RightToLeft::x can swap.
    const engine::Size a(0.8f * size.width, 0.25f * size.height);
    engine::Node* box = addBox(a, {0.5f * size.width, 0.74f * size.height});
    if (!box) return;
    gameBlock = ColorBlock::create(level, 0.3f * a.width, true);
    if (gameBlock) {
        gameBlock->setPosition(RightToLeft::x(0.25f * a.width, a.width), 0.5f * a.height);
        box->addChild(gameBlock.get());
    }
    addStar(box, {RightToLeft::x(0.75f * a.width, a.width), 0.65f * a.height});
    scoreLabel =
        addLabel(box, KtTools::ktIntToStr(score, -1), 60, {RightToLeft::x(0.75f * a.width, a.width), 0.35f * a.height});
    // Centred at three quarters of the box, a label half the box wide just fills its half; a wider
    // one would run into the tile.
    fitWidth(scoreLabel.get(), 0.5f * a.width);
}

// Shows the better of this game and the stored records, so a record just made shows at once.
void GameOverPanel::buildRecordArea(const engine::Size& size, int bestLevel, int bestScore) {
    const engine::Size a(0.8f * size.width, 0.25f * size.height);
    // The two boxes are each a quarter of the panel high, so centres at 0.74 and 0.44 leave a gap
    // of 0.05 of its height between them.
    engine::Node* box = addBox(a, {0.5f * size.width, 0.44f * size.height});
    if (!box) return;
    // The caption takes the top of this box, so the tile, star and score sit 0.11 of its height
    // lower than in the game box, and the tile is a little smaller.
    addLabel(box, KtTextManager::text("str_best_record"), 60, {0.5f * a.width, 0.84f * a.height});
    bestBlock = ColorBlock::create(bestLevel, 0.26f * a.width, true);
    if (bestBlock) {
        bestBlock->setPosition(RightToLeft::x(0.25f * a.width, a.width), 0.39f * a.height);
        box->addChild(bestBlock.get());
    }
    addStar(box, {RightToLeft::x(0.75f * a.width, a.width), 0.54f * a.height});
    bestScoreLabel = addLabel(box, KtTools::ktIntToStr(bestScore, -1), 54,
                              {RightToLeft::x(0.75f * a.width, a.width), 0.24f * a.height});
    fitWidth(bestScoreLabel.get(), 0.5f * a.width);
}

void GameOverPanel::buildMainButtons(const engine::Size& size) {
    // Two buttons of 0.36 and the gap of 0.1 used below take 0.82 of the panel's width.
    const engine::Size buttonSize(0.36f * size.width, 0.13f * size.width);
    restartBtn =
        GameLogic::createNormalBtnWithIcon("icon_reset.png", KtTextManager::text("str_restart"), buttonSize, 42, true);
    homeBtn =
        GameLogic::createNormalBtnWithIcon("icon_home.png", KtTextManager::text("str_home"), buttonSize, 42, true);
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return;
    if (restartBtn) {
        // The callback captures a plain pointer; a counted one would make the panel and its button
        // keep each other alive.
        restartBtn->setCallback([this](engine::Ref* sender) { onRestart(sender); });
        menu->addItem(restartBtn.get());
    }
    if (homeBtn) {
        homeBtn->setCallback([this](engine::Ref* sender) { onHome(sender); });
        menu->addItem(homeBtn.get());
    }
    // Aligned after the items are added, so a button that could not be made leaves no hole.
    menu->alignItemsHorizontallyWithPadding(0.1f * size.width);
    menu->setPosition(0.5f * size.width, 0.2f * size.height);
    bgNode->addChild(menu.get());
}

void GameOverPanel::buildBottomButtons(const engine::Size& size) {
    bottomMenu = engine::Menu::create();
    if (!bottomMenu) return;
    // The row holds up to three buttons, and the alignment at the end spaces whichever were added.
    if (PlatformHandler::isShowLeaderboard()) {
        if (engine::RefPtr<engine::MenuItemSprite> board =
                GameLogic::createIconBtn("icon_statistics.png", "str_leaderboard")) {
            board->setCallback([this](engine::Ref* sender) { onLeaderboard(sender); });
            bottomMenu->addItem(board.get());
        }
    }
    helpBtn = GameLogic::createIconBtn("icon_help.png", "str_help");
    if (helpBtn) {
        helpBtn->setCallback([this](engine::Ref* sender) { onHelp(sender); });
        bottomMenu->addItem(helpBtn.get());
    }
    soundBtn = GameLogic::createSoundBtn(KtTextManager::text("str_sound_on"), KtTextManager::text("str_sound_off"),
                                         "sound_on.png", "sound_off.png");
    if (soundBtn) {
        // Index 0 stands for the sound-on state passed first to createSoundBtn, and onSound reads
        // the index the same way; the two must change together.
        soundBtn->setSelectedIndex(KtSoundEngine::getInstance()->isSoundEnable() ? 0 : 1);
        soundBtn->setCallback([this](engine::Ref* sender) { onSound(sender); });
        bottomMenu->addItem(soundBtn.get());
    }
    bottomMenu->alignItemsHorizontallyWithPadding(0.12f * size.width);
    bottomMenu->setPosition(0.5f * size.width, 0.08f * size.height);
    bgNode->addChild(bottomMenu.get());
}

void GameOverPanel::onEnter() {
    BasePanel::onEnter();
    // The member also keeps the source alive until onExit has left it.
    themeSource = ColorThemeData::getInstance();
    if (themeSource) themeSource->addAListener(this);
}

void GameOverPanel::onExit() {
    // The very source joined is left, even if the single instance was replaced meanwhile.
    if (themeSource) themeSource->removeAListener(this);
    // With the hold dropped, dataChangedHandle returns at once until the next onEnter.
    themeSource.reset();
    BasePanel::onExit();
}

void GameOverPanel::dataChangedHandle(int code) {
    if (code != KT_DATA_THEME || !themeSource) return;
    const engine::Color4B main = themeSource->getMainColor();
    // Either button may be null when its creation failed.
    for (engine::MenuItemSprite* button : {restartBtn.get(), homeBtn.get()}) {
        if (!button) continue;
        // The child is found by tag, and the cast passes over one that is not a label.
        if (auto* caption = dynamic_cast<engine::Label*>(button->getChildByTag(BUTTON_LABEL_TAG)))
            caption->setTextColor(main);
        if (engine::Node* icon = button->getChildByTag(BUTTON_ICON_TAG)) icon->setColor(main.rgb());
    }
}

// The closing check stops a second press from restarting the game again while the panel goes away.
// Without a game layer the panel just closes.
void GameOverPanel::onRestart(engine::Ref*) {
    if (isClosing()) return;
    KtSoundEngine::getInstance()->playButtonSound();
    if (gameLayer) gameLayer->restartGame();
    removePanel();
}

void GameOverPanel::onHome(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    engine::RefPtr<GameOverPanel> keep(this);  // the move ends this panel while its button runs
    SceneFlow::goToMenu();
}

void GameOverPanel::onLeaderboard(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    PlatformHandler::showLeaderboard();
}

// This panel stays open underneath, since removePanel is not called here.
void GameOverPanel::onHelp(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    if (engine::RefPtr<HelpPanel> help = HelpPanel::create()) help->showPanel();
}

// The click is requested before the switch changes. A press while sound is on moves the toggle to
// index 1, so setSoundEnable receives false.
void GameOverPanel::onSound(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    // The toggle has already moved on: index 0 is on.
    if (soundBtn) KtSoundEngine::getInstance()->setSoundEnable(soundBtn->getSelectedIndex() != 1);
}
