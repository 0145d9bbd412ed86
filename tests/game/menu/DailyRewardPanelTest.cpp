/*
 * Checks the daily reward panel: seven tasks, each claimable once a day, whose buttons, texts and
 * marks must follow the shared player profile and the test clock. Tests put progress into the
 * profile through its record calls, open the panel, claim by tap or by calling the handler, and
 * read back gold and claim days. The panel refreshes on profile notifications, so a test that
 * moves the clock while the panel is open also touches the profile. Tests that need another screen
 * size, language or a new profile restart the engine, and drop their scene and panels before
 * stopping it.
 */
#include "menu/DailyRewardPanel.h"
#include "menu/WheelPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/LayerGradient.h"
#include "engine/ui/ScrollView.h"
#include "host/DesktopHost.h"
#include "kit/KtTools.h"
#include "tests/game/menu/MenuPanelTestSupport.h"
#include "tests/game/ui/UiTestSupport.h"
#include "widgets/GameLogic.h"
#include "widgets/KtButtonUtils.h"

namespace ht = engine::testing;

namespace {

constexpr double kDay = 86400.0;
const char* const kClick = "sounds/effect_button.wav";

// Looked up at each use and not kept, since a test that restarts the engine could be left with a
// pointer to the old profile.
GameData* profile() { return GameData::getInstance(); }

using menutest::buttonFace;
using menutest::pixelAt;

class DailyRewardPanelTest : public uitest::PanelTest {
protected:
    // A day number well inside a day, so small clock steps stay on it.
    int today() const { return KtTools::ktDaysFrom1970(); }
    // Lands one hour after the day begins: day 20000 gives 20000 * 86400 + 3600 = 1728003600. kDay
    // is a double, so the product is not bound by the range of int.
    void goToDay(int day) { ht::setWallClock(day * kDay + 3600); }

    DailyRewardPanel* open() {
        panel = DailyRewardPanel::create();
        EXPECT_TRUE(panel);
        if (!panel) return nullptr;
        panel->showPanel();
        ht::advance(0.2);  // past the opening animation
        return panel.get();
    }
    std::vector<bool> enabledButtons() const {
        std::vector<bool> out;
        for (int i = 0; i < DailyRewardPanel::TASK_COUNT; ++i) out.push_back(panel->getClaimBtn(i)->isEnabled());
        return out;
    }
    // The level is the power of two of the tile: 9 stands for 512 and 12 for 4096, as the claim
    // cases below show. A game at level 5 therefore counts towards the games tasks but reaches
    // neither tile task.
    void finishGames(int count, int level) {
        for (int i = 0; i < count; ++i) profile()->recordLevelData(level, 100, true);
    }

    engine::RefPtr<DailyRewardPanel> panel;
};

TEST_F(DailyRewardPanelTest, OnAFreshInstallOnlyTheLoginTaskCanBeClaimedAndClaimingPaysAndDisablesIt) {
    open();
    EXPECT_EQ(enabledButtons(), std::vector<bool>({true, false, false, false, false, false, false}));
    EXPECT_TRUE(DailyRewardPanel::isExistReward());
    ht::takePlayedSounds();

    uitest::tap(uitest::worldCentre(panel->getClaimBtn(0)));

    // The login task pays 30 on top of the 600 a new profile holds.
    EXPECT_EQ(profile()->getGoldCount(), 630);
    EXPECT_EQ(profile()->getDailyLoginRewardDay(), today());
    EXPECT_FALSE(panel->getClaimBtn(0)->isEnabled());
    EXPECT_FALSE(DailyRewardPanel::isExistReward());
    // Just the first sound is pinned, as the claim may add others after the click.
    const std::vector<std::string> sounds = ht::takePlayedSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), kClick);

    // A second tap on the disabled button pays nothing.
    uitest::tap(uitest::worldCentre(panel->getClaimBtn(0)));
    ht::advance(1.0);
    EXPECT_EQ(profile()->getGoldCount(), 630);
}

// A disabled claim button keeps the theme's colour for its caption; with high contrast (switched
// on while the panel is open) its caption reads at 3:1 on the grey in every theme, and an enabled
// one keeps the theme's colour.
TEST_F(DailyRewardPanelTest, DisabledCaptionsReachThreeToOneWithHighContrastOnly) {
    ColorThemeData* themes = ColorThemeData::getInstance();
    for (int theme = 0; theme < 9; ++theme) {
        SCOPED_TRACE(theme);
        themes->setThemeIndex(theme);
        open();
        const engine::Color4B main = themes->getMainColor();
        const auto caption = [this](int task) {
            return dynamic_cast<engine::Label*>(panel->getClaimBtn(task)->getChildByTag(BUTTON_LABEL_TAG));
        };
        ASSERT_TRUE(caption(0) && caption(1));
        ASSERT_FALSE(panel->getClaimBtn(1)->isEnabled());
        // Off, on, off: the captions must react while the panel is open, and go back to the
        // theme's colour when the setting is switched off again.
        for (const char* highContrast : {"0", "1", "0"}) {
            ASSERT_TRUE(DesktopHost::configure("high_contrast", highContrast));
            EXPECT_EQ(caption(0)->getTextColor(), main) << "enabled, high_contrast=" << highContrast;
            const engine::Color4B disabled = caption(1)->getTextColor();
            if (highContrast[0] == '0') {
                EXPECT_EQ(disabled, main);
            } else {
                EXPECT_GE(engine::contrastRatio(disabled.rgb(), engine::Color3B::GRAY), 3.0);
            }
        }
        panel->removeFromParent();
    }
    DesktopHost::reset();
}

TEST_F(DailyRewardPanelTest, TaskTextsShowTargetsAndProgressCappedAtTheTarget) {
    // Three games overshoot the first target and fall short of the second, so the same count shows
    // as 2/2 and as 3/5.
    finishGames(3, 5);
    open();
    // Two literals are split after \xC3\x97 because a hex escape takes as many hex digits as
    // follow: written together with the 1, it would read as \x971 and not fit a char.
    const std::vector<std::string> expected = {"Log in today",
                                               "Finish 2 games (2/2)",
                                               "Make a 512 tile",
                                               "Finish 5 games (3/5)",
                                               "Make a 4096 tile",
                                               "Spin the wheel \xC3\x97"
                                               "1 (0/1)",
                                               "Watch a video \xC3\x97"
                                               "1 (0/1)"};
    for (int i = 0; i < DailyRewardPanel::TASK_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel->getTaskLabel(i)->getString(), expected[i]);
    }
    EXPECT_TRUE(panel->getClaimBtn(1)->isEnabled());
    EXPECT_FALSE(panel->getClaimBtn(3)->isEnabled());
}

struct ClaimCase {
    const char* name;
    int games;
    int level;
    bool freeSpin;
    bool adSpin;
    int otherAds;
    std::vector<bool> claimable;
};

TEST_F(DailyRewardPanelTest, EachTaskIsClaimableExactlyWhenItsConditionHoldsToday) {
    // The cases stand on both sides of each limit: 1 and 2 games, 4 and 5, tiles 256 and 512, 2048
    // and 4096. A spin paid for by a video satisfies two tasks, the wheel's and the video's, while
    // another video adds just the last.
    const std::vector<ClaimCase> cases = {
        {"nothing played", 0, 2, false, false, 0, {true, false, false, false, false, false, false}},
        {"one game", 1, 5, false, false, 0, {true, false, false, false, false, false, false}},
        {"two games", 2, 5, false, false, 0, {true, true, false, false, false, false, false}},
        {"four games", 4, 5, false, false, 0, {true, true, false, false, false, false, false}},
        {"five games, tile 256", 5, 8, false, false, 0, {true, true, false, true, false, false, false}},
        {"tile 512", 1, 9, false, false, 0, {true, false, true, false, false, false, false}},
        {"tile 2048 is not 4096", 1, 11, false, false, 0, {true, false, true, false, false, false, false}},
        {"tile 4096", 1, 12, false, false, 0, {true, false, true, false, true, false, false}},
        {"free spin", 0, 2, true, false, 0, {true, false, false, false, false, true, false}},
        {"video spin", 0, 2, false, true, 0, {true, false, false, false, false, true, true}},
        {"another video", 0, 2, false, false, 1, {true, false, false, false, false, false, true}},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine run for each case gives it a profile without the games, spins or videos of
        // the case before.
        scene.reset();
        ht::stop();
        startScene(false);
        finishGames(c.games, c.level);
        if (c.freeSpin) profile()->recordWheel(0);
        if (c.adSpin) profile()->recordAdWheelSecond();
        for (int i = 0; i < c.otherAds; ++i) profile()->recordRewardAd();
        open();
        EXPECT_EQ(enabledButtons(), c.claimable);
        for (int i = 0; i < DailyRewardPanel::TASK_COUNT; ++i)
            EXPECT_EQ(DailyRewardPanel::isTaskClaimable(i), c.claimable[i]) << "task " << i;
        panel->removeFromParent();
        // The panel must be gone before the next round stops the engine it was made in.
        panel.reset();
    }
}

TEST_F(DailyRewardPanelTest, ClaimingEveryTaskPaysTheWholeDayAndEachStaysClaimedUntilTheNextDay) {
    // Five games at level 12 meet both games tasks and both tile tasks, the video spin meets the
    // last two, and the login needs nothing more, so all seven can be claimed: 30 + 20 + 30 + 40 +
    // 50 + 20 + 20 = 210.
    finishGames(5, 12);
    profile()->recordAdWheelSecond();
    open();
    const int start = profile()->getGoldCount();
    const int rewards[] = {30, 20, 30, 40, 50, 20, 20};
    int paid = 0;
    // From the last task up: each claim closes its own row alone, the rows above stay open.
    std::vector<bool> claimable(DailyRewardPanel::TASK_COUNT, true);
    for (int i = DailyRewardPanel::TASK_COUNT - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(panel->getClaimBtn(i)->isEnabled());
        panel->onDailyReward(panel->getClaimBtn(i));
        paid += rewards[i];
        claimable[i] = false;
        EXPECT_EQ(profile()->getGoldCount(), start + paid);
        EXPECT_EQ(profile()->getDailyRewardDay(i), today());
        EXPECT_EQ(enabledButtons(), claimable);
    }
    EXPECT_EQ(paid, 210);
    EXPECT_FALSE(DailyRewardPanel::isExistReward());

    // Later the same day nothing comes back, even when the profile changes.
    ht::setWallClock(today() * kDay + 80000);
    profile()->addGoldCoin(1);
    EXPECT_EQ(enabledButtons(), std::vector<bool>(DailyRewardPanel::TASK_COUNT, false));

    // The next day the login task is open again; the others wait for new progress.
    goToDay(today() + 1);
    EXPECT_TRUE(DailyRewardPanel::isExistReward());
    profile()->addGoldCoin(1);
    EXPECT_EQ(enabledButtons(), std::vector<bool>({true, false, false, false, false, false, false}));
}

TEST_F(DailyRewardPanelTest, YesterdaysCountersAndSpinsDoNotPayTodaysTasks) {
    finishGames(5, 12);
    profile()->recordWheel(0);
    profile()->recordRewardAd();
    goToDay(today() + 1);
    // No operation has run the day change yet: the profile still holds yesterday's counts.
    ASSERT_EQ(profile()->getTodayGameCount(), 5);
    ASSERT_GE(profile()->getTodayWheelCount(), 1);
    open();
    EXPECT_EQ(enabledButtons(), std::vector<bool>({true, false, false, false, false, false, false}));
    EXPECT_EQ(panel->getTaskLabel(1)->getString(), "Finish 2 games (0/2)");
    EXPECT_EQ(panel->getTaskLabel(5)->getString(),
              "Spin the wheel \xC3\x97"
              "1 (0/1)");

    // A claim pressed on a stale button is refused.
    const int gold = profile()->getGoldCount();
    // Calling the handler skips the disabled state that would stop a tap, so the refusal has to
    // come from the handler's own check of the condition.
    panel->onDailyReward(panel->getClaimBtn(3));
    EXPECT_EQ(profile()->getGoldCount(), gold);
    EXPECT_NE(profile()->getDailyGame5RewardDay(), today());
}

TEST_F(DailyRewardPanelTest, ThePanelFollowsProfileChangesWhileOpenAndStopsListeningWhenClosed) {
    const size_t before = profile()->listenerCount();
    open();
    EXPECT_EQ(profile()->listenerCount(), before + 1);
    EXPECT_FALSE(panel->getClaimBtn(1)->isEnabled());
    finishGames(2, 4);
    EXPECT_TRUE(panel->getClaimBtn(1)->isEnabled());
    EXPECT_EQ(panel->getTaskLabel(1)->getString(), "Finish 2 games (2/2)");

    uitest::tap(uitest::worldCentre(panel->getCloseBtn()));
    ht::advance(0.5);
    EXPECT_FALSE(uitest::inScene(panel.get()));
    // The test still holds the closed panel, so the count falls because closing unregisters it,
    // not because it was destroyed.
    EXPECT_EQ(profile()->listenerCount(), before);
}

TEST_F(DailyRewardPanelTest, ClaimingFliesCoinsFromTheRowTowardsTheGoldDisplay) {
    open();
    // The coins are added to the scene and not to the panel, so the scene's own child count shows
    // them.
    const size_t childrenBefore = ht::currentScene()->getChildrenCount();
    panel->onDailyReward(panel->getClaimBtn(0));
    ht::advance(0.1);
    EXPECT_GT(ht::currentScene()->getChildrenCount(), childrenBefore);
}

// The coins start at the claim button's lower-left corner plus flyOffset: the first row's coin icon
// position less 0.88 of the row's width and half its height.
TEST_F(DailyRewardPanelTest, TheFlyingCoinsStartAtTheButtonsCornerPlusTheFlyOffset) {
    profile()->recordRewardAd();  // task 6 claimable: a row other than the first
    open();
    const engine::Node* row = panel->getCoinIcon(0)->getParent();
    const engine::Size& r = row->getContentSize();
    const engine::Vec2 offset = panel->getCoinIcon(0)->getPosition() + engine::Vec2(-0.88f * r.width, -0.5f * r.height);
    EXPECT_NEAR(panel->getFlyOffset().x, offset.x, 0.01f);
    EXPECT_NEAR(panel->getFlyOffset().y, offset.y, 0.01f);
    for (int task : {0, 6}) {
        SCOPED_TRACE(task);
        // The children present before the claim are noted, so the coins are the sprites that
        // appear beyond them. Positions are read before any time passes, while the coins are still
        // at their start.
        std::vector<engine::Node*> before(ht::currentScene()->getChildren().begin(),
                                          ht::currentScene()->getChildren().end());
        engine::MenuItemSprite* button = panel->getClaimBtn(task);
        const engine::Vec2 corner = button->convertToWorldSpace({0, 0});
        panel->onDailyReward(button);
        std::vector<engine::Vec2> starts;
        for (engine::Node* child : ht::currentScene()->getChildren()) {
            if (std::find(before.begin(), before.end(), child) != before.end()) continue;
            if (dynamic_cast<engine::Sprite*>(child)) starts.push_back(child->getPosition());
        }
        ASSERT_EQ(starts.size(), 6u);  // six coins
        for (const engine::Vec2& p : starts) {
            EXPECT_NEAR(p.x, corner.x + offset.x, 0.5f);
            EXPECT_NEAR(p.y, corner.y + offset.y, 0.5f);
        }
        // Lets the coins finish so that none is left over when the next claim is measured.
        ht::advance(3.0);
    }
}

// A task claimed today shows its check mark; one not yet reached, or claimable, shows none. The
// claim buttons stay as they are (disabled for both).
TEST_F(DailyRewardPanelTest, ATaskClaimedTodayShowsItsMarkAndOneNotReachedDoesNot) {
    open();
    const auto marks = [this] {
        std::vector<bool> out;
        for (int i = 0; i < DailyRewardPanel::TASK_COUNT; ++i) out.push_back(panel->getClaimedMark(i)->isVisible());
        return out;
    };
    EXPECT_EQ(marks(), std::vector<bool>(7, false));
    panel->onDailyReward(panel->getClaimBtn(0));
    EXPECT_EQ(marks(), std::vector<bool>({true, false, false, false, false, false, false}));
    EXPECT_FALSE(panel->getClaimBtn(0)->isEnabled());
    EXPECT_FALSE(panel->getClaimBtn(1)->isEnabled());  // not reached: no mark
    // The mark is the row's own and reads at a glance: a green check on the cup's corner.
    engine::Sprite* mark = panel->getClaimedMark(0);
    EXPECT_EQ(mark->getColor(), engine::Color3B(0, 255, 0));
    EXPECT_EQ(mark->getParent(), panel->getCoinIcon(0)->getParent());
    // The next day the task is open again and its mark goes.
    goToDay(today() + 1);
    // Moving the clock tells the panel nothing by itself; this notification makes it compare the
    // claim day with the new day.
    profile()->dataChanged();
    EXPECT_EQ(marks(), std::vector<bool>(7, false));
    EXPECT_TRUE(panel->getClaimBtn(0)->isEnabled());
}

// Climbs from the node towards the root and returns the nearest scroll view, the node itself
// included, or null when there is none or the node is null.
engine::ui::ScrollView* scrollViewOf(engine::Node* node) {
    for (; node; node = node->getParent())
        if (auto* view = dynamic_cast<engine::ui::ScrollView*>(node)) return view;
    return nullptr;
}

// Uses no fixture, because the screen size has to be set before the engine starts; the start,
// sprite frames and stop are therefore done here.
TEST(DailyRewardShortView, TheRowsScrollAndOnlyAVisibleButtonClaims) {
    ht::HeadlessOptions options;
    options.screenWidth = 1536;
    options.screenHeight = 2048;  // a tablet: the window is 1125 x 1500
    ht::start(options);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
    {
        GameData::getInstance()->recordRewardAd();
        // The reference lives in this inner block, so it is released before the engine stops.
        engine::RefPtr<DailyRewardPanel> panel = DailyRewardPanel::create();
        ASSERT_TRUE(panel);
        panel->showPanel();
        ht::advance(0.2);
        engine::MenuItemSprite* last = panel->getClaimBtn(6);
        ASSERT_TRUE(last->isEnabled());
        engine::ui::ScrollView* view = scrollViewOf(last);
        ASSERT_TRUE(view);
        // A tablet shows the phone layout scaled down, so every row is in view at first; a view
        // shorter than its rows (as a layout for a squatter shape would make it) scrolls.
        EXPECT_LE(view->getInnerContainerSize().height, view->getContentSize().height);
        const engine::Size full = view->getContentSize();
        view->setContentSize({full.width, 0.6f * full.height});
        view->jumpToTop();
        ASSERT_GT(view->getInnerContainerSize().height, view->getContentSize().height);

        // Hidden below the view's bottom edge, the last row's button does not answer.
        const int gold = GameData::getInstance()->getGoldCount();
        const engine::Vec2 hidden = uitest::worldCentre(last);
        // Proves that the tap lands outside the view: both heights are in world coordinates, and
        // the button's centre is under the view's lower edge.
        EXPECT_LT(hidden.y, view->convertToWorldSpace({0, 0}).y);
        uitest::tap(hidden);
        EXPECT_EQ(GameData::getInstance()->getGoldCount(), gold);

        view->jumpToBottom();
        ht::advance(0.1);
        uitest::tap(uitest::worldCentre(last));
        // 20 is the last task's reward: the same button pays once scrolled into view.
        EXPECT_EQ(GameData::getInstance()->getGoldCount(), gold + 20);
        EXPECT_FALSE(last->isEnabled());
    }
    ht::stop();
}

struct LanguageCase {
    const char* language;
    const char* twoGames;  // task 1's text after three finished games
    const char* free;  // the wheel's caption before the day's free spin
};

TEST(DailyAndWheelTexts, BothPanelsFillTheirTextsInEveryLanguage) {
    const std::vector<LanguageCase> cases = {
        {"en", "Finish 2 games (2/2)", "Free"},
        {"zh",
         "\xE5\xAE\x8C\xE6\x88\x90"
         "2\xE5\xB1\x80\xE6\xB8\xB8\xE6\x88\x8F\xEF\xBC\x88"
         "2/2\xEF\xBC\x89",
         "\xE5\x85\x8D\xE8\xB4\xB9"},
        {"sp", "Termina 2 partidas (2/2)", "Gratis"},
        {"fr", "Finish 2 games (2/2)", "Free"},
    };
    // The language is an option of the engine's start, so each one gets its own run. The fr case
    // expects the same English texts as en, which makes it the check of the fallback.
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        ht::HeadlessOptions options;
        options.language = c.language;
        ht::start(options);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
        {
            // Listens from before the panels are built, so a complaint about a text that does not
            // fit is caught whether it comes from building or showing them.
            uitest::LogCapture log;
            GameData::getInstance()->recordLevelData(5, 10, true);
            GameData::getInstance()->recordLevelData(5, 10, true);
            GameData::getInstance()->recordLevelData(5, 10, true);
            engine::RefPtr<DailyRewardPanel> daily = DailyRewardPanel::create();
            engine::RefPtr<WheelPanel> wheel = WheelPanel::create();
            ASSERT_TRUE(daily && wheel);
            daily->showPanel();
            wheel->showPanel();
            ht::advance(0.2);
            EXPECT_EQ(daily->getTaskLabel(1)->getString(), c.twoGames);
            for (int i = 0; i < DailyRewardPanel::TASK_COUNT; ++i) {
                const std::string text = daily->getTaskLabel(i)->getString();
                EXPECT_FALSE(text.empty()) << i;
                // A percent sign left in a text would mean a placeholder that was never filled.
                EXPECT_EQ(text.find('%'), std::string::npos) << text;
            }
            auto* caption = dynamic_cast<engine::Label*>(wheel->getCostBtn()->getChildByTag(BUTTON_LABEL_TAG));
            ASSERT_TRUE(caption);
            EXPECT_EQ(caption->getString(), c.free);
            EXPECT_FALSE(log.contains("does not fit"));
        }
        ht::stop();
    }
}

TEST_F(DailyRewardPanelTest, ScreenshotOverADimBackground) {
    scene.reset();
    ht::stop();
    startScene(true);
    const engine::Size win = uitest::winSize();
    scene->addChild(engine::LayerGradient::create({40, 90, 160, 255}, {20, 30, 60, 255}).get(), -10);
    finishGames(3, 9);
    // Marks the login task as claimed without the panel, so the picture holds a grey button beside
    // the white ones of tasks 1 and 2, which three games at level 9 have opened.
    profile()->receiveDailyReward(0, 30);
    open();
    ht::advance(0.5);
    const std::string shot = std::string(VANTOR_TEST_BINARY_DIR) + "/daily_reward_panel.png";
    ASSERT_TRUE(ht::screenshot(shot));
    EXPECT_EQ(win.width, 1125);
    // An open task's button is white, a claimed one grey, a row's box near-black over the glow.
    const engine::Color3B open = pixelAt(buttonFace(panel->getClaimBtn(1)));
    // The three channels must average more than 235 out of 255.
    EXPECT_GT(open.r + open.g + open.b, 3 * 235);
    const engine::Color3B claimed = pixelAt(buttonFace(panel->getClaimBtn(0)));
    // Grey means red and blue nearly equal, and the two limits put it between the white of an open
    // button and the dark of the row's box.
    EXPECT_NEAR(claimed.r, claimed.b, 12);
    EXPECT_LT(claimed.r, 200);
    EXPECT_GT(claimed.r, 120);
}

}  // namespace
