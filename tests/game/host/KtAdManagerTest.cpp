#include "host/KtAdManager.h"

#include <gtest/gtest.h>

#include "engine/testing/Headless.h"
#include "game/host/HostTestSupport.h"

namespace {

using hosttest::RewardListener;

class KtAdManagerTest : public hosttest::AdStateTest {};

TEST_F(KtAdManagerTest, StartsWithNothingReadyOrPending) {
    EXPECT_FALSE(ads()->getIsInterstitialAdReady());
    EXPECT_FALSE(ads()->getIsRewardAdReady());
    EXPECT_EQ(ads()->getRewardResult(), 0);
    EXPECT_EQ(ads()->getRewardTag(), 0);
    EXPECT_EQ(ads()->listenerCount(), 0u);
}

TEST_F(KtAdManagerTest, ListenersAreToldAtOnceAndHeldWithAReference) {
    auto a = RewardListener::create(KT_REWARD_TAG_WHEEL);
    auto b = RewardListener::create(KT_REWARD_TAG_GOAL);
    ads()->addAListener(a);
    ads()->addAListener(b);
    EXPECT_EQ(a->codes, std::vector<int>{3});
    EXPECT_EQ(a->getReferenceCount(), 2u);

    ads()->dataChanged();
    EXPECT_EQ(a->codes.size(), 2u);
    EXPECT_EQ(b->codes.size(), 2u);

    ads()->removeAListener(a);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    ads()->removeAListener(a);  // no longer there: ignored
    ads()->dataChanged();
    EXPECT_EQ(a->codes.size(), 2u);
    EXPECT_EQ(b->codes.size(), 3u);

    KtAdManager::releaseInstance();  // drops the references it still holds
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(KtAdManagerTest, ReadinessNotifiesOnlyOnChange) {
    struct Case {
        void (KtAdManager::*set)(bool);
        bool (KtAdManager::*get)() const;
    };
    const Case cases[] = {
        {&KtAdManager::setRewardAdReady, &KtAdManager::getIsRewardAdReady},
        {&KtAdManager::setInterstitialAdReady, &KtAdManager::getIsInterstitialAdReady},
    };
    for (const Case& c : cases) {
        auto l = RewardListener::create(-1);  // matches no tag
        ads()->addAListener(l);
        (ads()->*c.set)(true);
        (ads()->*c.set)(true);
        EXPECT_TRUE((ads()->*c.get)());
        EXPECT_EQ(l->codes.size(), 2u);  // once on adding, once for the change
        (ads()->*c.set)(false);
        EXPECT_FALSE((ads()->*c.get)());
        EXPECT_EQ(l->codes.size(), 3u);
        ads()->removeAListener(l);
    }
}

TEST_F(KtAdManagerTest, RewardAnswerAlwaysNotifies) {
    auto l = RewardListener::create(-1);  // matches no tag
    ads()->addAListener(l);
    ads()->rewardHandle(true);
    EXPECT_EQ(ads()->getRewardResult(), 1);
    ads()->rewardHandle(true);
    EXPECT_EQ(l->codes.size(), 3u);
    ads()->rewardHandle(false);
    EXPECT_EQ(ads()->getRewardResult(), -1);
    EXPECT_EQ(l->codes.size(), 4u);
    ads()->removeAListener(l);
}

TEST_F(KtAdManagerTest, AnswerForAnAbsentScreenIsTakenWhenItArrives) {
    ads()->setRewardTag(KT_REWARD_TAG_GOAL);
    ads()->rewardHandle(true);
    auto other = RewardListener::create(KT_REWARD_TAG_WHEEL);
    ads()->addAListener(other);
    EXPECT_EQ(other->granted, 0);
    EXPECT_EQ(ads()->getRewardResult(), 1);

    auto goal = RewardListener::create(KT_REWARD_TAG_GOAL);
    ads()->addAListener(goal);
    EXPECT_EQ(goal->granted, 1);
    EXPECT_EQ(ads()->getRewardTag(), 0);
    ads()->removeAListener(goal);
    ads()->removeAListener(other);
}

TEST_F(KtAdManagerTest, TagStaysUntilAnAnswerIsTaken) {
    ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
    ads()->setRewardAdReady(true);
    EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_WHEEL);
    ads()->setRewardTag(KT_REWARD_TAG_PROP_GOLD);  // the next request overwrites it
    EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_PROP_GOLD);
    ads()->rewardRecieved();
    EXPECT_EQ(ads()->getRewardTag(), 0);
}

// A host that never answers: after 15 s of frames in the foreground the feature hears of a failed
// ad, once; time in the background (where a full-screen ad puts the app) does not count; and an
// answer that comes after all pays nobody, neither that feature nor the next one to ask.
TEST_F(KtAdManagerTest, ARequestNobodyAnswersEndsAsAFailedAdAfterAMinuteInTheForeground) {
    auto wheel = RewardListener::create(KT_REWARD_TAG_WHEEL);
    auto menu = RewardListener::create(KT_REWARD_TAG_MENU_GOLD);
    ads()->addAListener(wheel);
    ads()->addAListener(menu);
    ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
    EXPECT_TRUE(ads()->isWaitingForReward());
    engine::testing::advance(10.0);
    engine::testing::enterBackground();
    engine::testing::advance(60.0);  // a long video
    engine::testing::enterForeground();
    engine::testing::advance(KtAdManager::kRewardWaitSeconds - 10.0 - 0.1);
    EXPECT_EQ(wheel->failed, 0);
    EXPECT_EQ(ads()->getRewardTag(), KT_REWARD_TAG_WHEEL);
    engine::testing::advance(0.2);
    EXPECT_EQ(wheel->failed, 1);
    EXPECT_FALSE(ads()->isWaitingForReward());
    EXPECT_EQ(ads()->getRewardTag(), 0);
    engine::testing::advance(30.0);
    EXPECT_EQ(wheel->failed, 1);

    EXPECT_EQ(ads()->getOwedRewardTag(), KT_REWARD_TAG_WHEEL);
    ads()->rewardHandle(true);  // the answer turns up after all: the wheel's
    EXPECT_EQ(wheel->granted, 1);
    EXPECT_EQ(menu->granted, 0);
    EXPECT_EQ(ads()->getOwedRewardTag(), 0);
    ads()->rewardHandle(true);  // never twice
    EXPECT_EQ(wheel->granted, 1);
    ads()->setRewardTag(KT_REWARD_TAG_MENU_GOLD);
    ads()->dataChanged();
    EXPECT_EQ(menu->granted + menu->failed, 0);
    EXPECT_EQ(ads()->getRewardResult(), 0);

    // An answer in time stops the wait: no failure follows it.
    ads()->rewardHandle(true);
    EXPECT_EQ(menu->granted, 1);
    engine::testing::advance(20.0);
    EXPECT_EQ(menu->failed, 0);
    ads()->removeAListener(wheel);
    ads()->removeAListener(menu);
}

// What a late answer does to the owed tag: a failure changes nothing and ends the debt; a success
// that comes when its feature no longer listens waits for it; once another ad is asked for, the
// answer is the new request's.
TEST_F(KtAdManagerTest, ALateAnswerPaysTheOwedTagOnlyUntilAnotherAdIsAskedFor) {
    const struct {
        const char* name;
        bool success;
        bool askAgain;  // another feature asks for an ad before the answer
        bool listening;  // the owed feature still listens when the answer comes
        int wheelGranted, wheelFailed, menuGranted;
    } cases[] = {
        {"late success", true, false, true, 1, 1, 0},
        {"late failure", false, false, true, 0, 1, 0},
        {"late success, the wheel back later", true, false, false, 1, 1, 0},
        {"late success after a new request", true, true, true, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto wheel = RewardListener::create(KT_REWARD_TAG_WHEEL);
        auto menu = RewardListener::create(KT_REWARD_TAG_MENU_GOLD);
        ads()->addAListener(wheel);
        ads()->addAListener(menu);
        ads()->setRewardTag(KT_REWARD_TAG_WHEEL);
        engine::testing::advance(KtAdManager::kRewardWaitSeconds + 0.1);
        ASSERT_EQ(wheel->failed, 1);
        if (!c.listening) ads()->removeAListener(wheel);
        if (c.askAgain) ads()->setRewardTag(KT_REWARD_TAG_MENU_GOLD);
        const size_t told = menu->codes.size();
        ads()->rewardHandle(c.success);
        if (!c.success) {
            EXPECT_EQ(menu->codes.size(), told) << "a late failure tells nobody";
        }
        if (!c.listening) ads()->addAListener(wheel);
        ads()->rewardHandle(true);  // a stray second answer pays nobody
        EXPECT_EQ(wheel->granted, c.wheelGranted);
        EXPECT_EQ(wheel->failed, c.wheelFailed);
        EXPECT_EQ(menu->granted, c.menuGranted);
        EXPECT_EQ(ads()->getOwedRewardTag(), 0);
        ads()->removeAListener(wheel);
        ads()->removeAListener(menu);
        ads()->rewardRecieved();
    }
}

// An answer nobody took (its screen was closed) must not pay the next feature that asks.
TEST_F(KtAdManagerTest, ANewTagStartsWithNoResult) {
    ads()->setRewardTag(KT_REWARD_TAG_GOAL);
    ads()->rewardHandle(true);
    EXPECT_EQ(ads()->getRewardResult(), 1);
    ads()->setRewardTag(KT_REWARD_TAG_THEME_GOLD);
    EXPECT_EQ(ads()->getRewardResult(), 0);
    auto theme = RewardListener::create(KT_REWARD_TAG_THEME_GOLD);
    ads()->addAListener(theme);
    EXPECT_EQ(theme->granted, 0);
    ads()->removeAListener(theme);
}

}  // namespace
