/*
 * Launches the game in a headless engine with a configurable desktop host and checks what the main
 * menu shows, how it answers taps and how it follows changes in the data behind it. A test either
 * launches at once or starts the engine, prepares the profile or settings and then launches, for
 * state that must exist before the menu is built. Loops that need a fresh game stop the engine at
 * the end of each round, after which that round's menu pointer must not be used. Gold checks count
 * from the 600 a new profile holds.
 */
#include "menu/MenuLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/testing/Headless.h"
#include "host/DesktopHost.h"
#include "host/KtAdManager.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "tests/game/layout/PinnedLayout.h"
#include "ui/BasePanel.h"
#include "ui/ConfirmPanel.h"
#include "widgets/GameLogic.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/KtShaderNode.h"

namespace ht = engine::testing;

namespace {

const char* const kClick = "sounds/effect_button.wav";
using HostSettings = std::vector<std::pair<const char*, const char*>>;

// Carrying half the size from the node's own space to the world gives its middle whatever its
// anchor, scale or parent.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

// Press and release at one point with no frame between them, so a test can check an immediate
// effect on the next line.
void tap(const engine::Node* node) {
    const engine::Vec2 p = centreOf(node);
    ht::touchDown(p.x, p.y);
    ht::touchUp(p.x, p.y);
}

// Depth first, with a label placed before those beneath it. `out` is appended to, not cleared.
void collectLabels(engine::Node* node, std::vector<engine::Label*>& out) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
        collectLabels(child, out);
    }
}

// Compares whole strings, so a label that merely contains the text does not count. Whether the
// label is visible plays no part.
bool sceneShowsText(const std::string& text) {
    std::vector<engine::Label*> labels;
    collectLabels(ht::currentScene(), labels);
    for (engine::Label* label : labels)
        if (label->getString() == text) return true;
    return false;
}

template <class T>
T* findInScene() {
    // Searches the direct children of the running scene and takes the first match. The cast
    // accepts derived classes, so asking for BasePanel finds whichever panel is open.
    for (engine::Node* child : ht::currentScene()->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

std::string en(const char* key) { return KtTextManager::getInstance()->getStringByName(key); }

// What a bottom-row item is called: the sound switch, or the caption of a button.
std::string itemName(engine::Node* item) {
    if (dynamic_cast<engine::MenuItemToggle*>(item)) return "sound";
    auto* caption = dynamic_cast<engine::Label*>(item->getChildByTag(BUTTON_LABEL_TAG));
    // An item without a caption becomes "?", which shows up as a mismatch in the compared list
    // instead of a null access.
    return caption ? caption->getString() : "?";
}

class MenuLayerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Cleared here as well, so that a test ending early on a failed assertion does not leave a
        // fixed seed to the next one. stop() also runs after tests that have already stopped the
        // engine themselves.
        engine::clearRandomSeedOverride();
        ht::stop();
    }

    // A fresh engine and host; `before` runs ahead of the launch (a profile to show, sound off).
    void startEngine(const HostSettings& host = {}, bool notch = false) {
        ht::start();
        // Settings from an earlier launch are dropped first. The caller's own settings are applied
        // last, so they win over the splash and notch values set here.
        DesktopHost::reset();
        DesktopHost::configure("splash", "0");
        DesktopHost::configure("notch", notch ? "1" : "0");
        for (const auto& [key, value] : host) DesktopHost::configure(key, value);
    }
    MenuLayer* launch() {
        ht::launchApp();
        // Launching may make sounds and call the host. Both lists are emptied so that tests can
        // compare them with exact contents. The result is null if the running scene holds no menu.
        ht::takePlayedSounds();
        DesktopHost::takeCalls();
        return menu();
    }
    MenuLayer* launchWith(const HostSettings& host = {}, bool notch = false) {
        startEngine(host, notch);
        return launch();
    }
    static MenuLayer* menu() { return findInScene<MenuLayer>(); }
    static GameData* profile() { return GameData::getInstance(); }
    static float winW() { return ht::windowSize().width; }
    static float winH() { return ht::windowSize().height; }
};

// ---------------------------------------------------------------- what the menu shows

TEST_F(MenuLayerTest, ShowsGoldBestScoreAndBothRecordTilesFromTheProfile) {
    startEngine();
    // Set before the launch, so the menu has to pick the values up while it is built: 600 + 150
    // gold is shown as five digits, 00750, and level 12 as 2^12 = 4096.
    profile()->addGoldCoin(150);
    profile()->recordLevelData(12, 3456, true);
    MenuLayer* m = launch();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getGoldNode()->getNumLabel()->getString(), "00750");
    EXPECT_EQ(m->getScoreNode()->getNumLabel()->getString(), "03456");
    engine::Color4B colour;
    GameLogic::getBlockColor(12, &colour);
    // In a new profile this one game sets both today's record and the all-time one, so the two
    // tiles must agree.
    for (int page : {MenuLayer::PAGE_TODAY, MenuLayer::PAGE_ALL_TIME}) {
        EXPECT_EQ(m->getShownLevel(page), 12);
        EXPECT_EQ(m->getRecordLabel(page)->getString(), "4096") << page;
        EXPECT_EQ(m->getRecordBlock(page)->getColor(), colour.rgb()) << page;
        EXPECT_EQ(m->getRecordInfinity(page)->getOpacity(), 0) << page;
    }
    EXPECT_EQ(m->getRecordTitle()->getString(), en("str_today_record"));
    EXPECT_EQ(m->getRecordCarousel()->getCurrentPageIndex(), MenuLayer::PAGE_TODAY);
}

TEST_F(MenuLayerTest, ANewRecordWhileTheMenuIsOpenRetintsAndShrinksItsNumberToFit) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getRecordLabel(MenuLayer::PAGE_TODAY)->getString(), "4");
    struct Case {
        int level;
        const char* text;
    };
    // Levels go up so that each is a new best. 2^5 = 32 and 2^13 = 8192 are written in full, while
    // 2^19 = 524288 becomes 512K and 2^29 becomes 512M.
    const Case cases[] = {{5, "32"}, {13, "8192"}, {19, "512K"}, {29, "512M"}};
    for (const Case& c : cases) {
        profile()->recordLevelData(c.level, 500, true);
        engine::Label* label = m->getRecordLabel(MenuLayer::PAGE_ALL_TIME);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(m->getShownLevel(MenuLayer::PAGE_ALL_TIME), c.level);
        engine::Color4B colour;
        GameLogic::getBlockColor(c.level, &colour);
        EXPECT_EQ(m->getRecordBlock(MenuLayer::PAGE_ALL_TIME)->getColor(), colour.rgb());
        // The number may take up 0.8 of the tile's width. On a tile 500 wide, a label 600 wide has
        // to shrink to a scale of 400 / 600, about 0.67.
        const float limit = 0.8f * m->getRecordBlock(MenuLayer::PAGE_ALL_TIME)->getContentSize().width;
        const float shown = label->getContentSize().width * label->getScale();
        // Shrunk to exactly the limit, or left at its scale when it fits.
        if (label->getScale() < 1.0f) {
            EXPECT_NEAR(shown, limit, 0.01f) << c.text;
        } else {
            EXPECT_LE(shown, limit) << c.text;
        }
    }
    // Records leave the gold alone, and the score stays at 500 because every round reports the
    // same points.
    EXPECT_EQ(m->getGoldNode()->getNumLabel()->getString(), "00600");
    EXPECT_EQ(m->getScoreNode()->getNumLabel()->getString(), "00500");
}

// Black digits on the record tiles; with high contrast, switched on while the menu is open, the
// tiles take the darker faces and the digits stay black where they read at 3:1, else turn white.
TEST_F(MenuLayerTest, TheRecordDigitsAreBlackAndFollowHighContrastWhileTheMenuIsOpen) {
    startEngine();
    profile()->recordLevelData(2, 100, true);  // today 4, the all-time best 4
    MenuLayer* m = launch();
    ASSERT_NE(m, nullptr);
    const struct {
        int level;
        const char* highContrast;
        engine::Color3B face;
        engine::Color4B digits;
    } cases[] = {
        {2, "0", {59, 198, 181}, engine::Color4B::BLACK},
        {2, "1", {49, 162, 149}, engine::Color4B::BLACK},
        {4, "1", {101, 59, 198}, engine::Color4B::WHITE},  // black would read 2.9:1 on it
        {4, "0", {101, 59, 198}, engine::Color4B::BLACK},
    };
    // The rows run in order on one menu. The level does not go down between them, as a record
    // holds the best one, and the last row takes high contrast away again to see white digits turn
    // black.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " high_contrast=" + c.highContrast);
        profile()->recordLevelData(c.level, 100, true);
        // The setting changes through the host and nothing is called on the menu afterwards, so
        // the menu has to notice by itself.
        ASSERT_TRUE(DesktopHost::configure("high_contrast", c.highContrast));
        for (int page : {MenuLayer::PAGE_TODAY, MenuLayer::PAGE_ALL_TIME}) {
            EXPECT_EQ(m->getRecordBlock(page)->getColor(), c.face) << page;
            // By the usual luminance formula black reads at about 6.7:1 on (49, 162, 149) and is
            // kept. On (101, 59, 198) it stays just under 3:1, where white reads at about 7:1.
            EXPECT_EQ(m->getRecordLabel(page)->getTextColor(), c.digits) << page;
        }
    }
}

TEST_F(MenuLayerTest, TheFirstProfileNoticeAfterAGameLeavesTheTilesButRefreshesTheRest) {
    startEngine();
    profile()->recordLevelData(11, 900, true);
    MenuScene::create();  // loads the atlases, as the menu scene does before its menu
    // Built but not yet in the scene, which leaves room to plant marks and change the profile
    // before the menu begins to listen.
    engine::RefPtr<MenuLayer> m = MenuLayer::create();
    ASSERT_TRUE(m);
    // Marks that only a redraw of the tiles would wipe out.
    m->getRecordLabel(MenuLayer::PAGE_TODAY)->setString("kept");
    m->getRecordBlock(MenuLayer::PAGE_ALL_TIME)->setColor(engine::Color3B(1, 2, 3));
    // The coins arrive while the layer is outside the scene. Once it has entered, the gold has to
    // read 600 + 5 = 605 and the dots have to be lit, with the planted marks untouched.
    profile()->addGoldCoin(5);
    ht::currentScene()->addChild(m.get());
    EXPECT_EQ(m->getRecordLabel(MenuLayer::PAGE_TODAY)->getString(), "kept");
    EXPECT_EQ(m->getRecordBlock(MenuLayer::PAGE_ALL_TIME)->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(m->getGoldNode()->getNumLabel()->getString(), "00605");
    EXPECT_EQ(m->getScoreNode()->getNumLabel()->getString(), "00900");
    EXPECT_TRUE(m->getDailyDot()->isVisible());
    EXPECT_TRUE(m->getWheelDot()->isVisible());
}

TEST_F(MenuLayerTest, TheRedDotsFollowTheDailyTasksAndTheFreeSpin) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->getDailyDot()->isVisible()) << "the login reward waits on a fresh install";
    EXPECT_TRUE(m->getWheelDot()->isVisible()) << "so does the free spin";
    // Task 0 is the login reward. No time passes between a change and its check, so the dots have
    // to follow the profile's notice and not a later frame.
    profile()->receiveDailyReward(0, 30);
    EXPECT_FALSE(m->getDailyDot()->isVisible());
    profile()->recordWheel(0);
    EXPECT_FALSE(m->getWheelDot()->isVisible());
    EXPECT_TRUE(m->getDailyDot()->isVisible()) << "a spin makes the wheel task claimable";
}

// A night spent in the background: coming back on a new day, the offers of the day show again.
TEST_F(MenuLayerTest, ComingBackOnANewDayShowsTheDaysOffersAgain) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    profile()->receiveDailyReward(0, 30);
    profile()->recordWheel(0);
    profile()->receiveDailyReward(3, 30);  // the wheel task, claimed too
    // The dot has to be dark at this point, or finding it lit on the new day would prove nothing.
    ASSERT_FALSE(m->getWheelDot()->isVisible());
    ht::enterBackground();
    // 1.7e9 is the time the headless clock starts at, and 86400 s make one day. The clock moves
    // while the game is in the background, so the return to the foreground is what has to bring
    // the new date to the menu.
    ht::setWallClock(1.7e9 + 86400.0);
    ht::enterForeground();
    EXPECT_TRUE(m->getWheelDot()->isVisible());
    EXPECT_TRUE(m->getDailyDot()->isVisible());
}

TEST_F(MenuLayerTest, TheBottomRowHoldsTheButtonsTheHostWantsWithTheSoundSwitchSecond) {
    struct Case {
        HostSettings host;
        std::vector<std::string> names;
    };
    // Help and the sound switch need no host setting. Rate goes in front when the host wants it,
    // which pushes Help to third place because the switch keeps the second; About and More follow.
    const std::vector<Case> cases = {
        {{}, {"Help", "sound"}},
        {{{"rate", "1"}, {"about", "1"}, {"more_games", "1"}}, {"Rate", "sound", "Help", "About", "More"}},
        {{{"about", "1"}}, {"Help", "sound", "About"}},
    };
    for (const Case& c : cases) {
        MenuLayer* m = launchWith(c.host);
        ASSERT_NE(m, nullptr);
        std::vector<std::string> names;
        // Lies left of the window, so the first item passes, and each later one must be further
        // right than the one before it.
        float lastX = -1;
        for (engine::Node* item : m->getBottomMenu()->getChildren()) {
            names.push_back(itemName(item));
            const float x = centreOf(item).x;
            EXPECT_GT(x, lastX);
            EXPECT_NEAR(centreOf(item).y, 0.054f * winH(), 1.0f);
            lastX = x;
        }
        EXPECT_EQ(names, c.names);
        ht::stop();
    }
}

TEST_F(MenuLayerTest, TheGoldOffersShowOnlyWhileARewardedVideoIsReady) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->getAddGoldBtn()->isVisible());
    EXPECT_FALSE(m->getFreeGoldBtn()->isVisible());
    // Readiness is switched on the manager while the menu is open; both buttons have to appear,
    // and go again, without a new launch.
    KtAdManager::getInstance()->setRewardAdReady(true);
    EXPECT_TRUE(m->getAddGoldBtn()->isVisible());
    EXPECT_TRUE(m->getFreeGoldBtn()->isVisible());
    KtAdManager::getInstance()->setRewardAdReady(false);
    EXPECT_FALSE(m->getFreeGoldBtn()->isVisible());
}

// Every element of the menu where the layout puts it, on three windows, worked out by hand from
// W = 1125 and each window's H: the displays 0.3 W x 0.1 W at (0.04 W, H - 0.08 W) and (0.66 W, ...),
// the circle 0.55 W across at C = (0.5 W, 0.72 H), the title 0.62 x 0.55 W below C, the start button
// 0.45 W x 0.08 H at (0.5 W, 0.45 H), the feature buttons at 0.12 W and 0.88 W on 0.8 H and 0.65 H,
// the bottom row at 0.054 H.
const pinned::Screen kPinnedMenus[] = {
    {"phone_19_5_by_9",
     1080,
     2340,
     {{"gold", 45, 2348, 337.5f, 112.5f},
      {"score", 742.5f, 2348, 337.5f, 112.5f},
      {"circle", 562.5f, 1755.36f, 618.75f, 618.75f, true},
      {"carousel", 562.5f, 1755.36f, 618.75f, 618.75f, true},
      {"title", 562.5f, 1371.735f},
      {"start", 562.5f, 1097.1f, 506.25f, 195.04f, true},
      {"daily", 135, 1950.4f},
      {"wheel", 990, 1950.4f},
      {"free gold", 135, 1584.7f},
      {"theme", 990, 1584.7f},
      {"bottom row", 562.5f, 131.652f}}},
    {"phone_16_by_9",
     1080,
     1920,
     {{"gold", 45, 1910, 337.5f, 112.5f},
      {"score", 742.5f, 1910, 337.5f, 112.5f},
      {"circle", 562.5f, 1440, 618.75f, 618.75f, true},
      {"carousel", 562.5f, 1440, 618.75f, 618.75f, true},
      {"title", 562.5f, 1056.375f},
      {"start", 562.5f, 900, 506.25f, 160, true},
      {"daily", 135, 1600},
      {"wheel", 990, 1600},
      {"free gold", 135, 1300},
      {"theme", 990, 1300},
      {"bottom row", 562.5f, 108}}},
    // 9:20, exactly the ratio where the board takes 6 columns; the menu does not care.
    {"phone_9_by_20",
     720,
     1600,
     {{"gold", 45, 2410, 337.5f, 112.5f},
      {"score", 742.5f, 2410, 337.5f, 112.5f},
      {"circle", 562.5f, 1800, 618.75f, 618.75f, true},
      {"carousel", 562.5f, 1800, 618.75f, 618.75f, true},
      {"title", 562.5f, 1416.375f},
      {"start", 562.5f, 1125, 506.25f, 200, true},
      {"daily", 135, 2000},
      {"wheel", 990, 2000},
      {"free gold", 135, 1625},
      {"theme", 990, 1625},
      {"bottom row", 562.5f, 135}}},
};

// Runs one test for each window in the table. Heights follow from the width of 1125: 1080 by 2340
// gives 2437.5, pinned as 2438, and 1080 by 1920 gives 2000. In the first window the circle's
// centre is at 0.72 x 2438 = 1755.36, and the title lies 0.62 x 618.75 = 383.625 below it, at
// 1371.735.
class MenuPinnedTest : public MenuLayerTest, public ::testing::WithParamInterface<pinned::Screen> {
protected:
    // Turns the name of a pin into a node of the menu. The circle has no getter and is searched
    // for by its shader. A name not listed gives null, so a new pin in the table needs a line here
    // too.
    static engine::Node* element(MenuLayer* m, const std::string& name) {
        if (name == "gold") return m->getGoldNode();
        if (name == "score") return m->getScoreNode();
        if (name == "carousel") return m->getRecordCarousel();
        if (name == "title") return m->getRecordTitle();
        if (name == "start") return m->getStartBtn();
        if (name == "daily") return m->getDailyBtn();
        if (name == "wheel") return m->getWheelBtn();
        if (name == "free gold") return m->getFreeGoldBtn();
        if (name == "theme") return m->getColorThemeBtn();
        if (name == "bottom row") return m->getBottomMenu();
        return name == "circle" ? findShader(m, "shaders/circle.frag") : nullptr;
    }
    // Goes down each child's subtree before the next sibling and returns the first node with that
    // fragment file, or null if there is none.
    static engine::Node* findShader(engine::Node* node, const std::string& fragment) {
        for (engine::Node* child : node->getChildren()) {
            auto* shader = dynamic_cast<KtShaderNode*>(child);
            if (shader && shader->getFragmentFile() == fragment) return shader;
            if (engine::Node* found = findShader(child, fragment)) return found;
        }
        return nullptr;
    }
};

TEST_P(MenuPinnedTest, EachElementIsWhereTheLayoutPutsIt) {
    // startEngine() has no parameter for the window size, so its steps are taken here with the
    // size of the case. launch() then goes on as in the other tests.
    ht::HeadlessOptions options;
    options.screenWidth = GetParam().screenW;
    options.screenHeight = GetParam().screenH;
    ht::start(options);
    DesktopHost::reset();
    DesktopHost::configure("splash", "0");
    MenuLayer* m = launch();
    ASSERT_NE(m, nullptr);
    for (const pinned::Pin& pin : GetParam().pins) pinned::expectAt(element(m, pin.name), pin);
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuPinnedTest, ::testing::ValuesIn(kPinnedMenus), pinned::screenName);

TEST_F(MenuLayerTest, OnANotchedScreenOnlyTheTwoDisplaysMoveDown) {
    struct Layout {
        float goldY, scoreY, carouselY, startY;
    };
    // Indexed by the notch flag: 0 without a notch, 1 with one.
    Layout seen[2];
    for (bool notch : {false, true}) {
        MenuLayer* m = launchWith({}, notch);
        ASSERT_NE(m, nullptr);
        seen[notch] = {m->getGoldNode()->getPosition().y, m->getScoreNode()->getPosition().y,
                       m->getRecordCarousel()->getPosition().y, m->getStartBtn()->getPosition().y};
        ht::stop();
    }
    // 0.03 of the window's height of 2438 is 73.14 units. World y grows upwards, so the notched
    // position is the smaller one and the difference is positive. The carousel and the start
    // button must not move at all.
    const float shift = 0.03f * 2438;
    EXPECT_NEAR(seen[0].goldY - seen[1].goldY, shift, 0.01);
    EXPECT_NEAR(seen[0].scoreY - seen[1].scoreY, shift, 0.01);
    EXPECT_FLOAT_EQ(seen[0].carouselY, seen[1].carouselY);
    EXPECT_FLOAT_EQ(seen[0].startY, seen[1].startY);
}

TEST_F(MenuLayerTest, TheThemeRecoloursTheBackgroundAndThePlayIcon) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    ColorThemeData::getInstance()->setThemeIndex(4);
    const engine::Color4B theme = ColorThemeData::getInstance()->getThemeColor(4);
    // The shader takes channels from 0 to 1 while the theme stores bytes, so a byte of 51 has to
    // arrive as 0.2.
    EXPECT_FLOAT_EQ(m->getBgShader()->getMainColor().r, theme.r / 255.0f);
    EXPECT_FLOAT_EQ(m->getBgShader()->getMainColor().g, theme.g / 255.0f);
    engine::Node* icon = m->getStartBtn()->getChildByTag(BUTTON_ICON_TAG);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getColor(), theme.rgb());
}

// ---------------------------------------------------------------- carousel

TEST_F(MenuLayerTest, TheCarouselTurnsEveryTenSecondsAndTheCaptionFollows) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    // The turn begins at 10 s and takes 2 s. The checks fall at 9.9 s, before it, at 12.1 s, after
    // it, and at 22.1 s, after the following turn has led from the last page back to the first.
    ht::advance(9.9);
    EXPECT_EQ(m->getRecordCarousel()->getCurrentPageIndex(), MenuLayer::PAGE_TODAY);
    ht::advance(2.2);  // the 2 s turn
    EXPECT_EQ(m->getRecordCarousel()->getCurrentPageIndex(), MenuLayer::PAGE_ALL_TIME);
    EXPECT_EQ(m->getRecordTitle()->getString(), en("str_history_record"));
    ht::advance(10);
    EXPECT_EQ(m->getRecordCarousel()->getCurrentPageIndex(), MenuLayer::PAGE_TODAY);
    EXPECT_EQ(m->getRecordTitle()->getString(), en("str_today_record"));
}

// Less motion, or the battery saver: the page changes at its time without the 2 s slide, so a
// menu left alone draws a frame there instead of sixty.
TEST_F(MenuLayerTest, TheCarouselChangesPageWithoutSlidingWithLessMotionOrWhileSavingPower) {
    const struct {
        const char* key;
        bool slides;
    } cases[] = {{nullptr, true}, {"reduce_motion", false}, {"power_save", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "default");
        HostSettings host;
        // The first case has no key and launches with the default settings.
        if (c.key) host.push_back({c.key, "1"});
        MenuLayer* m = launchWith(host);
        ASSERT_NE(m, nullptr);
        engine::ui::PageView* carousel = m->getRecordCarousel();
        const float allTimeX = -carousel->getContentSize().width;  // the pages' row, second page shown
        ht::advance(10.1);  // a tenth of a second into the turn
        // Showing the second page means moving the row left by one page width. At this moment a
        // slide is still on its way there, while a plain change has already arrived, so the
        // inequality must equal `slides`.
        EXPECT_EQ(carousel->getInnerContainer()->getPositionX() != allTimeX, c.slides);
        ht::advance(2.1);
        EXPECT_EQ(carousel->getCurrentPageIndex(), MenuLayer::PAGE_ALL_TIME);
        EXPECT_FLOAT_EQ(carousel->getInnerContainer()->getPositionX(), allTimeX);
        ht::stop();
    }
}

// ---------------------------------------------------------------- buttons

TEST_F(MenuLayerTest, TheStartButtonSoundsAndStartsTheGame) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    tap(m->getStartBtn());
    // The game scene is in place right after the tap, with no time advanced. The menu belonged to
    // the scene it replaced, so `m` is not used again.
    EXPECT_NE(dynamic_cast<GameScene*>(ht::currentScene()), nullptr);
    const std::vector<std::string> sounds = ht::takePlayedSounds();
    ASSERT_FALSE(sounds.empty());
    // The click has to come first; sounds of the game itself may follow it.
    EXPECT_EQ(sounds[0], kClick);
}

TEST_F(MenuLayerTest, TheFeatureButtonsOpenTheirPanels) {
    struct Case {
        // A pointer to the getter instead of to a button, because the button does not exist until
        // its case has launched a menu.
        engine::MenuItemSprite* (MenuLayer::*button)() const;
        const char* panel;
    };
    const Case cases[] = {{&MenuLayer::getDailyBtn, "DailyRewardPanel"},
                          {&MenuLayer::getWheelBtn, "WheelPanel"},
                          {&MenuLayer::getColorThemeBtn, "ColorThemePanel"},
                          {&MenuLayer::getHelpBtn, "HelpPanel"}};
    for (const Case& c : cases) {
        MenuLayer* m = launchWith();
        ASSERT_NE(m, nullptr);
        tap((m->*c.button)());
        ht::advance(0.2);
        // Asking for the common base class finds a wrong panel too, so the type check below can
        // report which one opened.
        auto* panel = findInScene<BasePanel>();
        ASSERT_NE(panel, nullptr) << c.panel;
        EXPECT_EQ(panel->getTypeName(), c.panel);
        const std::vector<std::string> sounds = ht::takePlayedSounds();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds[0], kClick);
        ht::stop();
    }
}

TEST_F(MenuLayerTest, TheHostButtonsAskTheHost) {
    MenuLayer* m = launchWith({{"rate", "1"}, {"about", "1"}, {"more_games", "1"}});
    ASSERT_NE(m, nullptr);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Rate", "rateGame"}, {"About", "showAbout"}, {"More", "showMoreGame"}};
    for (const auto& [name, call] : cases) {
        for (engine::Node* item : m->getBottomMenu()->getChildren()) {
            if (itemName(item) == name) tap(item);
        }
        // Reading the calls also empties the list, so each round has to find exactly its own call.
        const std::vector<std::string> calls = DesktopHost::takeCalls();
        ASSERT_EQ(calls.size(), 1u) << name;
        EXPECT_EQ(calls[0], call);
        EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick}) << name;
    }
}

TEST_F(MenuLayerTest, TheSoundSwitchShowsAndStoresTheSoundSetting) {
    startEngine();
    // Switched off before the launch, so the menu has to read the stored setting. Index 0 of the
    // switch means on, index 1 off.
    KtSoundEngine::getInstance()->setSoundEnable(false);
    MenuLayer* m = launch();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getSoundBtn()->getSelectedIndex(), 1u);
    tap(m->getSoundBtn());
    EXPECT_TRUE(KtSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(m->getSoundBtn()->getSelectedIndex(), 0u);
    tap(m->getSoundBtn());
    EXPECT_FALSE(KtSoundEngine::getInstance()->isSoundEnable());
}

// ---------------------------------------------------------------- free gold

TEST_F(MenuLayerTest, AWatchedVideoPaysOneHundredGoldAndAFailedOneNothing) {
    // One answer from the host to a shown video, with the gold, message and waiting time that
    // belong to it. An empty `toast` means the failure message.
    struct Case {
        const char* result;
        int gold;
        std::string toast;
        double wait;
    };
    // Earned, not earned, and never answered (the game's own wait gives up on it).
    const std::vector<Case> cases = {{"1", 700, "You got 100 gold!", 0.5},
                                     {"-1", 600, "", 0.5},
                                     {"none", 600, "", KtAdManager::kRewardWaitSeconds + 0.5}};
    for (const Case& c : cases) {
        MenuLayer* m = launchWith({{"reward_ready", "1"}, {"reward_result", c.result}});
        ASSERT_NE(m, nullptr);
        const std::string toast = c.toast.empty() ? en("str_reward_failed") : c.toast;
        tap(m->getFreeGoldBtn());
        ht::advance(0.2);
        auto* dialog = findInScene<ConfirmPanel>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getMessageLabel()->getString(), "Watch a video to get 100 gold?");
        tap(dialog->getConfirmBtn());
        // The host is asked at the moment of the tap; its answer comes while the clock advances
        // below.
        EXPECT_EQ(DesktopHost::takeCalls(), std::vector<std::string>{"showRewardAd"});
        // The unanswered case waits half a second beyond the manager's own limit, so the wait has
        // ended by the time the gold is read.
        ht::advance(c.wait);
        EXPECT_EQ(profile()->getGoldCount(), c.gold) << c.result;
        // The day's count goes up for a paid video alone, and gold above 600 is the sign of one.
        EXPECT_EQ(profile()->getTodayRewardAdCount(), c.gold > 600 ? 1 : 0);
        EXPECT_TRUE(sceneShowsText(toast)) << toast;
        EXPECT_EQ(KtAdManager::getInstance()->getRewardResult(), 0) << "the answer is cleared";
        // A second notification does not pay again. A success after the wait gave up pays once;
        // one after a reported failure pays nothing.
        KtAdManager::getInstance()->dataChanged();
        EXPECT_EQ(profile()->getGoldCount(), c.gold);
        const bool owed = std::string(c.result) == "none";
        for (int i = 0; i < 2; ++i) KtAdManager::getInstance()->rewardHandle(true);
        // For the unanswered case this is 600 + 100 = 700 after two reports of success, not 800.
        EXPECT_EQ(profile()->getGoldCount(), c.gold + (owed ? 100 : 0));
        ht::stop();
    }
}

TEST_F(MenuLayerTest, CancellingTheOfferShowsNoVideo) {
    // A video is ready and would be rewarded, so gold left at 600 comes from the cancel and not
    // from a missing video.
    MenuLayer* m = launchWith({{"reward_ready", "1"}, {"reward_result", "1"}});
    ASSERT_NE(m, nullptr);
    tap(m->getAddGoldBtn());
    ht::advance(0.2);
    auto* dialog = findInScene<ConfirmPanel>();
    ASSERT_NE(dialog, nullptr);
    tap(dialog->getCancelBtn());
    ht::advance(0.5);
    EXPECT_TRUE(DesktopHost::takeCalls().empty());
    EXPECT_EQ(profile()->getGoldCount(), 600);
    EXPECT_EQ(findInScene<ConfirmPanel>(), nullptr);
}

TEST_F(MenuLayerTest, ARewardForAnotherFeatureIsLeftAlone) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    KtAdManager* ads = KtAdManager::getInstance();
    // The tag tells which feature asked for the video. With a tag other than its own, the menu
    // must leave both tag and result in place, because the feature that asked has yet to read
    // them.
    ads->setRewardTag(KT_REWARD_TAG_WHEEL);
    ads->rewardHandle(true);
    EXPECT_EQ(profile()->getGoldCount(), 600);
    EXPECT_EQ(ads->getRewardResult(), 1) << "not cleared here";
    EXPECT_EQ(ads->getRewardTag(), KT_REWARD_TAG_WHEEL);
}

// ---------------------------------------------------------------- Back and the scene cycle

TEST_F(MenuLayerTest, BackWithNoPanelAsksTheHostForItsExitView) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    std::vector<std::string> lines;
    // The sink writes into the local `lines`, so the previous sink has to be put back before that
    // vector goes out of scope.
    engine::LogSink previous = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    ht::keyBack();
    engine::setLogSink(previous);
    EXPECT_EQ(DesktopHost::takeCalls(), std::vector<std::string>{"showExitView"});
    bool logged = false;
    for (const std::string& line : lines) logged |= line.find("on layer key back") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(MenuLayerTest, BackWithAPanelOpenClosesThePanelOnly) {
    MenuLayer* m = launchWith({{"reward_ready", "1"}});
    ASSERT_NE(m, nullptr);
    tap(m->getFreeGoldBtn());
    ht::advance(0.2);
    ASSERT_NE(findInScene<ConfirmPanel>(), nullptr);
    ht::keyBack();
    ht::advance(0.3);
    EXPECT_EQ(findInScene<ConfirmPanel>(), nullptr);
    // No call to the host means that Back went no further than the panel; without a panel it would
    // have asked for the exit view.
    EXPECT_TRUE(DesktopHost::takeCalls().empty());
    EXPECT_EQ(menu(), m);
}

TEST_F(MenuLayerTest, TheMenuListensOnlyWhileItIsInTheScene) {
    MenuLayer* m = launchWith();
    ASSERT_NE(m, nullptr);
    // Counted with the menu in place and compared by difference, since other objects may be
    // listening as well.
    const size_t profileListeners = profile()->listenerCount();
    const size_t themeListeners = ColorThemeData::getInstance()->listenerCount();
    const size_t adListeners = KtAdManager::getInstance()->listenerCount();
    EXPECT_GE(profileListeners, 1u);
    // Keeps the layer alive after removeFromParent(), so its carousel can still be read below.
    engine::RefPtr<MenuLayer> keep(m);
    m->removeFromParent();
    EXPECT_EQ(profile()->listenerCount(), profileListeners - 1);
    EXPECT_EQ(ColorThemeData::getInstance()->listenerCount(), themeListeners - 1);
    EXPECT_EQ(KtAdManager::getInstance()->listenerCount(), adListeners - 1);
    // Its carousel timer went with it.
    const int page = m->getRecordCarousel()->getCurrentPageIndex();
    // 13 s is longer than the 10 s wait and the 2 s turn together, so a timer still running would
    // have changed the page.
    ht::advance(13);
    EXPECT_EQ(m->getRecordCarousel()->getCurrentPageIndex(), page);
}

TEST_F(MenuLayerTest, WithoutItsAtlasesTheMenuLogsTheMissingPicturesAndStillWorks) {
    // The engine is started but the game is not launched, so no menu scene has loaded the atlases.
    startEngine();
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    engine::RefPtr<MenuLayer> m = MenuLayer::create();
    ASSERT_TRUE(m);
    ht::currentScene()->addChild(m.get());
    profile()->addGoldCoin(1);
    // Long enough for a carousel turn. With the coin before it and Back after it, the profile
    // notice, the timer and the key handling all run while the buttons are missing.
    ht::advance(12);
    ht::keyBack();
    engine::setLogSink(previous);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(m->getStartBtn(), nullptr);
    EXPECT_NE(m->getRecordLabel(MenuLayer::PAGE_TODAY), nullptr) << "labels need no atlas";
    EXPECT_EQ(DesktopHost::takeCalls(), std::vector<std::string>{"showExitView"});
}

// ---------------------------------------------------------------- randomness

TEST_F(MenuLayerTest, TheMenuSeedsTheRandomNumbersWithTheTimeUnlessARunFixedTheSeed) {
    struct Case {
        bool fixed;
        unsigned expectedSeed;
    };
    for (const Case c : {Case{false, 1700000000u}, Case{true, 42u}}) {
        // Has to be in place before the launch, because the menu does its seeding during it.
        if (c.fixed) engine::setRandomSeedOverride(42);
        launchWith();
        // The seed is checked through its effect: the first number drawn after the launch must
        // equal the first one drawn after seeding with the expected value. This works as long as
        // nothing draws a number between the menu's seeding and this line. 1700000000 is the
        // headless clock's starting time.
        const int first = engine::randomInt();
        engine::seedRandom(c.expectedSeed);
        EXPECT_EQ(first, engine::randomInt()) << c.expectedSeed;
        engine::clearRandomSeedOverride();
        ht::stop();
    }
}

}  // namespace
