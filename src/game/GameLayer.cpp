#include "game/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BlockGroupManager.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/DumpWriter.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/platform/Device.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/BlockRewardPanel.h"
#include "game/GameOverPanel.h"
#include "game/PausePanel.h"
#include "game/PropGuidePanel.h"
#include "game/PropUsePanel.h"
#include "host/KtAdManager.h"
#include "host/PlatformHandler.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "kit/TemplateFormatter.h"
#include "menu/ColorThemePanel.h"
#include "menu/HelpPanel.h"
#include "ui/ConfirmPanel.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtAmbientMotion.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/KtShaderNode.h"
#include "widgets/KtToastManager.h"

namespace {

// The gesture a key of keyboard play stands for.
PIECE_GESTURE pieceGestureForKey(int keyCode) {
    switch (keyCode) {
        case engine::KEY_LEFT: return PIECE_GESTURE_LEFT;
        case engine::KEY_RIGHT: return PIECE_GESTURE_RIGHT;
        case engine::KEY_UP:
        case engine::KEY_SPACE: return PIECE_GESTURE_TURN;
        case engine::KEY_DOWN: return PIECE_GESTURE_DROP;
        default: return PIECE_GESTURE_NONE;
    }
}

const char* const kLoopKey = "gameLoop";
const char* const kTransformSound = "sounds/effect_transform.wav";
const char* const kPropIcons[4] = {"icon_del.png", "icon_hammer.png", "icon_bomb.png", "icon_flash.png"};
const engine::Color3B kBarTint(20, 20, 20);
constexpr int kPropGoldReward = 100;
constexpr float kToastSeconds = 4.0f;
// The second-chance offer among the scene's panels.
const char* const kReviveOfferName = "revive_offer";

// A "format_" text filled with one number; a template that does not fit shows as it stands.
std::string formattedText(const std::string& key, int value) {
    return KtTextManager::getInstance()->formatString(key, {value}, TemplateFormatter::LARGE_BUFFER);
}

float frameHeight(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        // Without the atlas the bar still gets a sensible height.
        engine::log("GameLayer: sprite frame %s missing; the top bar takes a default height", name.c_str());
        return 100.0f;
    }
    return frame->getOriginalSize().height;
}

engine::Size winSize() { return engine::Director::getInstance()->getWinSize(); }

}  // namespace

engine::RefPtr<GameLayer> GameLayer::create() {
    return engine::makeRef<GameLayer>([](GameLayer& layer) { return layer.init(); });
}

GameLayer::~GameLayer() = default;

void GameLayer::playEffect(const char* name) { KtSoundEngine::getInstance()->playEffect(name); }

// ---------------------------------------------------------------------------------------------
// Building the screen

GameBoardGeometry GameLayer::computeGeometry(const engine::Size& win, float barHeight) {
    GameBoardGeometry geo;
    const double w = win.width;
    const double r = w / static_cast<double>(win.height);
    const double a = static_cast<double>(win.height) - static_cast<double>(barHeight);
    float divisor = 8.2f;
    if (r > 0.65) {
        geo.gridCountX = 8;
        divisor = 8.8f;
    } else if (r < 0.45) {
        geo.gridCountX = 6;
        divisor = 6.2f;
    } else {
        geo.gridCountX = 7;
        divisor = (w / (a / 12.5) < 7.2) ? 7.2f : 8.2f;
    }
    const float c = win.width / divisor;
    geo.gridWidth = c;
    const double f = (a - c - 0.3 * c) / c - 2.0;
    int k = static_cast<int>(std::floor(f));
    double frac = f - k;
    // A tall screen gives up a row rather than leave less than half a cell spare.
    if (k > 9 && frac < 0.5) {
        k -= 1;
        frac += 1.0;
    }
    geo.rows = std::max(k, 1);
    geo.gap = static_cast<float>(c * frac / 3.0);
    geo.top = static_cast<float>(a - geo.gap - 2.0 * c);
    geo.bottom = geo.top - static_cast<float>(geo.rows) * c;
    geo.left = c * (divisor - static_cast<float>(geo.gridCountX)) / 2.0f;
    return geo;
}

bool GameLayer::init() {
    if (!BaseLayer::init()) return false;
    // Up to 3:4 the screen is laid out on the window itself; a wider one (a landscape screen, a
    // widened desktop window) shows the 3:4 layout scaled into a box in the middle.
    const SafeBox box = SafeBox::get(SafeBox::TABLET_ASPECT);
    if (!box.isWholeWindow()) box.applyTo(this);
    const engine::Size win = box.layoutSize;
    buildBackground(win);
    buildTopBar(win);
    buildBoard(win);
    buildPropBar(win);
    restoreUnfinishedGame();
    return true;
}

void GameLayer::buildBackground(const engine::Size& win) {
    // The glow fills the window, also around a box smaller than it.
    const float scale = getScale() > 0 ? getScale() : 1.0f;
    const engine::Size window = winSize();
    const engine::Size cover(std::max(win.width, window.width / scale), std::max(win.height, window.height / scale));
    engine::RefPtr<KtShaderNode> glow =
        KtShaderNode::create("", "shaders/center_glow_bg.frag", cover.width, cover.height);
    if (!glow) return;
    glow->setMainColor(ColorThemeData::getInstance()->getMainColor());
    glow->setKeepsPicture(true);  // still, under a game waiting for its player
    glow->setPosition(win.width / 2, win.height / 2);
    addChild(glow.get());
    bgGlowNode = glow.get();
}

void GameLayer::buildTopBar(const engine::Size& win) {
    const float W = win.width;
    const float H = win.height;
    const engine::Size currencySize(0.28f * W, 0.08f * W);
    const float m = 0.2f * 0.08f * W;
    const float iconH = frameHeight("icon_pause.png");
    barHeight = 0.08f * W + iconH + 3 * m;
    if (PlatformHandler::isBangsScreen()) barHeight += 0.03f * H;
    const float D = 0.88f * barHeight;

    engine::RefPtr<engine::Scale9Sprite> bar =
        GameLogic::createScale9Spite("round_corner.png", {W, 2 * barHeight}, kBarTint);
    if (bar) {
        bar->setOpacity(68);
        bar->setPosition(W / 2, H);
        addChild(bar.get());
    }
    // The bar's items are placed from its lower-left corner, barH below the top of the screen.
    engine::RefPtr<engine::Node> barNode = engine::Node::create();
    barNode->setContentSize({W, barHeight});
    barNode->setPosition(0, H - barHeight);
    addChild(barNode.get());

    const float currencyY = 0.04f * W + iconH + 2 * m;
    if (engine::RefPtr<CurrencyNode> gold = CurrencyNode::create(currencySize, "icon_coin.png", CURRENCY_LEFT)) {
        gold->setPosition(0.02f * W, currencyY);
        barNode->addChild(gold.get());
        goldNode = gold.get();
    }
    if (engine::RefPtr<CurrencyNode> score = CurrencyNode::create(currencySize, "icon_star.png", CURRENCY_LEFT)) {
        score->setPosition(W - 0.02f * W - 0.28f * W, currencyY);
        barNode->addChild(score.get());
        scoreNode = score.get();
    }

    if (engine::RefPtr<KtShaderNode> circle = KtShaderNode::create("", "shaders/circle.frag", D, D)) {
        circle->setMainColor(engine::Color4B(16, 16, 16, 128));
        circle->setKeepsPicture(true);
        circle->setPosition(W / 2, barHeight / 2);
        barNode->addChild(circle.get());
        if (engine::RefPtr<engine::Sprite> crown = engine::Sprite::createWithSpriteFrameName("icon_crown.png")) {
            crown->setAnchorPoint({0.5f, 0.0f});
            crown->setScale(0.5f);
            crown->setPosition(0.5f * D, 0.66f * D);
            circle->addChild(crown.get());
        }
        const float tileSide = 0.46f * D;
        // Level 4 stands until the game record reports the real maximum level.
        if (engine::RefPtr<ColorBlock> best = ColorBlock::create(4, tileSide, true)) {
            best->setPosition(0.5f * D, 0.4f * D);
            circle->addChild(best.get());
            maxLevelBlock = best.get();
        }
        // Ambient: a device that asks for less motion gets none, and a waiting game draws nothing.
        engine::RefPtr<engine::ParticleSystem> stars =
            engine::Device::isReduceMotion() ? nullptr
                                             : engine::ParticleSystem::create("particles/particle_float_star.plist");
        if (stars) {
            stars->setPosVar({0.5f * tileSide, 0.05f * tileSide});
            stars->setPosition(0.5f * D, 0.4f * D - 0.5f * tileSide);
            circle->addChild(stars.get(), 1);
            KtAmbientMotion::followStars(stars.get());
        }
    }

    if (!LevelData::getInstance()->isExistUnfinishedGame()) LevelData::getInstance()->resetLevelData();

    const engine::Size boxSize(2 * iconH, iconH);
    engine::RefPtr<engine::Scale9Sprite> box = GameLogic::createScale9Spite("round_corner.png", boxSize, kBarTint);
    if (box) {
        box->setOpacity(128);
        box->setAnchorPoint({0.0f, 0.5f});
        box->setPosition(0.02f * W, iconH / 2 + m);
        barNode->addChild(box.get());
        if (engine::RefPtr<BlockGroup> preview = BlockGroupManager::getInstance()->createBlockGroup(0.9f * iconH)) {
            box->addChild(preview.get());
            nextGroup = preview.get();
            const engine::Size& s = preview->getContentSize();
            preview->setPosition((boxSize.width - s.width) / 2, (boxSize.height - s.height) / 2);
        }
    }

    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(0, iconH / 2 + m);
    barNode->addChild(menu.get(), 9);
    buttonMenu = menu.get();
    if (engine::RefPtr<engine::MenuItemSprite> pause = GameLogic::createIconBtn("icon_pause.png", "")) {
        pause->setAnchorPoint({1.0f, 0.5f});
        pause->setPosition(0.98f * W, 0);
        pause->setCallback([this](engine::Ref* sender) { onPause(sender); });
        menu->addItem(pause.get());
    }
    if (engine::RefPtr<engine::MenuItemSprite> theme = GameLogic::createIconBtn("btn_color_theme.png", "")) {
        theme->setAnchorPoint({1.0f, 0.5f});
        theme->setPosition(0.98f * W - 0.14f * W, 0);
        theme->setCallback([this](engine::Ref* sender) { onColorTheme(sender); });
        menu->addItem(theme.get());
    }
}

void GameLayer::buildBoard(const engine::Size& win) {
    geometry = computeGeometry(win, barHeight);
    gridCountX = geometry.gridCountX;
    gridWidth = geometry.gridWidth;
    spawnRowCount = SPAWN_ROWS;
    const float c = gridWidth;
    const float boardWidth = c * static_cast<float>(gridCountX);
    const float bandAndGridHeight = c * static_cast<float>(geometry.rows + SPAWN_ROWS);
    touchRect = engine::Rect(geometry.left, geometry.bottom, boardWidth, bandAndGridHeight);

    const float frameW = boardWidth + 0.1f * c;
    const float frameH = bandAndGridHeight + 0.1f * c;
    if (engine::RefPtr<KtShaderNode> frame = KtShaderNode::create("", "shaders/hollow_border.frag", frameW, frameH)) {
        frame->setMainColor(engine::Color4B(255, 255, 255, 64));
        frame->setExtraData(0.1f * c, 0.05f * c, 0, 0);
        // The frame's inner glow fades below a thousandth of its light within five border widths.
        frame->setClearInside(5.5f * 0.1f * c);
        frame->setKeepsPicture(true);
        frame->setPosition(win.width / 2, geometry.bottom + frameH / 2 - 0.05f * c);
        addChild(frame.get());
    }

    engine::RefPtr<engine::Node> band = GameLogic::createScale9Spite("round_corner.png", {boardWidth, 2 * c}, kBarTint);
    if (band) {
        band->setOpacity(88);
    } else {
        // The piece needs its band even when the picture is missing.
        band = engine::Node::create();
        band->setContentSize({boardWidth, 2 * c});
        band->setAnchorPoint({0.5f, 0.5f});
    }
    band->setPosition(geometry.left + boardWidth / 2, geometry.top + c);
    addChild(band.get());
    spawnBand = band.get();

    if (engine::RefPtr<BlockGroup> piece = BlockGroupManager::getInstance()->createBlockGroup(c)) {
        band->addChild(piece.get());
        curGroup = piece.get();
        initCurGroupPosX();
    }

    if (engine::RefPtr<GridPanel> board = GridPanel::create(c, gridCountX, geometry.rows)) {
        board->setPosition(geometry.left, geometry.bottom);
        addChild(board.get());
        gridPanel = board.get();
    }
}

void GameLayer::buildPropBar(const engine::Size& win) {
    const float c = gridWidth;
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(win.width / 2, 0.8f * c + geometry.gap);
    addChild(menu.get());
    propMenu = menu.get();
    for (int i = 0; i < 4; ++i) {
        engine::RefPtr<engine::MenuItemSprite> button =
            KtButtonUtils::create9SpriteBtn("bg_box_lite.png", {c, c}, engine::Color3B::WHITE,
                                            engine::Color3B(214, 195, 195), engine::Color3B(166, 166, 166));
        if (!button) continue;
        if (engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(kPropIcons[i])) {
            const float h = icon->getContentSize().height;
            if (h > 0.8f * c) icon->setScale(0.8f * c / h);  // shrunk, never enlarged
            icon->setPosition(c / 2, c / 2);
            button->addChild(icon.get());
        }
        button->setAnchorPoint({0.5f, 0.5f});
        button->setTag(i);
        button->setCallback([this, i](engine::Ref* sender) {
            switch (i) {
                case PROP_DELETE: onDelete(sender); break;
                case PROP_HAMMER: onHammer(sender); break;
                case PROP_BOMB: onBomb(sender); break;
                default: onLighting(sender); break;
            }
        });
        menu->addItem(button.get());
        engine::RefPtr<CurrencyNode> price =
            CurrencyNode::create({0.8f * c, 0.3f * c}, "icon_coin.png", CURRENCY_CENTER);
        if (price) {
            price->setPosition(0.1f * c, -0.15f * c);
            price->setCurrencyStr(KtTools::ktIntToStr(PROP_PRICES[i], -1));
            button->addChild(price.get());
        }
    }
    menu->alignItemsHorizontallyWithPadding(0.05f * win.width);
}

void GameLayer::restoreUnfinishedGame() {
    if (!gridPanel || !LevelData::getInstance()->isExistUnfinishedGame()) return;
    // Score, best tile, second chance and prop counts are already in the record; only the board
    // has to be rebuilt.
    gridPanel->setBlockData(LevelData::getInstance()->getBlocksData());
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving the scene

void GameLayer::onEnter() {
    BaseLayer::onEnter();
    // The sources joined are kept, so leaving reaches the very same ones, also while the engine
    // shuts down and has already let its single instances go.
    profileSource = GameData::getInstance();
    levelSource = LevelData::getInstance();
    themeSource = ColorThemeData::getInstance();
    adSource = KtAdManager::getInstance();
    profileSource->addAListener(this);
    levelSource->addAListener(this);
    themeSource->addAListener(this);
    adSource->addAListener(this);

    touchListener = engine::EventListenerTouchOneByOne::create();
    if (touchListener) {
        touchListener->setSwallowTouches(false);
        touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBeganHandler(t, e); };
        touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMovedHandler(t, e); };
        touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEndedHandler(t, e); };
        touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelledHandler(t, e); };
        eventDispatcher_->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    }
    keyListener = engine::EventListenerKeyboard::create();
    if (keyListener) {
        keyListener->onKeyPressed = [this](int keyCode, engine::Event*) { onKeyPressedHandler(keyCode); };
        eventDispatcher_->addEventListenerWithSceneGraphPriority(keyListener.get(), this);
    }
    // The system may end the app while it is in the background: a game under way (played, paused
    // by a panel or a guide, a prop in use, the grace after a second chance) is stored then as the
    // pause button stores it, so it resumes instead of being lost. An ending one is not resumed.
    backgroundListener = engine::EventListenerCustom::create(engine::kEventAppBackground, [this](engine::Event*) {
        const bool underWay =
            gameState == GAME_STATE_PLAYING || gameState == GAME_STATE_USE_PROP || gameState == GAME_STATE_REVIVED;
        if (underWay) saveGameInProgress();
        // The frame loop stops now, and with it the board's wait to settle: the board it is
        // settling into is stored at once, in case the app is ended before it comes back.
        if (gridPanel && gridPanel->isSavePending()) gridPanel->storeBoardAsItStands();
    });
    if (backgroundListener) eventDispatcher_->addEventListenerWithSceneGraphPriority(backgroundListener.get(), this);
    schedule([this](float dt) { gameLoop(dt); }, 0, kLoopKey);
}

void GameLayer::onExit() {
    if (profileSource) profileSource->removeAListener(this);
    if (levelSource) levelSource->removeAListener(this);
    if (themeSource) themeSource->removeAListener(this);
    if (adSource) adSource->removeAListener(this);
    profileSource.reset();
    levelSource.reset();
    themeSource.reset();
    adSource.reset();
    eventDispatcher_->removeEventListenersForTarget(this);
    touchListener.reset();
    keyListener.reset();
    backgroundListener.reset();
    unschedule(kLoopKey);
    BaseLayer::onExit();
}

void GameLayer::dataChangedHandle(int code) {
    switch (code) {
        case KT_DATA_PROFILE:
            if (goldNode) goldNode->setCurrencyNum(GameData::getInstance()->getGoldCount(), CURRENCY_DIGITS);
            break;
        case KT_DATA_THEME:
            if (bgGlowNode) bgGlowNode->setMainColor(ColorThemeData::getInstance()->getMainColor());
            break;
        case KT_DATA_AD: handleRewardResult(); break;
        case KT_DATA_LEVEL:
            if (scoreNode) scoreNode->setCurrencyNum(LevelData::getInstance()->getScore(), CURRENCY_DIGITS);
            if (maxLevelBlock) maxLevelBlock->setBlockLevel(LevelData::getInstance()->getMaxNumLevel());
            break;
        default: break;
    }
}

void GameLayer::handleRewardResult() {
    KtAdManager* ads = KtAdManager::getInstance();
    const int tag = ads->getRewardTag();
    const int result = ads->getRewardResult();
    if (result == 0) return;
    if (tag == KT_REWARD_TAG_REVIVE) {
        handleReviveResult(result);
        ads->rewardRecieved();
    } else if (tag == KT_REWARD_TAG_PROP_GOLD) {
        if (result == 1) {
            GameData::getInstance()->addGoldCoin(kPropGoldReward);
            GameData::getInstance()->recordRewardAd();
            KtToastManager::showToast(formattedText("format_reward_gold", kPropGoldReward), kToastSeconds);
        } else {
            KtToastManager::showToast(KtTextManager::text("str_reward_failed"), kToastSeconds);
        }
        ads->rewardRecieved();
    }
}

// A second chance is only for the game whose end asked for it, while it still stands at its offer
// or its game-over panel: an answer that comes later (after a restart, or to the next game screen)
// revives nothing.
void GameLayer::handleReviveResult(int result) {
    if (gameState != GAME_STATE_OVER) {
        engine::log("GameLayer: a second-chance answer (%d) with no game at its end; dropped", result);
        return;
    }
    if (result != 1) {
        showRevivePanel();
        KtToastManager::showToast(KtTextManager::text("str_reward_failed"), kToastSeconds);
        return;
    }
    closeEndPanels();
    reviveGame();
    GameData::getInstance()->recordRewardAd();
}

// The second-chance offer and this game's game-over panel, when a revive comes while one is open.
void GameLayer::closeEndPanels() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    std::vector<engine::RefPtr<BasePanel>> open;
    for (engine::Node* child : scene->getChildren()) {
        auto* panel = dynamic_cast<BasePanel*>(child);
        if (!panel || panel->isClosing()) continue;
        auto* over = dynamic_cast<GameOverPanel*>(panel);
        if ((over && over->getGameLayer() == this) || panel->getName() == kReviveOfferName) open.emplace_back(panel);
    }
    for (const engine::RefPtr<BasePanel>& panel : open) panel->removePanel();
}

// ---------------------------------------------------------------------------------------------
// State machine and loop

void GameLayer::gameLoop(float dt) {
    if (isPaused) return;
    stateTime += dt;
    switch (gameState) {
        case GAME_STATE_INIT: startGame(); break;
        case GAME_STATE_PLAYING: playingStep(dt); break;
        case GAME_STATE_WAIT_OVER:
            if (stateTime > WAIT_OVER_SECONDS) {
                changeGameState(GAME_STATE_OVER);
                startGameOver();
            }
            break;
        case GAME_STATE_REVIVED:
            if (stateTime > REVIVED_SECONDS) changeGameState(GAME_STATE_PLAYING);
            break;
        default: break;
    }
}

// Gravity always runs before the merge check, and a piece comes only after the board has stayed
// settled and idle for a moment, so chains finish before the player gets the next piece.
void GameLayer::playingStep(float dt) {
    if (!gridPanel) return;
    if (gridPanel->isPanelFull()) {
        waitGameOver();
        return;
    }
    if (!gridPanel->isAllBlockNormal()) {
        idleTime = 0;
        gridPanel->cleanDeathBlock();
        return;
    }
    idleTime += dt;
    if (gridPanel->getIsNeedCheckMove()) {
        gridPanel->checkBlockMove();
        idleTime = 0;
    }
    if (gridPanel->isNeedCheckMerge()) {
        gridPanel->checkBlockMerge();
        idleTime = 0;
        return;
    }
    if (idleTime <= IDLE_SECONDS) return;
    if (checkGoalReward()) {
        idleTime = 0;
        return;
    }
    if (!curGroup || curGroup->isEmpty()) nextBlockGroup();
}

void GameLayer::changeGameState(int state) {
    if (state == gameState) return;
    gameState = state;
    stateTime = 0;
    idleTime = 0;
}

void GameLayer::startGame() {
    playEffect("sounds/start_game.wav");
    changeGameState(GAME_STATE_PLAYING);
    showFirstGameGuide();
}

void GameLayer::nextBlockGroup() {
    if (!curGroup || !nextGroup) return;
    BlockGroupManager* maker = BlockGroupManager::getInstance();
    if (nextGroup->isEmpty()) {
        const BlockGroupManager::Piece first = maker->drawPiece();
        nextGroup->setBlocks(first.type, first.xCount, first.yCount, first.cells);
    }
    const BlockGroupManager::Piece fresh = maker->drawPiece();
    curGroup->setBlockPropertyByGroup(nextGroup);
    initCurGroupPosX();
    nextGroup->setBlocks(fresh.type, fresh.xCount, fresh.yCount, fresh.cells);
    // Keep the preview centred in its box.
    if (engine::Node* box = nextGroup->getParent()) {
        const engine::Size& b = box->getContentSize();
        const engine::Size& s = nextGroup->getContentSize();
        nextGroup->setPosition((b.width - s.width) / 2, (b.height - s.height) / 2);
    }
}

void GameLayer::waitGameOver() {
    changeGameState(GAME_STATE_WAIT_OVER);
    playEffect("sounds/effect_failure.mp3");
}

void GameLayer::gameOver() {
    changeGameState(GAME_STATE_OVER);
    startGameOver();
}

void GameLayer::restartGame() {
    LevelData::getInstance()->resetLevelData();
    endCounted = false;
    isPaused = false;
    if (gridPanel) gridPanel->resetPanel();
    if (curGroup) curGroup->cleanAllBlocks();
    if (nextGroup) nextGroup->cleanAllBlocks();
    changeGameState(GAME_STATE_PLAYING);
    playEffect("sounds/replay_game.mp3");
}

void GameLayer::initCurGroupPosX() {
    if (!curGroup) return;
    curGroupPosX = (gridCountX - curGroup->getXBlockCount()) / 2;
    rejustCurGropPos();
}

void GameLayer::rejustCurGropPos() {
    if (!curGroup) return;
    const int xCount = curGroup->getXBlockCount();
    const int yCount = curGroup->getYBlockCount();
    if (curGroupPosX < 0) curGroupPosX = 0;
    if (curGroupPosX + xCount >= gridCountX) curGroupPosX = gridCountX - xCount;
    const double cell = gridWidth;
    const double y = cell * spawnRowCount * 0.5 - cell * yCount * 0.5;
    curGroup->setPosition(gridWidth * static_cast<float>(curGroupPosX), static_cast<float>(y));
}

// ---------------------------------------------------------------------------------------------
// End of a game

void GameLayer::startGameOver() {
    if (!LevelData::getInstance()->getIsRevived() && KtAdManager::getInstance()->getIsRewardAdReady())
        showRevivePanel();
    else
        showGameOverPanel();
}

void GameLayer::showRevivePanel() {
    const float W = SafeBox::size().width;
    engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create({0.8f * W, 0.6f * W}, "str_relive", "str_cancel");
    if (!panel) return;
    panel->setMessage(KtTextManager::text("str_relive_msg"));
    panel->setConfirmCallback([] {
        KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_REVIVE);
        PlatformHandler::showRewardAd();
    });
    engine::RefPtr<GameLayer> self(this);
    panel->setCancelCallback([self] { self->showGameOverPanel(); });
    panel->setName(kReviveOfferName);
    panel->showPanel();
}

void GameLayer::reviveGame() {
    if (gridPanel) gridPanel->revive();
    LevelData::getInstance()->revive();
    changeGameState(GAME_STATE_REVIVED);
    playEffect("sounds/revive_game.mp3");
}

void GameLayer::showGameOverPanel() {
    // Built before the records below are raised, so it compares the game with the old ones.
    if (engine::RefPtr<GameOverPanel> panel = GameOverPanel::create()) {
        panel->setGameLayer(this);
        panel->showPanel();
    }
    LevelData* record = LevelData::getInstance();
    const int level = record->getMaxNumLevel();
    const int score = record->getScore();
    PlatformHandler::submitToLeaderboard(score);
    GameData::getInstance()->recordLevelData(level, score, !endCounted);
    endCounted = true;
    record->setBlocksData("");
    PlatformHandler::showInterstitialAd();
}

// ---------------------------------------------------------------------------------------------
// Touch control of the piece

bool GameLayer::onTouchBeganHandler(engine::Touch* touch, engine::Event*) {
    if (gameState == GAME_STATE_OVER || isPaused) return false;
    if (gameState == GAME_STATE_PLAYING && (!curGroup || curGroup->isEmpty())) return false;
    // The touch area and the gestures are in the screen's own points (the layer may be scaled).
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!touchRect.containsPoint(p)) return false;
    touchControl.began(p);
    return true;
}

void GameLayer::onTouchMovedHandler(engine::Touch* touch, engine::Event*) {
    touchControl.moved(convertToNodeSpace(touch->getLocation()));
}

void GameLayer::onTouchEndedHandler(engine::Touch* touch, engine::Event*) {
    if (gameState == GAME_STATE_USE_PROP) {
        if (!gridPanel) return;
        const engine::Vec2 local = gridPanel->convertToNodeSpace(touch->getLocation());
        usePropOnGrid(static_cast<int>(local.x / gridWidth), static_cast<int>(local.y / gridWidth));
        return;
    }
    if (gameState != GAME_STATE_PLAYING || !curGroup || curGroup->isEmpty()) return;
    applyGesture(touchControl.ended(convertToNodeSpace(touch->getLocation())));
}

void GameLayer::onTouchCancelledHandler(engine::Touch* touch, engine::Event* event) {
    onTouchEndedHandler(touch, event);
}

// ---------------------------------------------------------------------------------------------
// Keyboard play: a key does what its gesture or the pause button does, and only when they could
// (a piece is waiting, nothing is paused, no panel lies over the screen).

void GameLayer::onKeyPressedHandler(int keyCode) {
    if (keyCode == engine::KEY_P) {
        onPause(nullptr);
        return;
    }
    const PIECE_GESTURE gesture = pieceGestureForKey(keyCode);
    if (gesture == PIECE_GESTURE_NONE) return;
    if (gameState != GAME_STATE_PLAYING || isPaused || !curGroup || curGroup->isEmpty() || isCoveredByAPanel()) return;
    applyGesture(gesture);
}

void GameLayer::applyGesture(PIECE_GESTURE gesture) {
    switch (gesture) {
        case PIECE_GESTURE_TURN: turnPiece(); break;
        case PIECE_GESTURE_LEFT: movePiece(-1); break;
        case PIECE_GESTURE_RIGHT: movePiece(1); break;
        case PIECE_GESTURE_DROP: dropPiece(); break;
        default: break;
    }
}

void GameLayer::turnPiece() {
    curGroup->transform();
    rejustCurGropPos();
    playEffect(kTransformSound);
}

// The sound plays even when the edge puts the piece back where it was.
void GameLayer::movePiece(int columns) {
    curGroupPosX += columns;
    rejustCurGropPos();
    playEffect(kTransformSound);
}

void GameLayer::dropPiece() {
    if (!gridPanel) return;
    gridPanel->dropBlockGroup(curGroup, curGroupPosX);
}

// ---------------------------------------------------------------------------------------------
// Buttons and props

// The game goes on while the theme panel is open; the panel swallows the touches.
// A button held down when a panel opens over the screen (the goal reward comes by itself) is let go
// under the panel: it must not act there, as a tap could not reach it.
bool GameLayer::isCoveredByAPanel() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren()) {
        if (child->getTag() == PANEL_TAG || child->getTag() == PropUsePanel::PROP_USE_PANEL_TAG) return true;
    }
    return false;
}

void GameLayer::onColorTheme(engine::Ref*) {
    if (gameState != GAME_STATE_PLAYING || isCoveredByAPanel()) return;
    playEffect(KtSoundEngine::BUTTON_SOUND);
    if (engine::RefPtr<ColorThemePanel> panel = ColorThemePanel::create()) panel->showPanel();
}

void GameLayer::onPause(engine::Ref*) {
    if (gameState != GAME_STATE_PLAYING || isCoveredByAPanel()) return;
    playEffect(KtSoundEngine::BUTTON_SOUND);
    if (isPaused) return;
    isPaused = true;
    saveGameInProgress();
    if (engine::RefPtr<PausePanel> panel = PausePanel::create()) {
        panel->setGameLayer(this);
        panel->showPanel();
    }
    PlatformHandler::showInterstitialAd();
}

// The board into the game-in-progress record (once it is settled), the game's records into the profile.
void GameLayer::saveGameInProgress() {
    if (gridPanel) gridPanel->saveBlockData();
    LevelData* record = LevelData::getInstance();
    GameData::getInstance()->recordLevelData(record->getMaxNumLevel(), record->getScore(), false);
}

void GameLayer::onDelete(engine::Ref*) {
    if (gameState != GAME_STATE_PLAYING || isCoveredByAPanel()) return;
    playEffect(KtSoundEngine::BUTTON_SOUND);
    onPropHandler(PROP_DELETE);
}

void GameLayer::onHammer(engine::Ref*) {
    if (gameState != GAME_STATE_PLAYING || isCoveredByAPanel()) return;
    playEffect(KtSoundEngine::BUTTON_SOUND);
    onPropHandler(PROP_HAMMER);
}

void GameLayer::onBomb(engine::Ref*) {
    if (gameState != GAME_STATE_PLAYING || isCoveredByAPanel()) return;
    playEffect(KtSoundEngine::BUTTON_SOUND);
    onPropHandler(PROP_BOMB);
}

void GameLayer::onLighting(engine::Ref*) {
    if (gameState != GAME_STATE_PLAYING || isCoveredByAPanel()) return;
    playEffect(KtSoundEngine::BUTTON_SOUND);
    onPropHandler(PROP_LIGHTING);
}

void GameLayer::onPropHandler(int index) {
    if (gameState != GAME_STATE_PLAYING) return;
    curPropIndex = index;
    if (index < 0 || index > 3) return;
    if (GameData::getInstance()->getGoldCount() < PROP_PRICES[index]) {
        showLackGoldPanel();
        return;
    }
    // A prop never seen before shows its demonstration first; closing it chooses the prop again.
    engine::RefPtr<GameLayer> self(this);
    if (PropGuidePanel::showFirstUseGuide(
            index, [this] { pauseGame(); },
            [self, index] {
                self->continueGame();
                self->onPropHandler(index);
            }))
        return;
    if (LevelData::getInstance()->getPropUsedCount(index) >= PROP_USE_LIMIT) {
        showPropCountTips();
        return;
    }
    changeGameState(GAME_STATE_USE_PROP);
    if (index != PROP_DELETE) {
        showPropUsePanel(index);
        return;
    }
    if (!curGroup || curGroup->isEmpty()) {
        changeGameState(GAME_STATE_PLAYING);
        curPropIndex = -1;
        return;
    }
    if (GameData::getInstance()->spendGoldCoin(PROP_PRICES[PROP_DELETE])) playEffect("sounds/effect_coins.wav");
    LevelData::getInstance()->propUsed(PROP_DELETE);

    engine::RefVector<ColorBlock> tiles = curGroup->getBlockList();
    std::vector<ColorBlock*> order(tiles.begin(), tiles.end());
    std::stable_sort(order.begin(), order.end(),
                     [](ColorBlock* a, ColorBlock* b) { return a->getGridX() < b->getGridX(); });
    const engine::Size win = getContentSize();
    for (size_t j = 0; j < order.size(); ++j) {
        const engine::Vec2 p = convertToNodeSpace(curGroup->convertToWorldSpace(order[j]->getPosition()));
        engine::RefPtr<ColorBlock> flung = ColorBlock::create(order[j]->getBlockLevel(), gridWidth, true);
        if (!flung) continue;
        flung->setPosition(p);
        addChild(flung.get(), 1);
        // The first tile goes to the lower left, the others to the lower right.
        const float side = j == 0 ? -1.0f : 1.0f;
        const engine::Vec2 target(p.x + side * 0.5f * win.width, p.y - 0.6f * win.height);
        flung->runAction(
            engine::Sequence::create({engine::Spawn::create({engine::JumpTo::create(0.5, target, 4 * gridWidth, 1),
                                                             engine::RotateTo::create(0.5, side * 66.0f)}),
                                      engine::RemoveSelf::create()}));
    }
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1), engine::CallFunc::create([] { playEffect("sounds/effect_drop.wav"); }),
         engine::DelayTime::create(0.5), engine::CallFunc::create([this] { endDeleteAnimation(); })}));
    curGroup->cleanAllBlocks();
    curPropIndex = -1;
}

// Play resumes, unless a tap during the animation already resumed it and another prop is aimed now.
void GameLayer::endDeleteAnimation() {
    if (gameState == GAME_STATE_USE_PROP && curPropIndex == -1) changeGameState(GAME_STATE_PLAYING);
}

// The overlay leaves the occupied rows of the grid clear; gold is spent only when the prop hits.
void GameLayer::showPropUsePanel(int index) {
    const int top = gridPanel ? gridPanel->getBlockMaxGridY() : 0;
    // The overlay stands on the scene, so its window is given in window points.
    const engine::Rect aim = getNodeToWorldTransform().applyToRect(
        {touchRect.origin.x, touchRect.origin.y, touchRect.size.width, gridWidth * static_cast<float>(top + 1)});
    engine::RefPtr<PropUsePanel> panel = PropUsePanel::create(index, aim);
    if (!panel) {
        engine::log("GameLayer: no aiming overlay for prop %d; the prop is not used", index);
        curPropIndex = -1;
        changeGameState(GAME_STATE_PLAYING);
        return;
    }
    engine::RefPtr<GameLayer> self(this);
    panel->setRemoveCallback([self] {
        self->curPropIndex = -1;
        self->changeGameState(GAME_STATE_PLAYING);
    });
    panel->showPanel();
}

void GameLayer::usePropOnGrid(int x, int y) {
    if (!gridPanel) return;
    // A tile already struck, or doomed by a bomb, is leaving the board: its cell counts as empty,
    // so a second prop is not paid for nothing.
    const ColorBlock* target = gridPanel->getBlockByGrid(x, y);
    if (!target || target->isLeaving()) return;
    playEffect("sounds/tap_block.mp3");
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->removeChildByTag(PropUsePanel::PROP_USE_PANEL_TAG, true);
    // A tap during the delete animation has no prop left to pay for.
    const int prop = curPropIndex;
    if (prop >= PROP_HAMMER && prop <= PROP_LIGHTING && GameData::getInstance()->spendGoldCoin(PROP_PRICES[prop])) {
        playEffect("sounds/effect_coins.wav");
        LevelData::getInstance()->propUsed(prop);
        switch (prop) {
            case PROP_HAMMER: gridPanel->breakBlock(x, y); break;
            case PROP_BOMB: gridPanel->bombBlock(x, y); break;
            default: gridPanel->lightingShockBlock(y); break;
        }
    }
    changeGameState(GAME_STATE_PLAYING);
    curPropIndex = -1;
}

void GameLayer::showPropCountTips() {
    const float W = SafeBox::size().width;
    engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create({0.8f * W, 0.6f * W}, "str_ok", "");
    if (!panel) return;
    panel->setMessage(formattedText("format_prop_use_count", PROP_USE_LIMIT));
    panel->showPanel();
}

void GameLayer::showLackGoldPanel() {
    const float W = SafeBox::size().width;
    engine::RefPtr<ConfirmPanel> panel = ConfirmPanel::create({0.8f * W, 0.6f * W}, "str_watch_ad", "str_cancel");
    if (!panel) return;
    panel->setMessage(formattedText("format_lack_gold", kPropGoldReward));
    panel->setConfirmCallback([] {
        KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_PROP_GOLD);
        PlatformHandler::showRewardAd();
    });
    panel->showPanel();
}

bool GameLayer::checkGoalReward() {
    // From level 10 on, a new best tile opens the reward with fireworks; the piece waits.
    return BlockRewardPanel::showIfDue();
}

// In the player's first game the help pages open at once and the loop stands still until they close.
void GameLayer::showFirstGameGuide() {
    if (isPaused) return;
    engine::RefPtr<GameLayer> self(this);
    if (HelpPanel::showFirstGameGuide([self] { self->isPaused = false; })) isPaused = true;
}

void GameLayer::addDumpFields(engine::DumpWriter& out) const {
    BaseLayer::addDumpFields(out);
    out.field("gameState", gameState);
    out.field("isPaused", isPaused);
    out.field("curGroupPosX", curGroupPosX);
}
