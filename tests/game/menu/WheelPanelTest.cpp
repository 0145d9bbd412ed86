/*
 * Tests the wheel panel through its buttons and callbacks on a simulated clock, checking gold,
 * sounds, labels and host calls. A spin is charged and its sector fixed when it starts, while the
 * prize is paid when the wheel stops or, earlier, when the panel closes or the app goes to the
 * background. Video spins come from the reward tag and result held by the ad manager, which the
 * panel consumes when it accepts an answer. The profile, ad manager and random generator are
 * shared state, so the fixture resets the host and seeds the generator before each of its tests.
 */
#include "engine/base/Random.h"
#include "menu/WheelPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerGradient.h"
#include "host/DesktopHost.h"
#include "host/KtAdManager.h"
#include "kit/KtTools.h"
#include "tests/game/menu/MenuPanelTestSupport.h"
#include "tests/game/ui/UiTestSupport.h"
#include "widgets/KtButtonUtils.h"

namespace ht = engine::testing;

namespace {

// Seconds in a day, to turn the day number from today() into a wall clock time.
constexpr double kDay = 86400.0;
const char* const kClick = "sounds/effect_button.wav";
const char* const kCoins = "sounds/effect_coins.wav";
const char* const kSpin = "sounds/effect_spin.mp3";

GameData* profile() { return GameData::getInstance(); }
KtAdManager* ads() { return KtAdManager::getInstance(); }

// Whether some label in the tree below `node` shows exactly `text`.
bool showsText(const engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<const engine::Label*>(node))
        if (label->getString() == text) return true;
    for (const engine::Node* child : node->getChildren())
        if (showsText(child, text)) return true;
    return false;
}

// A button without a caption gives a marker text instead of a crash, so the comparison fails with
// a readable message.
std::string caption(engine::Node* button) {
    auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(BUTTON_LABEL_TAG));
    return label ? label->getString() : "<no caption>";
}

// The wheel's resting angle folded into [0, 360).
float restingAngle(const WheelPanel* panel) {
    // fmod keeps the sign of its first argument, so one fold may leave a negative angle. For
    // example -765 folds to -45, adding 360 gives 315, and the second fold brings sums of 360 or
    // more back into range.
    return std::fmod(std::fmod(panel->getWheelSprite()->getRotation(), 360.0f) + 360.0f, 360.0f);
}

using menutest::buttonFace;
using menutest::pixelAt;

class WheelPanelTest : public uitest::PanelTest {
protected:
    void SetUp() override {
        // The base set-up runs first and the clean-up below mirrors it. The fixed seed makes each
        // test draw the same sectors on every run.
        uitest::PanelTest::SetUp();
        DesktopHost::reset();
        engine::seedRandom(7);
    }
    void TearDown() override {
        // The fixture's reference goes before the base class tears down what the panel was shown
        // in.
        panel.reset();
        DesktopHost::reset();
        uitest::PanelTest::TearDown();
    }
    int today() const { return KtTools::ktDaysFrom1970(); }

    // Creates and shows a panel and keeps it in the fixture. Opening again replaces the reference
    // but does not take the earlier panel out of the scene, so tests that open twice remove or
    // close the first one before.
    WheelPanel* open() {
        panel = WheelPanel::create();
        EXPECT_TRUE(panel);
        if (!panel) return nullptr;
        panel->showPanel();
        ht::advance(0.2);  // past the opening animation
        return panel.get();
    }
    void tapCost() { uitest::tap(uitest::worldCentre(panel->getCostBtn())); }
    void tapAd() { uitest::tap(uitest::worldCentre(panel->getAdBtn())); }
    // Frames until the wheel stops; false when it is still turning after `limit` seconds.
    bool runUntilStopped(double limit = 20) {
        // Time moves in half-second steps, so the clock may be up to half a second past the actual
        // stop on return. A wheel that is not turning returns true at once, without advancing a
        // frame.
        for (double t = 0; t < limit && panel->getIsRotating(); t += 0.5) ht::advance(0.5);
        return !panel->getIsRotating();
    }
    // Marks the day's free spin as used without turning a wheel, so the next tap on the cost
    // button is charged 80 gold.
    void useFreeSpin() { profile()->recordWheel(0); }
    // Spends the whole balance before adding, so the result is exactly `gold` whatever the profile
    // held.
    void setGold(int gold) {
        profile()->spendGoldCoin(profile()->getGoldCount());
        profile()->addGoldCoin(gold);
    }

    // Holding a reference keeps the panel's getters usable after it has left the scene, which the
    // closing tests rely on.
    engine::RefPtr<WheelPanel> panel;
};

// The prizes follow 10 + 50 x (k mod 4): sector 6 gives 10 + 50 x 2 = 110, the same as sector 2.
TEST(WheelPrizes, SectorsPayTenSixtyHundredTenAndHundredSixtyTwice) {
    const int expected[] = {10, 60, 110, 160, 10, 60, 110, 160};
    for (int k = 0; k < WheelPanel::SECTOR_COUNT; ++k) EXPECT_EQ(WheelPanel::prizeOfSector(k), expected[k]) << k;
}

TEST_F(WheelPanelTest, TheDaysFreeSpinCostsNothingAndThenThePriceIsEightyGold) {
    EXPECT_TRUE(WheelPanel::isExitFreeWheel());
    open();
    EXPECT_EQ(panel->getSpinCost(), 0);
    EXPECT_EQ(caption(panel->getCostBtn()), "Free");
    // Discards the sounds played so far, so the list checked after the tap holds only what the tap
    // caused.
    ht::takePlayedSounds();

    tapCost();
    EXPECT_TRUE(panel->getIsRotating());
    // 600 is the balance the test profile starts with; a free spin leaves it untouched, and the
    // prize is not in it yet.
    EXPECT_EQ(profile()->getGoldCount(), 600);
    EXPECT_EQ(profile()->getLastFreeWheelDay(), today());
    EXPECT_FALSE(WheelPanel::isExitFreeWheel());
    // The price changes as soon as the free spin starts, not when the wheel stops.
    EXPECT_EQ(panel->getSpinCost(), 80);
    // The match is exact, so the two trailing spaces are part of the expected caption.
    EXPECT_EQ(caption(panel->getCostBtn()), "$ 80  ");
    EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>({kClick, kCoins, kSpin}));

    ASSERT_TRUE(runUntilStopped());
    const int prize = WheelPanel::prizeOfSector(panel->getResultSector());
    EXPECT_EQ(profile()->getGoldCount(), 600 + prize);
    EXPECT_EQ(panel->getInfoLabel()->getString(), "You got " + std::to_string(prize) + " gold!");

    // Even the smallest prize leaves 610 gold, so this paid spin can always start. Its price is
    // taken at once and the old prize message is cleared.
    tapCost();
    EXPECT_TRUE(panel->getIsRotating());
    EXPECT_EQ(profile()->getGoldCount(), 600 + prize - 80);
    EXPECT_EQ(panel->getInfoLabel()->getString(), "");
}

TEST_F(WheelPanelTest, ASecondTapWhileTheWheelTurnsTakesNoGoldAndStartsNothing) {
    useFreeSpin();
    open();
    tapCost();
    ASSERT_TRUE(panel->getIsRotating());
    // Taken after the first tap was charged, so any later difference would come from the second
    // tap.
    const int gold = profile()->getGoldCount();
    const float target = panel->getTargetAngle();
    const int spins = profile()->getTodayWheelCount();
    ht::advance(0.5);
    // Empties the record of host calls, so the check at the end sees only what the two taps below
    // asked for.
    DesktopHost::takeCalls();
    tapCost();
    tapAd();
    EXPECT_EQ(profile()->getGoldCount(), gold);
    EXPECT_EQ(panel->getTargetAngle(), target);
    EXPECT_EQ(profile()->getTodayWheelCount(), spins);
    EXPECT_EQ(ads()->getRewardTag(), 0);
    EXPECT_TRUE(DesktopHost::takeCalls().empty());
}

// 79 gold only toasts the lack of gold; 80 spins and leaves nothing.
TEST_F(WheelPanelTest, EightyGoldSpinsAndSeventyNineOnlyToastsTheLackOfGold) {
    useFreeSpin();
    for (int gold : {79, 80}) {
        SCOPED_TRACE(gold);
        setGold(gold);
        open();
        tapCost();
        EXPECT_EQ(panel->getIsRotating(), gold == 80);
        // With 80 gold the balance reads 0 here because the prize is paid only when the wheel
        // stops.
        EXPECT_EQ(profile()->getGoldCount(), gold == 80 ? 0 : 79);
        EXPECT_EQ(showsText(ht::currentScene(), "Not enough gold"), gold == 79);
        // Passes at once for 79 gold, where nothing turns; for 80 it lets the spin finish before
        // the panel is removed.
        ASSERT_TRUE(runUntilStopped());
        panel->removeFromParent();
        // The text search covers the whole scene, so a toast left from the 79 pass would make the
        // 80 pass fail.
        ht::advance(4.5);  // the toast goes
    }
}

TEST_F(WheelPanelTest, TheWheelStopsWithTheDrawnSectorUnderTheNeedle) {
    useFreeSpin();
    // Twelve spins cost 960 gold, so the balance cannot run out even without the prizes.
    setGold(100000);
    open();
    for (int spin = 0; spin < 12; ++spin) {
        SCOPED_TRACE(spin);
        tapCost();
        ASSERT_TRUE(panel->getIsRotating());
        const int sector = panel->getResultSector();
        // Read after the price was taken, so the later difference is the prize alone.
        const int gold = profile()->getGoldCount();
        ASSERT_TRUE(runUntilStopped());
        // The sector's centre sits 45 k degrees clockwise from the top; turning the wheel by -45 k
        // brings it up, give or take the 10 degrees of jitter.
        const float lead = std::fmod(restingAngle(panel.get()) + 45.0f * sector + 10.0f, 360.0f);
        // The added 10 shifts the jitter from -10..10 to 0..20, so the check never straddles the
        // 360 wrap. For sector 3 with a jitter of 4 the wheel rests at 229, and 229 + 135 + 10 =
        // 374 folds to 14.
        EXPECT_GE(lead, 0.0f);
        EXPECT_LT(lead, 20.0f);
        EXPECT_EQ(profile()->getGoldCount(), gold + WheelPanel::prizeOfSector(sector));
    }
}

// The draw itself, pinned: for seed 7 glibc's rand() gives r = 1,045,618,677, 1,863,967,299, ...;
// each makes the sector trunc(r / 2^31 x 1000) mod 8 (486 mod 8 = 6, 867 mod 8 = 3, ...).
TEST(WheelDraw, ASeededRunDrawsTheSameSectorsAsGlibcsRand) {
    engine::seedRandom(7);
    std::vector<int> drawn;
    // The order is pinned too: each draw uses one random number, so an extra random call inside
    // drawSector() would shift the rest of the list.
    for (int i = 0; i < 12; ++i) drawn.push_back(WheelPanel::drawSector());
    EXPECT_EQ(drawn, (std::vector<int>{6, 3, 0, 6, 2, 2, 3, 7, 1, 7, 6, 1}));
}

TEST(WheelDraw, EachOfTheFourPrizesIsDrawnAQuarterOfTheTime) {
    engine::seedRandom(11);
    std::map<int, int> counts;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        const int sector = WheelPanel::drawSector();
        ASSERT_GE(sector, 0);
        ASSERT_LT(sector, WheelPanel::SECTOR_COUNT);
        // Counting by prize merges the two sectors that pay the same, such as 1 and 5 for 60 gold.
        ++counts[WheelPanel::prizeOfSector(sector)];
    }
    // A prize that was never drawn has no entry, and the loop below would pass over it unnoticed,
    // so the number of entries is checked first.
    ASSERT_EQ(counts.size(), 4u);
    // 8000 / 4 = 2000 with a tolerance of 160, so counts from 1840 to 2160 pass.
    for (const auto& entry : counts) EXPECT_NEAR(entry.second, draws / 4, draws * 0.02) << entry.first;
}

TEST_F(WheelPanelTest, AVideoSpinStartsWhenTheRewardArrivesAndTheVideoButtonWaitsAnHour) {
    DesktopHost::configure("reward_ready", "1");
    DesktopHost::configure("reward_result", "1");
    // The answer comes two seconds after the request: the check after 1.0 s still finds the wheel
    // at rest, the one after 2.1 s finds it turning.
    DesktopHost::configure("reward_delay", "2");
    useFreeSpin();
    open();
    EXPECT_TRUE(panel->getAdBtn()->isEnabled());
    EXPECT_EQ(panel->getTimerLabel()->getString(), "");
    DesktopHost::takeCalls();

    tapAd();
    EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_WHEEL);
    EXPECT_EQ(DesktopHost::takeCalls(), std::vector<std::string>({"showRewardAd"}));
    ht::advance(1.0);
    EXPECT_FALSE(panel->getIsRotating());

    ht::advance(1.1);
    EXPECT_TRUE(panel->getIsRotating());
    // The panel has consumed the answer, so tag and result are back to 0 and cannot start another
    // spin.
    EXPECT_EQ(ads()->getRewardTag(), 0);
    EXPECT_EQ(ads()->getRewardResult(), 0);
    // A video spin costs no gold, and its prize is still to come.
    EXPECT_EQ(profile()->getGoldCount(), 600);
    EXPECT_FALSE(panel->getAdBtn()->isEnabled());
    EXPECT_EQ(panel->getAdTipLabel()->getString(), "Try again later");
    EXPECT_EQ(panel->getTimerLabel()->getString(), "01:00:00");

    ht::advance(1.0);
    // Below an hour the text drops the hours: 3600 s reads 01:00:00, 3599 s reads 59:59.
    EXPECT_EQ(panel->getTimerLabel()->getString(), "59:59");
    ht::advance(1.0);
    EXPECT_EQ(panel->getTimerLabel()->getString(), "59:58");
    ASSERT_TRUE(runUntilStopped());
    EXPECT_EQ(profile()->getGoldCount(), 600 + WheelPanel::prizeOfSector(panel->getResultSector()));
    EXPECT_FALSE(panel->getAdBtn()->isEnabled());
}

TEST_F(WheelPanelTest, TheVideoButtonComesBackWhenTheHourIsOver) {
    profile()->recordAdWheelSecond();
    // At this moment 1.5 s of the hour are left, and open() uses 0.2 s of them; the remainder
    // shows as 2 whole seconds. Two more seconds take the clock past the hour.
    ht::setWallClock(profile()->getLastAdWheelSecond() + 3598.5);
    open();
    EXPECT_FALSE(panel->getAdBtn()->isEnabled());
    EXPECT_EQ(panel->getAdCooldown(), 2);
    EXPECT_EQ(panel->getTimerLabel()->getString(), "00:02");
    ht::advance(2.0);
    EXPECT_EQ(panel->getAdCooldown(), 0);
    EXPECT_TRUE(panel->getAdBtn()->isEnabled());
    EXPECT_EQ(panel->getAdTipLabel()->getString(), "");
    EXPECT_EQ(panel->getTimerLabel()->getString(), "");
}

TEST_F(WheelPanelTest, AFailedVideoToastsAndNeitherSpinsNorStartsTheCountdown) {
    // A video the host says was not finished, and one it never answers for.
    const struct {
        const char* result;
        // Seconds to let pass before the failure must show; the unanswered video needs the
        // manager's full waiting time and a little more.
        double wait;
    } cases[] = {{"-1", 0.1}, {"none", KtAdManager::kRewardWaitSeconds + 0.1}};
    // The order of the cases matters: the late success in the second one starts a video spin,
    // which begins the hour's wait, and a case after it would no longer find the button enabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        DesktopHost::configure("reward_ready", "1");
        DesktopHost::configure("reward_result", c.result);
        open();
        tapAd();
        ht::advance(c.wait);
        EXPECT_FALSE(panel->getIsRotating());
        EXPECT_TRUE(panel->getAdBtn()->isEnabled());
        EXPECT_EQ(profile()->getLastAdWheelSecond(), 0);
        EXPECT_EQ(ads()->getRewardTag(), 0);
        EXPECT_TRUE(showsText(ht::currentScene(), "The video did not finish, so there is no reward this time."));
        // An answer after a reported failure spins nothing; a success after the wait gave up is
        // the video's answer after all.
        ads()->rewardHandle(true);
        // The tag reads 0 in both cases, so it is not what tells a reported failure from a wait
        // that ran out.
        EXPECT_EQ(panel->getIsRotating(), std::string(c.result) == "none");
        panel->removeFromParent();
        // Lets the toast disappear, so the next case cannot pass on the old text.
        ht::advance(5);
    }
}

TEST_F(WheelPanelTest, OnlyTheWheelsOwnRewardTagSpinsTheWheel) {
    open();
    ads()->setRewardTag(KT_REWARD_TAG_REVIVE);
    ads()->rewardHandle(true);
    EXPECT_FALSE(panel->getIsRotating());
    EXPECT_EQ(ads()->getRewardResult(), 1);  // left for its owner
    EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_REVIVE);
    // The test acts as the owner here and takes the answer, clearing the way for the wheel's own
    // reward.
    ads()->rewardRecieved();

    ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
    ads()->rewardHandle(true);
    EXPECT_TRUE(panel->getIsRotating());
    EXPECT_EQ(ads()->getRewardTag(), 0);
    // The same answer does not spin twice.
    ASSERT_TRUE(runUntilStopped());
    // Notifies the listeners again without a new answer; the panel must find nothing left to
    // claim.
    ads()->dataChanged();
    EXPECT_FALSE(panel->getIsRotating());
}

TEST_F(WheelPanelTest, AVideoRewardThatComesWhileTheWheelTurnsSpinsItAgainAfterwards) {
    open();
    tapCost();
    ASSERT_TRUE(panel->getIsRotating());
    ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
    ads()->rewardHandle(true);
    // The answer is taken at once although the wheel is busy, so the panel itself has to remember
    // the spin it owes.
    EXPECT_EQ(ads()->getRewardTag(), 0);
    // The first spin ends within 8 s and pays; the second starts at once.
    ht::advance(8.0);
    // The first prize is in and the second is not, so this balance separates the two payments.
    const int afterFirst = profile()->getGoldCount();
    EXPECT_GT(afterFirst, 600);
    EXPECT_TRUE(panel->getIsRotating());
    ASSERT_TRUE(runUntilStopped());
    EXPECT_GT(profile()->getGoldCount(), afterFirst);
    EXPECT_EQ(profile()->getGoldCount(), afterFirst + WheelPanel::prizeOfSector(panel->getResultSector()));
}

TEST_F(WheelPanelTest, ClosingWhileTheWheelTurnsStillPaysTheDrawnPrize) {
    // Counted before opening, as the panel adds itself once to the profile and once to the ad
    // manager.
    const size_t profileListeners = profile()->listenerCount();
    const size_t adListeners = ads()->listenerCount();
    open();
    EXPECT_EQ(profile()->listenerCount(), profileListeners + 1);
    EXPECT_EQ(ads()->listenerCount(), adListeners + 1);
    tapCost();
    const int prize = WheelPanel::prizeOfSector(panel->getResultSector());
    ht::advance(0.5);
    uitest::tap(uitest::worldCentre(panel->getCloseBtn()));
    ht::advance(0.5);
    EXPECT_FALSE(uitest::inScene(panel.get()));
    EXPECT_EQ(profile()->getGoldCount(), 600 + prize);
    // The fixture still holds the panel, so the listeners must go when it leaves the scene;
    // waiting for its destructor would be too late.
    EXPECT_EQ(profile()->listenerCount(), profileListeners);
    EXPECT_EQ(ads()->listenerCount(), adListeners);
}

TEST_F(WheelPanelTest, BackWhileTheWheelTurnsWithAVideoSpinWaitingPaysBothSpins) {
    open();
    tapCost();
    const int first = WheelPanel::prizeOfSector(panel->getResultSector());
    ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
    ads()->rewardHandle(true);
    panel->onKeyBackHandle();
    // No frame has run since the back key, so both spins are settled inside the handler itself.
    EXPECT_FALSE(panel->getIsRotating());
    const int paid = profile()->getGoldCount() - 600;
    // The second sector is drawn inside the handler, so only its limits are known: with a first
    // prize of 60 the total lies between 70 and 220.
    EXPECT_GE(paid, first + 10);
    EXPECT_LE(paid, first + 160);
    ht::advance(0.5);
    EXPECT_FALSE(uitest::inScene(panel.get()));
    EXPECT_EQ(profile()->getGoldCount(), 600 + paid);
}

// While the panel closes nothing can start a spin the close would cut off: taps do nothing, and a
// video answer waits for the next opening.
TEST_F(WheelPanelTest, WhileItClosesNothingStartsAndAVideoAnswerWaitsForTheNextOpening) {
    useFreeSpin();
    open();
    uitest::tap(uitest::worldCentre(panel->getCloseBtn()));
    DesktopHost::takeCalls();
    // The handlers are called directly, so their own checks are tested and not just whether a
    // touch reaches the button. No time has passed since the close tap, so the panel is still in
    // the scene.
    panel->onCostGold(nullptr);
    panel->onViewAd(nullptr);
    ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
    ads()->rewardHandle(true);
    EXPECT_FALSE(panel->getIsRotating());
    EXPECT_EQ(profile()->getGoldCount(), 600);
    EXPECT_TRUE(DesktopHost::takeCalls().empty());
    ht::advance(0.5);
    ASSERT_FALSE(uitest::inScene(panel.get()));
    // The answer stays unclaimed in the ad manager, where the next panel finds it on opening.
    EXPECT_EQ(ads()->getRewardResult(), 1);

    open();
    EXPECT_TRUE(panel->getIsRotating());
    EXPECT_EQ(ads()->getRewardTag(), 0);
    ASSERT_TRUE(runUntilStopped());
    EXPECT_EQ(profile()->getGoldCount(), 600 + WheelPanel::prizeOfSector(panel->getResultSector()));
}

// A video spin stamped in the future (the clock was set back, or the store was edited) waits one
// hour at most.
TEST_F(WheelPanelTest, AStampInTheFutureWaitsAnHourAtMost) {
    const double now = 1.7e9;
    // The second stamp lies 647 below the largest signed 32-bit value, so adding the hour's 3600
    // seconds to it would overflow an int.
    for (const double stamp : {now + 10 * kDay, 2147483000.0}) {
        SCOPED_TRACE(stamp);
        // The clock is moved to the stamp so that the normal call records it, then set back before
        // the panel opens.
        ht::setWallClock(stamp);
        profile()->recordAdWheelSecond();
        ht::setWallClock(now);
        open();
        // Without a cap, the stamp ten days ahead would give 864000 + 3600 = 867600 seconds.
        EXPECT_EQ(panel->getAdCooldown(), 3600);
        EXPECT_EQ(panel->getTimerLabel()->getString(), "01:00:00");
        panel->removeFromParent();
        panel.reset();
    }
}

// The system may end the app in the background: a spin under way is paid then, once, and the
// wheel still stops on it when the app comes back.
TEST_F(WheelPanelTest, GoingToTheBackgroundPaysTheSpinUnderWayOnce) {
    open();
    tapCost();
    ASSERT_TRUE(panel->getIsRotating());
    const int prize = WheelPanel::prizeOfSector(panel->getResultSector());
    ht::advance(0.5);
    ht::enterBackground();
    // Checked before any further frame, so the payment has to happen while the app is entering the
    // background.
    EXPECT_EQ(profile()->getGoldCount(), 600 + prize);
    ht::enterForeground();
    ASSERT_TRUE(runUntilStopped());
    EXPECT_EQ(profile()->getGoldCount(), 600 + prize);
}

// The video wait counts the time the app spent in the background.
TEST_F(WheelPanelTest, TheVideoWaitCountsTimeSpentInTheBackground) {
    profile()->recordAdWheelSecond();
    open();
    ASSERT_EQ(panel->getAdCooldown(), 3600);
    ht::enterBackground();
    // Only the wall clock moves and no frames run, so a countdown that merely counted frames would
    // still stand near 3600.
    ht::setWallClock(profile()->getLastAdWheelSecond() + 1800.0);
    ht::enterForeground();
    EXPECT_EQ(panel->getAdCooldown(), 1800);
    EXPECT_EQ(panel->getTimerLabel()->getString(), "30:00");
}

TEST_F(WheelPanelTest, ANewDayBringsTheFreeSpinBack) {
    useFreeSpin();
    open();
    EXPECT_EQ(caption(panel->getCostBtn()), "$ 80  ");
    // One minute into the next day. No frame runs before the tap, so the panel has to look at the
    // day when tapped and not trust its caption.
    ht::setWallClock((today() + 1) * kDay + 60);
    EXPECT_TRUE(WheelPanel::isExitFreeWheel());
    // A tap after midnight takes the new day's free spin even before the caption has changed.
    tapCost();
    EXPECT_TRUE(panel->getIsRotating());
    EXPECT_EQ(profile()->getGoldCount(), 600);
    // today() follows the moved clock, so this is the new day's number.
    EXPECT_EQ(profile()->getLastFreeWheelDay(), today());
}

TEST_F(WheelPanelTest, ScreenshotOverADimBackground) {
    // This test needs a scene started differently, so the references to the old panel and scene
    // are dropped before the running one is stopped.
    panel.reset();
    scene.reset();
    ht::stop();
    startScene(true);
    // The low z-order keeps the gradient behind the panel.
    scene->addChild(engine::LayerGradient::create({40, 90, 160, 255}, {20, 30, 60, 255}).get(), -10);
    // Starts the hour's wait, so the video button is drawn in its waiting state.
    profile()->recordAdWheelSecond();
    ht::advance(5);
    open();
    tapCost();
    ASSERT_TRUE(runUntilStopped());
    ht::advance(2.0);
    const std::string shot = std::string(VANTOR_TEST_BINARY_DIR) + "/wheel_panel.png";
    ASSERT_TRUE(ht::screenshot(shot));
    // The spin button is white, the waiting video button grey, and the needle's gold hub sits on
    // the wheel's centre.
    const engine::Color3B spin = pixelAt(buttonFace(panel->getCostBtn()));
    // The three channels must average more than 235, which is close to white.
    EXPECT_GT(spin.r + spin.g + spin.b, 3 * 235);
    const engine::Color3B video = pixelAt(buttonFace(panel->getAdBtn()));
    EXPECT_LT(video.r, 200);
    // Red and blue nearly equal means no strong tint, which with the limit on red makes it grey.
    EXPECT_NEAR(video.r, video.b, 12);
    const engine::Size win = uitest::winSize();
    // Window points have y upwards, so 0.6 of the height lies above the middle; pixelAt() flips it
    // to the image's row order.
    const engine::Color3B hub = pixelAt({0.5f * win.width, 0.6f * win.height});
    EXPECT_GT(hub.r, 200);
    EXPECT_GT(hub.g, 140);
    EXPECT_LT(hub.b, 140);
}

}  // namespace
