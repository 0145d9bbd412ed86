// Every screen, panel, guide, dialog and toast of the game, built on phones from 9:22 to 9:16, on
// 3:4 tablets and on a landscape screen, in the four languages, must read cleanly: no text over a button, a tile or another
// text, no two buttons over each other, nothing off the window, no text out of its panel, no toast
// over what it should leave readable, no line that starts with closing punctuation.
// With VANTOR_LAYOUT_SHOTS=<dir> each screen is also drawn and saved there, to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/SplashScene.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "game/BlockRewardPanel.h"
#include "game/GameLayer.h"
#include "game/GameOverPanel.h"
#include "game/PausePanel.h"
#include "game/PropGuidePanel.h"
#include "game/PropUsePanel.h"
#include "host/DesktopHost.h"
#include "host/KtAdManager.h"
#include "kit/KtTextManager.h"
#include "menu/ColorThemePanel.h"
#include "menu/DailyRewardPanel.h"
#include "menu/HelpPanel.h"
#include "menu/MenuLayer.h"
#include "menu/WheelPanel.h"
#include "tests/game/layout/LayoutChecks.h"
#include "ui/ConfirmPanel.h"
#include "widgets/KtToastManager.h"

namespace ht = engine::testing;

namespace {

// In device pixels, as start() hands them to the headless engine. Openers that need a position ask
// ht::windowSize() for the size in points instead.
struct Shape {
    int width, height;
};
// Phones from 9:22 to 9:16, 3:4 tablets, and a phone held sideways (the game is for portrait, but
// a landscape screen must still show it whole).
const Shape kShapes[] = {{720, 1600},  {1080, 1920}, {1080, 2340}, {1440, 3200},
                         {1170, 2532}, {1668, 2388}, {2048, 2732}, {2340, 1080}};
// Each code goes to the engine as its language and also ends the test's name, so it may hold only
// letters, digits and underscores.
const char* const kLanguages[] = {"en", "zh", "sp", "ar"};

// Looks the string up at the moment of the call, so it belongs inside an opener, which runs after
// start() has set the case's language.
std::string text(const char* key) { return KtTextManager::getInstance()->getStringByName(key); }

// Looks at the direct children of the running scene only and returns the first of type T, or null
// if there is none. It finds a shown panel again after the opener's own reference to it is gone.
template <class T>
T* sceneChild() {
    for (engine::Node* child : ht::currentScene()->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// ---------------------------------------------------------------- the screens

void openMenu() {
    engine::RefPtr<MenuScene> scene = MenuScene::create();
    ht::runScene(scene.get());
}

void openGame() {
    // Set before the scene is created, so that the game is built with its guide already marked as
    // finished.
    GameData::getInstance()->finishedGuideGame();
    engine::RefPtr<GameScene> scene = GameScene::create();
    ht::runScene(scene.get());
    // Comes on top of the screen's own settle time: a game screen with a settle of 0.3 is first
    // checked 0.8 s after its scene started, though the fault is stamped 0.30s.
    ht::advance(0.5);
}

// Null unless the running scene is a GameScene, so openGame() has to come first.
GameLayer* gameLayer() {
    auto* scene = dynamic_cast<GameScene*>(ht::currentScene());
    return scene ? scene->getGameLayer() : nullptr;
}

// Takes no arguments, so that an instance such as showOnMenu<WheelPanel> can stand in the screens'
// table as an opener by itself.
template <class Panel>
void showOnMenu() {
    openMenu();
    if (engine::RefPtr<Panel> panel = Panel::create()) panel->showPanel();
}

void showHelpPage(int page) {
    openMenu();
    engine::RefPtr<HelpPanel> help = HelpPanel::create();
    if (!help) return;
    help->showPanel();
    help->getPageView()->setCurrentPageIndex(page);
}

// The prop numbers follow the table of screens: 0 delete, 1 hammer, 2 bomb, 3 lightning.
// showPropAim() takes the same numbers.
void showGuide(int prop) {
    openGame();
    if (engine::RefPtr<PropGuidePanel> guide = PropGuidePanel::create(prop)) guide->showPanel();
}

void showGameOver(bool newRecord) {
    // The stored best is written before the game opens, and the run below is set against it. For a
    // record the best is 3 and 10, which block level 21 and score 123456 both beat; otherwise it
    // is 16 and 987654, which level 12 and the same score do not reach.
    GameData::getInstance()->recordLevelData(newRecord ? 3 : 16, newRecord ? 10 : 987654, true);
    openGame();
    LevelData::getInstance()->addScore(123456);
    LevelData::getInstance()->setMaxBlockLevel(newRecord ? 21 : 12);
    // Its goal is paid already: no goal reward panel comes over the game-over panel.
    LevelData::getInstance()->recordRewardLevel(newRecord ? 21 : 12);
    gameLayer()->showGameOverPanel();
}

void showPropAim(int prop) {
    openGame();
    GameData::getInstance()->addGoldCoin(1000);
    // The aimed area is given as shares of the window, so it fits every shape: on a window 1125
    // points wide it starts at 112.5 and is 900 wide.
    const engine::Size win = ht::windowSize();
    if (engine::RefPtr<PropUsePanel> aim =
            PropUsePanel::create(prop, {0.1f * win.width, 0.2f * win.height, 0.8f * win.width, 0.3f * win.height}))
        aim->showPanel();
}

// The wheel spun (its prize shown, the video button counting down) to stop on `sector`: the
// first seed from which the draw gives that sector.
void spinWheelTo(int sector) {
    // Both records are written before the panel is created, so that it opens in the state they
    // describe.
    GameData::getInstance()->recordWheel(0);
    GameData::getInstance()->recordAdWheelSecond();
    openMenu();
    engine::RefPtr<WheelPanel> wheel = WheelPanel::create();
    if (!wheel) return;
    wheel->showPanel();
    unsigned seed = 1;
    for (; seed < 1000; ++seed) {
        // Seeding anew before each draw makes the sector depend on the seed alone, not on the
        // draws tried before it.
        engine::seedRandom(seed);
        if (WheelPanel::drawSector() == sector) break;
    }
    // The search has used up the draw that gave the sector, so the same seed is set again right
    // before the spin. Anything that takes a random number between these two calls would shift the
    // result.
    engine::seedRandom(seed);
    wheel->startRotate();
    // The sector is settled as soon as the spin starts, so it is compared here without waiting.
    // This also catches a search that ran through seeds 1 to 999 without a match.
    EXPECT_EQ(wheel->getResultSector(), sector);
}

// One row of the table. The name begins each fault and the screenshot's file name, so it should be
// unique and fit for a file name. A row may leave out the last two fields: {"menu", openMenu} is
// checked once, after 0.3 s.
struct Screen {
    const char* name;
    // Runs on a freshly started engine and must leave a scene running, since the checks read
    // ht::currentScene().
    std::function<void()> open;
    double settle = 0.3;  // seconds after opening before the look is checked
    double watch = 0;  // then checked again every 0.1 s for this long (demonstrations)
};

// Built once and shared by all cases. The openers capture nothing, so each run builds its screen
// anew for the current shape and language.
const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"splash", [] { ht::runScene(SplashScene::create().get()); }},
        {"menu", openMenu},
        {"menu-daily", showOnMenu<DailyRewardPanel>},
        {"menu-wheel", showOnMenu<WheelPanel>},
        // Each of the eight sectors the wheel can stop on.
        {"menu-wheel-after-spin-0", [] { spinWheelTo(0); }, 12.0},
        {"menu-wheel-after-spin-1", [] { spinWheelTo(1); }, 12.0},
        {"menu-wheel-after-spin-2", [] { spinWheelTo(2); }, 12.0},
        {"menu-wheel-after-spin-3", [] { spinWheelTo(3); }, 12.0},
        {"menu-wheel-after-spin-4", [] { spinWheelTo(4); }, 12.0},
        {"menu-wheel-after-spin-5", [] { spinWheelTo(5); }, 12.0},
        {"menu-wheel-after-spin-6", [] { spinWheelTo(6); }, 12.0},
        {"menu-wheel-after-spin-7", [] { spinWheelTo(7); }, 12.0},
        {"menu-themes", showOnMenu<ColorThemePanel>},
        {"menu-themes-buy",
         [] {
             // showOnMenu() hands back no panel, so the next line finds it among the scene's
             // children.
             showOnMenu<ColorThemePanel>();
             sceneChild<ColorThemePanel>()->showBuyThemePanel(3);
         }},
        {"menu-themes-lack-gold",
         [] {
             showOnMenu<ColorThemePanel>();
             sceneChild<ColorThemePanel>()->showLackGoldPanel();
         }},
        {"menu-free-gold",
         [] {
             openMenu();
             sceneChild<MenuLayer>()->onFreeGold(nullptr);
         }},
        {"menu-help-0", [] { showHelpPage(0); }, 0.3, 6.0},
        {"menu-help-1", [] { showHelpPage(1); }, 0.3, 3.2},
        {"menu-help-2", [] { showHelpPage(2); }},
        {"menu-gold-toast",
         [] {
             openMenu();
             KtToastManager::showToast(KtTextManager::getInstance()->formatString("format_reward_gold", {100}), 4);
         }},
        {"game", openGame},
        {"game-pause",
         [] {
             openGame();
             gameLayer()->onPause(nullptr);
         }},
        {"game-over", [] { showGameOver(false); }},
        {"game-over-record", [] { showGameOver(true); }},
        {"game-second-chance",
         [] {
             openGame();
             gameLayer()->showRevivePanel();
         }},
        {"game-second-chance-failed",
         [] {
             openGame();
             gameLayer()->showRevivePanel();
             // Shown after the panel, so that the two are checked together.
             KtToastManager::showToast(text("str_reward_failed"), 4);
         }},
        {"game-goal-reward",
         [] {
             openGame();
             if (engine::RefPtr<BlockRewardPanel> reward = BlockRewardPanel::create(23)) reward->showPanel();
         }},
        {"game-goal-reward-failed",
         [] {
             openGame();
             if (engine::RefPtr<BlockRewardPanel> reward = BlockRewardPanel::create(23)) reward->showPanel();
             KtToastManager::showToast(text("str_reward_failed"), 4);
         }},
        {"game-guide-delete", [] { showGuide(0); }, 0.3, 1.6},
        {"game-guide-hammer", [] { showGuide(1); }, 0.3, 3.2},
        {"game-guide-bomb", [] { showGuide(2); }, 0.3, 3.2},
        {"game-guide-lightning", [] { showGuide(3); }, 0.3, 3.2},
        {"game-prop-count",
         [] {
             openGame();
             gameLayer()->showPropCountTips();
         }},
        {"game-lack-gold",
         [] {
             openGame();
             gameLayer()->showLackGoldPanel();
         }},
        {"game-aim-hammer", [] { showPropAim(1); }},
        {"game-aim-lightning", [] { showPropAim(3); }},
    };
    return all;
}

// ---------------------------------------------------------------- the test

struct Case {
    Shape shape;
    const char* language;
};

// Must stay in the namespace of Case, where googletest finds it by argument-dependent lookup.
void PrintTo(const Case& c, std::ostream* out) { *out << c.shape.width << "x" << c.shape.height << " " << c.language; }

// Gives names such as 720x1600_en, for the tests and the screenshots. The underscore matters:
// googletest allows no spaces or hyphens in a parameter's name.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::to_string(info.param.shape.width) + "x" + std::to_string(info.param.shape.height) + "_" +
           info.param.language;
}

// Every shape in every language: 8 x 4 = 32 cases.
std::vector<Case> allCases() {
    std::vector<Case> out;
    for (const Shape& s : kShapes)
        for (const char* language : kLanguages) out.push_back({s, language});
    return out;
}

class ScreenLayout : public ::testing::TestWithParam<Case> {
protected:
    // The test stops the engine after each screen, so a scene is left here only if the test broke
    // off midway, as on an exception.
    void TearDown() override {
        if (ht::currentScene()) ht::stop();
    }

    // Called once for each screen, not once for each test. The host is reset before its keys are
    // configured, as the other order would wipe them, and the sprite sheets are loaded before any
    // opener builds a scene.
    void start(bool render) {
        ht::HeadlessOptions o;
        o.screenWidth = static_cast<float>(GetParam().shape.width);
        o.screenHeight = static_cast<float>(GetParam().shape.height);
        o.language = GetParam().language;
        o.render = render;
        ht::start(o);
        DesktopHost::reset();
        // The fullest screens: every optional menu button and both free-gold buttons.
        for (const char* key : {"rate", "about", "more_games", "reward_ready"}) DesktopHost::configure(key, "1");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
    }

    // Kept over all screens of one case; googletest makes a new fixture for the next case.
    std::vector<std::string> seen_;

    void checkNow(const Screen& screen, double at, std::vector<std::string>& out) {
        // Each fault once, at the first moment it is seen.
        for (const std::string& p : layoutcheck::problems(ht::currentScene())) {
            // The key holds the screen but not the time: a fault that lasts through a
            // demonstration is reported once, while the same fault on another screen is reported
            // again.
            const std::string key = std::string(screen.name) + ": " + p;
            if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) continue;
            seen_.push_back(key);
            // Cuts the time to four characters: 0.3 becomes 0.30 and 12.0 stays 12.0.
            out.push_back(std::string(screen.name) + " @" + std::to_string(at).substr(0, 4) + "s: " + p);
        }
    }
};

TEST_P(ScreenLayout, EveryScreenReadsCleanly) {
    // Null when the variable is not set; then nothing is rendered or saved.
    const char* shots = std::getenv("VANTOR_LAYOUT_SHOTS");
    std::vector<std::string> faults;
    for (const Screen& screen : screens()) {
        start(shots != nullptr);
        screen.open();
        ht::advance(screen.settle);
        checkNow(screen, screen.settle, faults);
        if (shots) {
            // Taken before the watch loop, so it shows the settled screen, for example
            // menu-720x1600_en.png. The 0 is the parameter's index, which caseName() does not
            // read.
            ht::screenshot(std::string(shots) + "/" + screen.name + "-" + caseName({GetParam(), 0}) + ".png");
        }
        // Starts at 0.1 because the settled moment is checked already. The small margin keeps the
        // last step despite the rounding of repeated 0.1: a watch of 3.2 gives 32 checks, and a
        // watch of 0 gives none.
        for (double t = 0.1; t <= screen.watch + 1e-9; t += 0.1) {
            ht::advance(0.1);
            checkNow(screen, screen.settle + t, faults);
        }
        // Ends this screen's engine before the next start(). The faults are plain strings and
        // outlive it.
        ht::stop();
    }

    std::string all;
    for (const std::string& f : faults) all += "  " + f + "\n";
    // Fails once at the end with the whole list, so that one bad screen does not hide the faults
    // of those after it.
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
