/*
 * Turns seeded random rolls into touches, keys and calls on the running game. Each step() looks at
 * the scene afresh: an open panel is answered first, then the menu is left by its start button,
 * and otherwise a waiting piece is played. Between steps only the generator and the two counters
 * are kept, so launch() must have run before the first step. The order of the rolls is part of a
 * replay: adding or moving one changes the later choices for the same seed.
 */
#include "tests/soak/Autoplayer.h"

#include <vector>

#include "board/ColorBlock.h"
#include "board/GridPanel.h"
#include "data/GameData.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Node.h"
#include "engine/testing/Headless.h"
#include "game/BlockRewardPanel.h"
#include "game/GameLayer.h"
#include "game/GameOverPanel.h"
#include "game/PausePanel.h"
#include "game/PropUsePanel.h"
#include "host/DesktopHost.h"
#include "menu/MenuLayer.h"
#include "ui/BasePanel.h"
#include "ui/ConfirmPanel.h"

namespace ht = engine::testing;

namespace {

constexpr double kFrame = 1.0 / 30.0;
// Longer than a panel takes to close, so one is not pressed twice.
constexpr double kAfterPanel = 0.4;

void tapAt(const engine::Vec2& p) {
    ht::touchDown(p.x, p.y);
    ht::touchUp(p.x, p.y);
}

// The centre is converted from the node's own space, so its parents' offsets and scales count. A
// null node is skipped without a touch.
void tap(const engine::Node* node) {
    if (!node) return;
    const engine::Size& s = node->getContentSize();
    tapAt(node->convertToWorldSpace({s.width / 2, s.height / 2}));
}

// The first node of that class in the tree, depth first.
template <class T>
T* find(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* hit = dynamic_cast<T*>(node)) return hit;
    for (engine::Node* child : node->getChildren())
        if (T* hit = find<T>(child)) return hit;
    return nullptr;
}

// Unlike find, looks only at the scene's direct children, not deeper in the tree.
template <class T>
T* panel() {
    for (engine::Node* child : ht::currentScene()->getChildren())
        if (auto* p = dynamic_cast<T*>(child)) return p;
    return nullptr;
}

}  // namespace

void Autoplayer::launch(const std::string& dataDir, bool render, const std::function<void()>& started) {
    ht::HeadlessOptions options;
    options.dataDir = dataDir;
    options.render = render;
    ht::start(options);
    // Runs before GameData is first touched, so a listener added here also sees the flushes that
    // the guide settings below may cause.
    if (started) started();
    DesktopHost::reset();
    DesktopHost::configure("splash", "0");
    DesktopHost::configure("reward_ready", "1");
    DesktopHost::configure("reward_result", "1");
    DesktopHost::configure("reward_delay", "0.5");
    // Marked before launchApp, so the app already starts with the guides seen.
    GameData::getInstance()->finishedGuideGame();
    for (int prop = 0; prop < 4; ++prop) GameData::getInstance()->propGuideFinish(prop);
    ht::launchApp();
    ht::advance(0.5);
}

int Autoplayer::step() {
    // The host's notes of what the game asked for are taken, or they would pile up.
    DesktopHost::takeCalls();
    if (handlePanel()) {
        ht::advance(kAfterPanel);
        return pieces_;
    }
    engine::Node* scene = ht::currentScene();
    if (MenuLayer* menu = find<MenuLayer>(scene)) {
        tap(menu->getStartBtn());
        ht::advance(kAfterPanel);
        return pieces_;
    }
    GameLayer* layer = find<GameLayer>(scene);
    // The null checks come first and guard the calls after them. While no piece waits nothing is
    // rolled; only a frame passes.
    const bool pieceWaiting = layer && layer->getGameState() == GAME_STATE_PLAYING && !layer->getIsPaused() &&
                              layer->getCurGroup() && !layer->getCurGroup()->isEmpty();
    if (pieceWaiting) {
        // Out of 100: 0-1 goes to the background, 2-4 pauses, 5-8 uses a prop, and 9-99, 91 in
        // all, plays the piece.
        const int r = roll(100);
        if (r < 2) {
            ht::enterBackground();
            // 0, 1 or 2 seconds away; 0 is an immediate return.
            ht::advance(roll(3));
            ht::enterForeground();
        } else if (r < 5) {
            layer->onPause(nullptr);
        } else if (r < 9) {
            useProp(layer);
        } else {
            playPiece(layer);
        }
    }
    ht::advance(kFrame);
    return pieces_;
}

void Autoplayer::playPiece(GameLayer* layer) {
    (void)layer;
    // From -3 to 3: a roll of 1 gives -2, two presses left; a roll of 3 gives no move.
    const int moves = roll(7) - 3;
    for (int i = 0; i < (moves < 0 ? -moves : moves); ++i)
        ht::pressKey(moves < 0 ? engine::KEY_LEFT : engine::KEY_RIGHT);
    if (roll(2)) ht::pressKey(engine::KEY_UP);
    // Comes last, since the moves and the turn have to reach the piece before it drops.
    ht::pressKey(engine::KEY_DOWN);
    ++pieces_;
}

void Autoplayer::useProp(GameLayer* layer) {
    // Only starts the prop; a panel that opens in answer is dealt with by handlePanel in a later
    // step.
    switch (roll(4)) {
        case 0: layer->onDelete(nullptr); break;
        case 1: layer->onHammer(nullptr); break;
        case 2: layer->onBomb(nullptr); break;
        default: layer->onLighting(nullptr); break;
    }
}

// Answers whether a panel over the game was dealt with.
bool Autoplayer::handlePanel() {
    // The panels with an answer of their own are looked for first, which leaves the back key at
    // the end for the others.
    if (GameOverPanel* over = panel<GameOverPanel>()) {
        // Counted when the panel is answered, so a game still running is not included.
        ++games_;
        tap(roll(4) ? over->getRestartBtn() : over->getHomeBtn());
        return true;
    }
    if (PausePanel* pause = panel<PausePanel>()) {
        const int r = roll(10);
        // 0-7 continues, 8 restarts, 9 goes home.
        tap(r < 8 ? pause->getContinueBtn() : r < 9 ? pause->getRestartBtn() : pause->getHomeBtn());
        return true;
    }
    if (ConfirmPanel* confirm = panel<ConfirmPanel>()) {
        // A second chance, gold for a video, the prop limit: yes to each.
        tap(confirm->getConfirmBtn());
        return true;
    }
    if (BlockRewardPanel* reward = panel<BlockRewardPanel>()) {
        // 1 and 2 take the plain reward, 0 the doubled one.
        tap(roll(3) ? reward->getReceiveBtn() : reward->getDoubleBtn());
        return true;
    }
    if (PropUsePanel* aim = panel<PropUsePanel>()) {
        GameLayer* layer = find<GameLayer>(ht::currentScene());
        GridPanel* board = layer ? layer->getGridPanel() : nullptr;
        std::vector<ColorBlock*> targets;
        if (board)
            for (ColorBlock* b : board->getBlocks())
                if (b->getState() == BLOCK_STATE_NORMAL && b->getGridY() < board->getGridCountY()) targets.push_back(b);
        // Also keeps roll from being called with 0, which would ask for the invalid range 0 to -1.
        if (targets.empty()) {
            aim->onClose(nullptr);
        } else {
            tap(targets[static_cast<size_t>(roll(static_cast<int>(targets.size())))]);
        }
        return true;
    }
    for (engine::Node* child : ht::currentScene()->getChildren()) {
        if (dynamic_cast<BasePanel*>(child)) {
            // Returns straight after the key, as closing a panel may change the list of children
            // being walked.
            ht::keyBack();
            return true;
        }
    }
    return false;
}
