/*
 * Plays the goal reward through from a newly reached tile level to the gold paid out and the
 * panel's departure. LevelData holds the best and the last rewarded level, which decide whether a
 * reward is due; GameData holds the gold, and KtAdManager carries the outcome of a video that
 * doubles it. A static showing flag links the panels, letting a new one open only once the
 * previous one has begun to close. Time passes only when a test advances it, so many checks sit
 * just before or just after a known moment. Tests that pay the same level again must reset the
 * level record first.
 */
#include "game/BlockRewardPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "board/ColorBlock.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "host/DesktopHost.h"
#include "host/KtAdManager.h"
#include "kit/KtTextManager.h"
#include "tests/game/menu/MenuPanelTestSupport.h"
#include "tests/game/ui/UiTestSupport.h"
#include "ui/CurrencyNode.h"
#include "widgets/MessageToast.h"

namespace ht = engine::testing;

namespace {

const char* const kClick = "sounds/effect_button.wav";
const char* const kFireworks = "sounds/effect_confetti.wav";
const char* const kCoinsOut = "sounds/bonus.mp3";

GameData* profile() { return GameData::getInstance(); }
LevelData* record() { return LevelData::getInstance(); }
KtAdManager* ads() { return KtAdManager::getInstance(); }

int count(const std::vector<std::string>& sounds, const std::string& name) {
    int n = 0;
    for (const std::string& s : sounds) n += s == name ? 1 : 0;
    return n;
}

// Resets the simulated device on both sides of a test, so that settings such as a notch, power
// saving or a prepared video answer do not leak into the next one.
class BlockRewardPanelTest : public uitest::PanelTest {
protected:
    void SetUp() override {
        uitest::PanelTest::SetUp();
        DesktopHost::reset();
    }
    void TearDown() override {
        DesktopHost::reset();
        uitest::PanelTest::TearDown();
    }

    // The game's best tile reaches `level`; the goal check of an idle moment runs.
    BlockRewardPanel* reach(int level) {
        // Writes the best level into the record first, because showIfDue takes no level and reads
        // it from there. The result is null when nothing is due or another panel is showing, and
        // several tests rely on that null.
        record()->setMaxBlockLevel(level);
        if (!BlockRewardPanel::showIfDue()) return nullptr;
        std::vector<BlockRewardPanel*> open = menutest::openPanels<BlockRewardPanel>();
        // While an old panel is still shrinking two can be found, and the new one is taken to be
        // the last.
        return open.empty() ? nullptr : open.back();
    }
    // The panel's opening animation over.
    BlockRewardPanel* open(int level) {
        BlockRewardPanel* panel = reach(level);
        // Time advances even if no panel opened, so the caller has to check the result for null.
        ht::advance(0.2);
        return panel;
    }
    static void press(engine::Node* button) { uitest::tap(uitest::worldCentre(button)); }
    // The sun burst: the last sprite on the panel's background.
    static engine::Sprite* sunOf(BlockRewardPanel* panel) {
        // Each sprite found overwrites the one before, which leaves the last direct child, or null
        // if the background has no sprite.
        engine::Sprite* sun = nullptr;
        for (engine::Node* child : panel->getBgNode()->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child)) sun = s;
        return sun;
    }
    // The host answers one second after the video is asked for, so tests advance 1.1 s to be just
    // past it. This must be called before the double button is pressed.
    static void useVideo(const char* result) {
        DesktopHost::configure("reward_ready", "1");
        DesktopHost::configure("reward_result", result);
        DesktopHost::configure("reward_delay", "1");
    }
    // Flying coins: sprites straight on the scene.
    static int coinsInFlight() {
        int n = 0;
        // Looks at direct children of the scene only, so sprites inside the panel are not counted
        // as coins.
        for (engine::Node* child : ht::currentScene()->getChildren()) n += dynamic_cast<engine::Sprite*>(child) ? 1 : 0;
        return n;
    }
};

// ---- amounts and when a reward is due ----

TEST(BlockRewardGold, FiftyAPerLevelFromTenUpToTheCap) {
    // The amounts follow 50 * (level - 9), held between 0 and 2000: level 20 gives 11 * 50 = 550,
    // level 48 gives 1950, and level 49 is the first to reach the cap. The two extreme levels
    // would overflow an int if the sum were done before the level is bounded.
    const struct {
        int level, gold;
    } cases[] = {{10, 50},   {11, 100}, {12, 150}, {20, 550},       {48, 1950},  {49, 2000}, {50, 2000},
                 {60, 2000}, {9, 0},    {2, 0},    {INT_MAX, 2000}, {INT_MIN, 0}};  // levels from an edited store
    for (const auto& c : cases) EXPECT_EQ(BlockRewardPanel::rewardGoldOfLevel(c.level), c.gold) << "level " << c.level;
}

TEST_F(BlockRewardPanelTest, DueFromTenAboveTheLastRewardedLevel) {
    // Two conditions must hold together: the level is at least 10 and it is above the last
    // rewarded one. So 9 after 2 fails the first, and 11 after 12 fails the second.
    const struct {
        int level, lastRewarded;
        bool due;
    } cases[] = {{9, 2, false},  {10, 2, true},   {10, 9, true},   {10, 10, false}, {11, 10, true},
                 {12, 10, true}, {12, 12, false}, {11, 12, false}, {50, 49, true}};
    for (const auto& c : cases) {
        record()->resetLevelData();
        record()->recordRewardLevel(c.lastRewarded);
        EXPECT_EQ(BlockRewardPanel::isNeedRewardNum(c.level), c.due)
            << "level " << c.level << " after " << c.lastRewarded;
    }
}

TEST_F(BlockRewardPanelTest, ANewGameFirstPaysForTen) {
    record()->resetLevelData();
    // A fresh record starts at 2, so 9 is already above it; only the lower limit of 10 keeps the
    // next check from opening a panel.
    EXPECT_EQ(record()->getLastRewardLevel(), 2);
    EXPECT_FALSE(reach(9));
    EXPECT_TRUE(menutest::openPanels<BlockRewardPanel>().empty());
    EXPECT_TRUE(reach(10));
}

// ---- opening ----

TEST_F(BlockRewardPanelTest, OpensWithFireworksTheTileAndItsGold) {
    // Drops sounds from before, so that the count below covers the opening alone.
    ht::takePlayedSounds();
    // Uses reach and not open, so the fireworks and the tile are checked at the very moment of
    // opening, with no time passed.
    BlockRewardPanel* panel = reach(10);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(count(ht::takePlayedSounds(), kFireworks), 1);
    int emitters = 0;
    for (engine::Node* child : ht::currentScene()->getChildren())
        emitters += dynamic_cast<engine::ParticleSystem*>(child) ? 1 : 0;
    EXPECT_EQ(emitters, 2);  // one from each side
    EXPECT_TRUE(BlockRewardPanel::getIsRewardShowing());
    EXPECT_EQ(panel->getRewardLevel(), 10);
    EXPECT_EQ(panel->getRewardGold(), 50);
    EXPECT_EQ(panel->getBgType(), PANEL_BG_PLAIN);
    EXPECT_EQ(panel->getCloseBtn(), nullptr);

    std::vector<ColorBlock*> tiles = menutest::findAll<ColorBlock>(panel);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0]->getBlockLevel(), 10);
    std::vector<CurrencyNode*> gold = menutest::findAll<CurrencyNode>(panel);
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0]->getCurrentNum(), 50);
    KtTextManager* texts = KtTextManager::getInstance();
    EXPECT_TRUE(menutest::sceneShowsText(texts->getStringByName("str_goal_attainment")));
    EXPECT_TRUE(menutest::sceneShowsText(texts->getStringByName("str_reward")));
    EXPECT_TRUE(menutest::sceneShowsText(texts->getStringByName("str_receive")));
    EXPECT_TRUE(menutest::sceneShowsText("X 2"));
    EXPECT_TRUE(panel->getDoubleBtn()->isEnabled());
    EXPECT_TRUE(panel->getReceiveBtn()->isEnabled());

    // While it is up no second panel opens, even for a higher tile.
    EXPECT_EQ(reach(11), nullptr);
    EXPECT_EQ(menutest::openPanels<BlockRewardPanel>().size(), 1u);
}

TEST_F(BlockRewardPanelTest, AJumpPastALevelOpensOnePanelForTheHighest) {
    // With 10 already paid, a jump to 12 makes both 11 and 12 due. One panel pays for 12 alone, 3
    // * 50 = 150, and recording 12 also settles 11.
    record()->recordRewardLevel(10);
    BlockRewardPanel* panel = reach(12);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getRewardLevel(), 12);
    EXPECT_EQ(panel->getRewardGold(), 150);
    press(panel->getReceiveBtn());
    ht::advance(3);
    EXPECT_EQ(profile()->getGoldCount(), 600 + 150);
    EXPECT_FALSE(BlockRewardPanel::isNeedRewardNum(11));
}

TEST_F(BlockRewardPanelTest, SunBurstTurnsOnceEveryThreeSeconds) {
    BlockRewardPanel* panel = open(10);
    ASSERT_NE(panel, nullptr);
    engine::Sprite* sun = sunOf(panel);
    ASSERT_NE(sun, nullptr);
    const float before = sun->getRotation();
    ht::advance(0.75);
    // One turn in 3 s is 120 degrees a second, so 0.75 s gives 90. The tolerance of one degree
    // leaves room for frame steps.
    EXPECT_NEAR(sun->getRotation() - before, 90.0f, 1.0f);
}

// The device's battery saver rests the sun where it stands; it turns on from there when saving ends.
TEST_F(BlockRewardPanelTest, SunBurstStandsWhileTheDeviceSavesPower) {
    BlockRewardPanel* panel = open(10);
    ASSERT_NE(panel, nullptr);
    engine::Sprite* sun = sunOf(panel);
    ASSERT_NE(sun, nullptr);
    ASSERT_TRUE(DesktopHost::configure("power_save", "1"));
    // Two seconds of normal turning would add 240 degrees, so an exact match proves that the sun
    // stood still. The last check measures from this same angle, which shows that the time spent
    // resting is not caught up afterwards.
    const float resting = sun->getRotation();
    ht::advance(2);
    EXPECT_EQ(sun->getRotation(), resting);
    ASSERT_TRUE(DesktopHost::configure("power_save", "0"));
    ht::advance(0.75);
    EXPECT_NEAR(sun->getRotation() - resting, 90.0f, 1.0f);
}

// ---- taking the reward ----

TEST_F(BlockRewardPanelTest, ReceivePaysRecordsSendsCoinsAndClosesTwoSecondsLater) {
    BlockRewardPanel* panel = open(10);
    ASSERT_NE(panel, nullptr);
    // Once closed, the panel leaves the scene, and this reference keeps the pointer valid for the
    // checks that follow.
    engine::RefPtr<BlockRewardPanel> keep(panel);
    ht::takePlayedSounds();
    press(panel->getReceiveBtn());
    const std::vector<std::string> sounds = ht::takePlayedSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), kClick);
    EXPECT_EQ(count(sounds, kCoinsOut), 1);
    EXPECT_EQ(coinsInFlight(), 6);
    // The gold and the level are recorded at the press, while the coins are still in the air, so
    // the payment does not depend on their arrival.
    EXPECT_EQ(profile()->getGoldCount(), 650);
    EXPECT_EQ(record()->getLastRewardLevel(), 10);
    EXPECT_FALSE(panel->getReceiveBtn()->isEnabled());
    EXPECT_TRUE(panel->getDoubleBtn()->isEnabled());

    // Measured from the press, the checks fall at 1.9, 2.05 and 2.25 s, around the start of the
    // close at 2.0 and its end at 2.15.
    ht::advance(1.9);
    EXPECT_TRUE(uitest::inScene(panel));
    EXPECT_TRUE(BlockRewardPanel::getIsRewardShowing());
    ht::advance(0.15);  // the close begins at 2.0 s
    EXPECT_TRUE(panel->isClosing());
    EXPECT_FALSE(BlockRewardPanel::getIsRewardShowing());
    ht::advance(0.2);  // and the 0.15 s shrink is over
    EXPECT_FALSE(uitest::inScene(panel));
    EXPECT_EQ(profile()->getGoldCount(), 650);
    EXPECT_FALSE(BlockRewardPanel::isNeedRewardNum(10));
    EXPECT_TRUE(BlockRewardPanel::isNeedRewardNum(11));
}

// The coins jump from the reward to the game screen's gold display, lower on a notched screen.
TEST_F(BlockRewardPanelTest, CoinsFlyToTheGoldDisplay) {
    for (const char* notch : {"0", "1"}) {
        SCOPED_TRACE(notch);
        DesktopHost::configure("notch", notch);
        // The first pass pays for level 10, so without a reset it would no longer be due in the
        // second.
        record()->resetLevelData();
        BlockRewardPanel* panel = open(10);
        ASSERT_NE(panel, nullptr);
        const engine::Size win = uitest::winSize();
        const engine::Vec2 from(0.5f * win.width, 0.35f * win.height);
        // The distance from the top edge is a share of the width, 0.056 of it, while the notch
        // shift below is a share of the height. For a window of 640 by 1000 the target is y
        // 964.16, or 934.16 with a notch.
        engine::Vec2 to(0.035f * win.width, win.height - 0.7f * 0.08f * win.width);
        if (notch[0] == '1') to.y -= 0.03f * win.height;
        const float arc = 0.3f * (to - from).length();
        press(panel->getReceiveBtn());
        ht::advance(0.3);
        int moving = 0;
        for (engine::Node* child : ht::currentScene()->getChildren()) {
            if (!dynamic_cast<engine::Sprite*>(child)) continue;
            const engine::Vec2 p = child->getPosition();
            if (p.distance(from) < 1.0f) continue;  // still waiting its turn
            ++moving;
            // Where a jump along this path stands when it has come this far across.
            const float f = (p.x - from.x) / (to.x - from.x);
            // A straight line plus a parabola that is zero at both ends and reaches the full arc
            // halfway, as 4 * 0.5 * 0.5 = 1. Taking f from the coin's own x makes the check
            // independent of when that coin set off.
            EXPECT_NEAR(p.y, from.y + (to.y - from.y) * f + arc * 4 * f * (1 - f), 1.0f) << "at " << f;
        }
        // Without this the test would pass even if no coin had left its start, since the loop
        // would have compared nothing.
        EXPECT_GT(moving, 0);
        // Lets the panel close before the next pass, where a panel still showing would make open
        // return null.
        ht::advance(3);
        DesktopHost::reset();
    }
}

TEST_F(BlockRewardPanelTest, BackAndTouchesOutsideTheButtonsDoNotCloseIt) {
    BlockRewardPanel* panel = open(10);
    ASSERT_NE(panel, nullptr);
    ht::keyBack();
    uitest::tap({0.5f * uitest::winSize().width, 0.95f * uitest::winSize().height});
    // Far longer than the two seconds that a paid panel takes to start closing, so a delayed close
    // would be noticed too.
    ht::advance(5);
    EXPECT_TRUE(uitest::inScene(panel));
    EXPECT_FALSE(panel->isClosing());
    EXPECT_EQ(profile()->getGoldCount(), 600);
}

// ---- the video ----

TEST_F(BlockRewardPanelTest, VideoOutcomes) {
    // Success pays the doubled amount and closes the panel. A refusal and a missing answer both
    // pay nothing, show a toast and give the double button back, so the player can try again or
    // take the plain reward.
    const struct {
        const char* result;
        int gold;
        bool doubleEnabled, toast, closes;
        double answerAfter;  // the video takes 1 s; an unanswered one ends with the game's wait
    } cases[] = {
        {"1", 100, false, false, true, 1.1},
        {"-1", 0, true, true, false, 1.1},
        {"none", 0, true, true, false, KtAdManager::kRewardWaitSeconds + 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Read anew for each case because the profile is not reset between them, and earlier cases
        // leave their gold behind.
        const int gold = profile()->getGoldCount();
        record()->resetLevelData();
        useVideo(c.result);
        BlockRewardPanel* panel = open(10);
        ASSERT_NE(panel, nullptr);
        engine::RefPtr<BlockRewardPanel> keep(panel);
        // Clears the calls made while opening, so showRewardAd can only come from the press.
        DesktopHost::takeCalls();
        press(panel->getDoubleBtn());
        EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_GOAL);
        std::vector<std::string> calls = DesktopHost::takeCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "showRewardAd"), calls.end());
        // Disabled while the answer is pending, so a second press cannot ask for another video.
        EXPECT_FALSE(panel->getDoubleBtn()->isEnabled());
        EXPECT_EQ(profile()->getGoldCount(), gold);

        ht::advance(c.answerAfter);
        EXPECT_EQ(profile()->getGoldCount(), gold + c.gold);
        EXPECT_EQ(panel->getDoubleBtn()->isEnabled(), c.doubleEnabled);
        EXPECT_TRUE(panel->getReceiveBtn()->isEnabled());
        EXPECT_EQ(!menutest::findAll<MessageToast>().empty(), c.toast);
        EXPECT_EQ(ads()->getRewardResult(), 0);  // consumed
        EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_NONE);
        // A success arrives at about 1 s and the close ends 2.15 s later, which is before the 3.4
        // s reached here. The other cases must still be on screen.
        ht::advance(2.3);
        EXPECT_EQ(uitest::inScene(panel), !c.closes);
        if (uitest::inScene(panel)) {
            press(panel->getReceiveBtn());  // the plain reward stays
            EXPECT_EQ(profile()->getGoldCount(), gold + 50);
        }
        // Gives the panel closed by the plain reward time to leave, so that the next case can open
        // its own.
        ht::advance(5);
        EXPECT_TRUE(menutest::openPanels<BlockRewardPanel>().empty());
    }
}

TEST_F(BlockRewardPanelTest, OnlyTheGoalRewardsTagActs) {
    BlockRewardPanel* panel = open(10);
    ASSERT_NE(panel, nullptr);
    // The panel listens to the same ad manager as other rewards, so it must leave a success with a
    // foreign tag untouched: no gold, and both result and tag still in place.
    ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
    ads()->rewardHandle(true);
    EXPECT_EQ(profile()->getGoldCount(), 600);
    EXPECT_EQ(ads()->getRewardResult(), 1);  // left for its owner
    EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_WHEEL);
    // Finishes the wheel's outcome by hand, in place of its owner, before the goal's own tag is
    // tried.
    ads()->rewardRecieved();

    ads()->setRewardTag(KT_REWARD_TAG_GOAL);
    ads()->rewardHandle(true);
    EXPECT_EQ(profile()->getGoldCount(), 700);
    EXPECT_EQ(ads()->getRewardResult(), 0);
}

TEST_F(BlockRewardPanelTest, AnOutcomeArrivingAfterThePanelLeftPaysTheNextOneDoubled) {
    ads()->setRewardTag(KT_REWARD_TAG_GOAL);
    ads()->rewardHandle(true);
    EXPECT_EQ(ads()->getRewardResult(), 1);  // nobody listens
    BlockRewardPanel* panel = reach(11);
    ASSERT_NE(panel, nullptr);
    // The waiting success is taken up during opening, with no button pressed and no time passed.
    // Level 11 is worth 100, so 200 is paid at once.
    EXPECT_EQ(profile()->getGoldCount(), 600 + 200);
    EXPECT_EQ(ads()->getRewardResult(), 0);
    ht::advance(2.4);
    EXPECT_TRUE(menutest::openPanels<BlockRewardPanel>().empty());
}

// none
TEST_F(BlockRewardPanelTest, ReceiveThenVideoPaysNoMoreThanDouble) {
    useVideo("1");
    BlockRewardPanel* panel = open(12);
    ASSERT_NE(panel, nullptr);
    // Pays the plain 150 and starts the two seconds to closing. The video answers after one
    // second, while the panel is still there, and may then add only the missing 150: 600, 750,
    // 900.
    press(panel->getReceiveBtn());
    EXPECT_EQ(profile()->getGoldCount(), 750);
    EXPECT_TRUE(panel->getDoubleBtn()->isEnabled());  // stays until the panel closes
    press(panel->getDoubleBtn());
    ht::advance(1.1);
    EXPECT_EQ(profile()->getGoldCount(), 900);  // the other half
    // A second success (say, a host that reports twice) pays nothing more.
    ads()->setRewardTag(KT_REWARD_TAG_GOAL);
    ads()->rewardHandle(true);
    EXPECT_EQ(profile()->getGoldCount(), 900);
    // This is 2.6 s after the first payment. The panel is gone by now only if closing still counts
    // from Receive; counted from the video's answer it would last until about 3.15 s.
    ht::advance(1.5);
    EXPECT_TRUE(menutest::openPanels<BlockRewardPanel>().empty());
}

// ---- one panel at a time ----

TEST_F(BlockRewardPanelTest, ANewGoalWaitsUntilTheClosingPanelHasClearedTheFlag) {
    BlockRewardPanel* first = open(10);
    ASSERT_NE(first, nullptr);
    engine::RefPtr<BlockRewardPanel> keep(first);
    press(first->getReceiveBtn());
    record()->setMaxBlockLevel(11);
    ht::advance(1.9);
    // At 1.9 s the first panel still holds the flag, so level 11 has to wait although it is above
    // the paid 10.
    EXPECT_EQ(reach(11), nullptr);
    ht::advance(0.15);  // the first begins to close
    ASSERT_TRUE(first->isClosing());
    BlockRewardPanel* second = reach(11);
    ASSERT_NE(second, nullptr);
    // The first panel leaves the scene while the second is up, and its removal must not clear the
    // flag that now belongs to the second.
    ht::advance(0.3);  // the first has left; the second is still the one showing
    EXPECT_FALSE(uitest::inScene(first));
    EXPECT_TRUE(BlockRewardPanel::getIsRewardShowing());
    // Level 12 is above the last paid level, yet nothing counts as due while a panel is showing.
    EXPECT_FALSE(BlockRewardPanel::isNeedRewardNum(12));
}

TEST_F(BlockRewardPanelTest, APanelTakenAwayWithItsSceneDoesNotBlockLaterGoals) {
    ASSERT_NE(open(10), nullptr);
    // Replacing the scene removes the panel without its normal close. The flag must still be
    // cleared, or no later goal could open a panel, and the level stays due because nothing was
    // paid. The listener must go too, so that no ad outcome is sent to a panel that has left.
    scene = engine::Scene::create();
    ht::runScene(scene.get());
    EXPECT_FALSE(BlockRewardPanel::getIsRewardShowing());
    EXPECT_TRUE(BlockRewardPanel::isNeedRewardNum(10));
    EXPECT_EQ(ads()->listenerCount(), 0u);
}

TEST_F(BlockRewardPanelTest, WithoutItsPicturesTheRewardStaysDueAndIsLoggedOnce) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    uitest::LogCapture log;
    record()->setMaxBlockLevel(10);
    // Repeats the idle check as successive frames would. A failed attempt must leave the flag
    // clear and the level unrecorded, otherwise the reward would be lost without being paid.
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(BlockRewardPanel::showIfDue());
    EXPECT_TRUE(log.contains("no goal reward panel for level 10"));
    EXPECT_TRUE(menutest::openPanels<BlockRewardPanel>().empty());
    EXPECT_FALSE(BlockRewardPanel::getIsRewardShowing());
    EXPECT_TRUE(BlockRewardPanel::isNeedRewardNum(10));
    EXPECT_EQ(profile()->getGoldCount(), 600);
}

TEST_F(BlockRewardPanelTest, Screenshot) {
    // The fixture's scene is released and the engine stopped before a new start, so nothing from
    // the first run is carried into the picture.
    scene.reset();
    ht::stop();
    startScene(true);
    // The negative order puts the gradient behind everything else in the scene.
    scene->addChild(engine::LayerGradient::create({40, 90, 160, 255}, {20, 30, 60, 255}).get(), -10);
    BlockRewardPanel* panel = open(13);
    ASSERT_NE(panel, nullptr);
    ht::advance(1.0);
    const std::string shot = std::string(VANTOR_TEST_BINARY_DIR) + "/block_reward_panel.png";
    ASSERT_TRUE(ht::screenshot(shot));
}

}  // namespace
