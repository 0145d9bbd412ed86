/*
 * Checks the desktop host from both of its sides. Answers go in as key and value text through
 * configure, an argument or a file, and are read back through PlatformHandler, engine::Device and
 * KtAdManager, where game code would see them. A rewarded ad takes a longer path: showRewardAd
 * starts the delay, advancing the headless engine lets the answer fall due, and KtAdManager passes
 * it to a RewardListener. Requests going the other way are noted as text and drained with
 * takeCalls. Answers and notes are shared state behind static calls, so the tests depend on reset
 * or an engine stop to clear them.
 */
#include "host/DesktopHost.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Headless.h"
#include "game/host/HostTestSupport.h"
#include "host/KtAdManager.h"
#include "host/PlatformHandler.h"

namespace {

using hosttest::RewardListener;

// Starting and stopping the engine around a test also keeps answers from leaking into the next
// one, because stop drops what configure has set.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
    KtAdManager* ads() { return KtAdManager::getInstance(); }
};

TEST_F(DesktopHostTest, WithoutAnswersItBehavesLikeNoHost) {
    // Starting the engine is enough to make the desktop host the bridge; the test installs nothing
    // itself.
    EXPECT_EQ(PlatformHandler::getBridge(), DesktopHost::getInstance());
    EXPECT_FALSE(PlatformHandler::isShowSplashScene());
    EXPECT_EQ(PlatformHandler::getGameAgeStr(), "");
    EXPECT_EQ(PlatformHandler::getGameTitleStr(), "");
    EXPECT_FALSE(PlatformHandler::isBangsScreen());
    EXPECT_FALSE(PlatformHandler::isCanHoldBanner());
    EXPECT_FALSE(PlatformHandler::isShowAboutBtn());
    EXPECT_FALSE(PlatformHandler::isShowMoreGameBtn());
    EXPECT_FALSE(PlatformHandler::isShowRateGameBtn());
    EXPECT_FALSE(PlatformHandler::isShowLeaderboard());
    // These two calls have no result to compare: the test only needs them to return normally with
    // no answers configured.
    PlatformHandler::showLeaderboard();
    PlatformHandler::submitToLeaderboard(1234);

    auto l = RewardListener::create(KT_REWARD_TAG_WHEEL);
    // Adding a listener notifies it at once, so its codes already hold one entry. A size of 1
    // further down therefore means that nothing has arrived since.
    ads()->addAListener(l);
    ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
    PlatformHandler::showRewardAd();
    engine::testing::advance(KtAdManager::kRewardWaitSeconds - 0.5);
    EXPECT_EQ(l->codes.size(), 1u);  // a rewarded ad is never answered
    EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_WHEEL);
    // The wait runs out half a second into this stretch. The remaining 59.5 s show that the
    // failure is reported once and not repeated.
    engine::testing::advance(60);
    EXPECT_EQ(l->failed, 1);  // the game's own wait gives up on it
    EXPECT_EQ(l->granted, 0);
    EXPECT_FALSE(ads()->getIsRewardAdReady());
    ads()->removeAListener(l);
}

TEST_F(DesktopHostTest, EachKeySetsItsAnswer) {
    // A row fills either flag or text and leaves the other null; the loop uses flag when it is set
    // and calls text otherwise.
    struct Case {
        const char* key;
        const char* value;
        bool (*flag)();
        std::string (*text)();
        std::string expected;  // "1"/"0" for flags
    };
    // The rows run in order on one engine with no reset between them, so a row may rely on the one
    // before. "rate" is set to 1 and then to 0, which proves that it can be switched off and is
    // not just at its default. In the same way the malformed age text and the empty title must
    // replace the good text set just before them. The malformed text is still accepted by
    // configure; it is the getter that gives an empty string.
    const Case cases[] = {
        {"splash", "1", &PlatformHandler::isShowSplashScene, nullptr, "1"},
        {"splash", "false", &PlatformHandler::isShowSplashScene, nullptr, "0"},
        {"notch", "1", &PlatformHandler::isBangsScreen, nullptr, "1"},
        {"banner", "on", &PlatformHandler::isCanHoldBanner, nullptr, "1"},
        {"about", "yes", &PlatformHandler::isShowAboutBtn, nullptr, "1"},
        {"more_games", "true", &PlatformHandler::isShowMoreGameBtn, nullptr, "1"},
        {"rate", "1", &PlatformHandler::isShowRateGameBtn, nullptr, "1"},
        {"rate", "0", &PlatformHandler::isShowRateGameBtn, nullptr, "0"},
        {"age", "适龄提示 12+", nullptr, &PlatformHandler::getGameAgeStr, "适龄提示 12+"},
        {"age", "bad \xC3(", nullptr, &PlatformHandler::getGameAgeStr, ""},  // not UTF-8
        {"title", "Vantor", nullptr, &PlatformHandler::getGameTitleStr, "Vantor"},
        {"title", "", nullptr, &PlatformHandler::getGameTitleStr, ""},
        {"reduce_motion", "1", &engine::Device::isReduceMotion, nullptr, "1"},
        {"reduce_motion", "off", &engine::Device::isReduceMotion, nullptr, "0"},
        {"high_contrast", "1", &engine::Device::isHighContrast, nullptr, "1"},
        {"high_contrast", "no", &engine::Device::isHighContrast, nullptr, "0"},
        {"power_save", "1", &engine::Device::isPowerSave, nullptr, "1"},
        {"power_save", "no", &engine::Device::isPowerSave, nullptr, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(DesktopHost::configure(c.key, c.value)) << c.key;
        std::string answer = c.flag ? (c.flag() ? "1" : "0") : c.text();
        EXPECT_EQ(answer, c.expected) << c.key << "=" << c.value;
    }
    // The table leaves these three off, so they are switched on again to give the reset something
    // to undo.
    DesktopHost::configure("reduce_motion", "1");
    DesktopHost::configure("high_contrast", "1");
    DesktopHost::configure("power_save", "1");
    DesktopHost::reset();
    EXPECT_FALSE(engine::Device::isReduceMotion());
    EXPECT_FALSE(engine::Device::isHighContrast());
    EXPECT_FALSE(engine::Device::isPowerSave());
}

// The open screens hear of a change of a device setting, once a change, and of nothing else.
TEST_F(DesktopHostTest, AChangedDeviceSettingIsAnnouncedOnce) {
    int heard = 0;
    auto listener =
        engine::EventListenerCustom::create(engine::kEventDeviceSettingsChanged, [&heard](engine::Event*) { ++heard; });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), -1);
    // The counts are running totals. "on" after "1" is the same state and adds nothing, a refused
    // value adds nothing, and "splash" is not a device setting, so the total stays at 3.
    const struct {
        const char* key;
        const char* value;
        int heard;  // in all, after this line
    } steps[] = {
        {"high_contrast", "1", 1}, {"high_contrast", "on", 1}, {"reduce_motion", "1", 2},
        {"high_contrast", "0", 3}, {"high_contrast", "2", 3},  // refused
        {"splash", "1", 3},
    };
    for (const auto& step : steps) {
        DesktopHost::configure(step.key, step.value);
        EXPECT_EQ(heard, step.heard) << step.key << "=" << step.value;
    }
    // High contrast is already off by now, so only reduce motion changes and the total goes from 3
    // to 4.
    DesktopHost::reset();  // reduce motion back off
    EXPECT_EQ(heard, 4);
    // The callback holds a reference to the local counter, so it must be gone before this function
    // returns; the engine is stopped only after that.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
}

TEST_F(DesktopHostTest, RefusedKeysAndValuesChangeNothing) {
    // Besides unknown keys and words that are no switch, the list covers numbers that parse but
    // are out of range: a negative delay, an infinite one, and a reward result other than 1, 0 or
    // -1.
    const std::pair<const char*, const char*> refused[] = {
        {"splash", "maybe"},
        {"splash", ""},
        {"reward_result", "2"},
        {"reward_result", "yes"},
        {"reward_delay", "-1"},
        {"reward_delay", "abc"},
        {"reward_delay", "inf"},
        {"reward_delay", ""},
        {"reward_ready", "2"},
        {"volume", "1"},
        {"", "1"},
        {"reduce_motion", "2"},
        {"high_contrast", "maybe"},
        {"power_save", "half"},
    };
    for (auto [key, value] : refused) EXPECT_FALSE(DesktopHost::configure(key, value)) << key << "=" << value;
    EXPECT_FALSE(PlatformHandler::isShowSplashScene());
    EXPECT_FALSE(ads()->getIsRewardAdReady());
    EXPECT_FALSE(engine::Device::isReduceMotion());
    EXPECT_FALSE(engine::Device::isHighContrast());
    EXPECT_FALSE(engine::Device::isPowerSave());
    // An argument needs a key and an equals sign: the first has no sign, the second no key, the
    // third neither.
    for (const char* arg : {"splash", "=1", ""}) EXPECT_FALSE(DesktopHost::configureFromArgument(arg)) << arg;
    // Only the first equals sign separates key from value, so the value here is "a=b".
    EXPECT_TRUE(DesktopHost::configureFromArgument("age=a=b"));
    EXPECT_EQ(PlatformHandler::getGameAgeStr(), "a=b");
}

TEST_F(DesktopHostTest, ReadinessIsAnnouncedLikeTheHostCallbacks) {
    auto l = RewardListener::create(-1);  // matches no tag
    ads()->addAListener(l);
    EXPECT_TRUE(DesktopHost::configure("reward_ready", "1"));
    // Repeating the same readiness announces nothing. The three codes expected below are one for
    // adding the listener, one for the rewarded ad and one for the interstitial.
    EXPECT_TRUE(DesktopHost::configure("reward_ready", "1"));
    EXPECT_TRUE(DesktopHost::configure("interstitial_ready", "1"));
    EXPECT_TRUE(ads()->getIsRewardAdReady());
    EXPECT_TRUE(ads()->getIsInterstitialAdReady());
    EXPECT_EQ(l->codes.size(), 3u);

    DesktopHost::reset();
    EXPECT_FALSE(ads()->getIsRewardAdReady());
    EXPECT_FALSE(ads()->getIsInterstitialAdReady());

    // Readiness that came from the host's native callbacks (they set it on the ad state) goes
    // with a reset too.
    ads()->setRewardAdReady(true);
    ads()->setInterstitialAdReady(true);
    // Makes sure the direct call took effect; otherwise the checks after the reset could pass
    // without anything having been cleared.
    ASSERT_TRUE(ads()->getIsRewardAdReady());
    DesktopHost::reset();
    EXPECT_FALSE(ads()->getIsRewardAdReady());
    EXPECT_FALSE(ads()->getIsInterstitialAdReady());
    ads()->removeAListener(l);
}

TEST_F(DesktopHostTest, RewardAnswerArrivesOnTheSchedulerAfterTheDelay) {
    struct Case {
        const char* result;
        const char* delay;
        double seconds;
        bool earned;
    };
    // Both "0" and "-1" arrive as a failed ad. The zero delay shows that even an immediate answer
    // waits for the engine to advance.
    const Case cases[] = {{"1", "2", 2.0, true}, {"0", "0.5", 0.5, false}, {"-1", "0", 0.0, false}};
    for (const Case& c : cases) {
        DesktopHost::reset();
        ASSERT_TRUE(DesktopHost::configure("reward_result", c.result));
        ASSERT_TRUE(DesktopHost::configure("reward_delay", c.delay));
        auto revive = RewardListener::create(KT_REWARD_TAG_REVIVE);
        ads()->addAListener(revive);
        ads()->setRewardTag(KT_REWARD_TAG_REVIVE);
        PlatformHandler::showRewardAd();
        EXPECT_EQ(revive->codes.size(), 1u) << "never during the call itself";
        // Stops 0.1 s short of the answer, then steps 0.2 s past that point: for a delay of 2 s,
        // nothing at 1.9 s and the answer by 2.1 s. With no delay there is no earlier moment to
        // look at, and the step would be negative.
        if (c.seconds > 0.1) {
            engine::testing::advance(c.seconds - 0.1);
            EXPECT_EQ(revive->codes.size(), 1u) << c.result;
        }
        engine::testing::advance(0.2);
        EXPECT_EQ(revive->codes.size(), 2u) << c.result;
        EXPECT_EQ(revive->granted, c.earned ? 1 : 0) << c.result;
        EXPECT_EQ(revive->failed, c.earned ? 0 : 1) << c.result;
        // The listener took the answer and called rewardRecieved, which sets the tag back to 0.
        EXPECT_EQ(ads()->getRewardTag(), 0);
        engine::testing::advance(5);
        EXPECT_EQ(revive->codes.size(), 2u) << "one answer per request";
        // The next round uses the same tag, so a listener left behind could take that answer
        // before the new one sees it.
        ads()->removeAListener(revive);
    }
}

TEST_F(DesktopHostTest, ResetDropsPendingAnswers) {
    DesktopHost::configure("reward_result", "1");
    DesktopHost::configure("reward_delay", "1");
    PlatformHandler::showRewardAd();
    DesktopHost::reset();
    // Well past the 1 s delay. No listener is there to take an answer, so one that slipped through
    // would still show as a result of 1.
    engine::testing::advance(3);
    EXPECT_EQ(ads()->getRewardResult(), 0);
    // The reset clears the noted showRewardAd as well as the pending answer.
    EXPECT_TRUE(DesktopHost::takeCalls().empty());
}

TEST_F(DesktopHostTest, RequestsAreNotedInOrder) {
    PlatformHandler::showExitView();
    PlatformHandler::showAbout();
    PlatformHandler::showMoreGame();
    PlatformHandler::rateGame();
    PlatformHandler::loadInterstitialAd();
    PlatformHandler::showInterstitialAd();
    PlatformHandler::loadRewardAd();
    PlatformHandler::showRewardAd();
    PlatformHandler::setBannerAdVisible(true);
    PlatformHandler::setBannerAdVisible(false);
    const std::vector<std::string> expected = {
        "showExitView",         "showAbout",           "showMoreGame", "rateGame",
        "loadInterstitialAd",   "showInterstitialAd",  "loadRewardAd", "showRewardAd",
        "setBannerAdVisible 1", "setBannerAdVisible 0"};
    EXPECT_EQ(DesktopHost::takeCalls(), expected);
    // Taking the calls empties the list, so the loop below starts from nothing.
    EXPECT_TRUE(DesktopHost::takeCalls().empty());

    // A run where nobody takes them (a window) keeps only the latest.
    for (size_t i = 0; i < DesktopHost::kMaxNotedCalls + 10; ++i) PlatformHandler::setBannerAdVisible(i % 2 == 0);
    // Differs from the calls in the loop, so finding it last proves that a full list still accepts
    // new entries and drops old ones.
    PlatformHandler::showAbout();
    const std::vector<std::string> kept = DesktopHost::takeCalls();
    ASSERT_EQ(kept.size(), DesktopHost::kMaxNotedCalls);
    EXPECT_EQ(kept.back(), "showAbout");
}

TEST_F(DesktopHostTest, AnswersFromAFile) {
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + "host.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read. The comment line, the blank line and the carriage return after splash=1 must all be
    // tolerated; "bogus" has no equals sign and is the refused line.
    std::ofstream(path) << "# desktop answers\nsplash=1\r\n\nnotch=1\nreward_result=1\nbogus\n";
    EXPECT_FALSE(DesktopHost::configureFromFile(path));  // one line refused, the rest taken
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());
    EXPECT_TRUE(PlatformHandler::isBangsScreen());
    EXPECT_FALSE(DesktopHost::configureFromFile(path + ".missing"));
}

// Uses no fixture, because the answers have to be set before the engine starts. The first start
// must keep them, including the readiness held by KtAdManager, and the second must find them gone
// after the stop.
TEST(DesktopHostLifetime, AnswersSetBeforeStartHoldUntilStop) {
    DesktopHost::configure("splash", "1");
    DesktopHost::configure("reward_ready", "1");
    engine::testing::start();
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());
    EXPECT_TRUE(KtAdManager::getInstance()->getIsRewardAdReady());
    engine::testing::stop();

    engine::testing::start();
    EXPECT_FALSE(PlatformHandler::isShowSplashScene());
    EXPECT_FALSE(KtAdManager::getInstance()->getIsRewardAdReady());
    engine::testing::stop();
}

}  // namespace
