// The host's three native callbacks, under their JNI names, as the host calls them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/Headless.h"
#include "game/host/HostTestSupport.h"
#include "host/JniHostBridge.h"
#include "host/KtAdManager.h"

namespace {

using hosttest::RewardListener;

// Calls the exported JNI functions directly with a null environment and class, so no JVM is
// started, and checks what reaches KtAdManager and, through it, the listening screens. Each test
// begins with a fresh engine.
class KtAdManagerTest : public hosttest::AdStateTest {};

TEST_F(KtAdManagerTest, OnlyTheListenerWithTheTagActsAndThenClearsIt) {
    struct Case {
        int tag;
        bool earned;
    };
    const Case cases[] = {{KT_REWARD_TAG_WHEEL, false}, {KT_REWARD_TAG_REVIVE, true}, {KT_REWARD_TAG_MENU_GOLD, true}};
    for (const Case& c : cases) {
        std::vector<engine::RefPtr<RewardListener>> screens;
        // This relies on the tags being consecutive numbers from WHEEL to MENU_GOLD, with each
        // case's tag in that range.
        for (int tag = KT_REWARD_TAG_WHEEL; tag <= KT_REWARD_TAG_MENU_GOLD; ++tag) {
            screens.push_back(RewardListener::create(tag));
            ads()->addAListener(screens.back());
        }
        ads()->setRewardTag(c.tag);
        // The answer comes after the tag is set, because setting a tag clears the result.
        Java_com_qbrt_hostbridge_PlatformHandler_rewardAdHandle(nullptr, nullptr, c.earned ? JNI_TRUE : JNI_FALSE);
        for (const auto& s : screens) {
            bool mine = s->tag == c.tag;
            EXPECT_EQ(s->granted, mine && c.earned ? 1 : 0) << s->tag;
            EXPECT_EQ(s->failed, mine && !c.earned ? 1 : 0) << s->tag;
        }
        EXPECT_EQ(ads()->getRewardTag(), 0);
        EXPECT_EQ(ads()->getRewardResult(), 0);

        // Flipping the current value guarantees a change, and so a notification; setting the same
        // value again would be silent.
        ads()->setRewardAdReady(!ads()->getIsRewardAdReady());  // a later notification pays nothing
        for (const auto& s : screens) {
            EXPECT_EQ(s->granted + s->failed, s->tag == c.tag ? 1 : 0) << s->tag;
            ads()->removeAListener(s);
        }
    }
}

TEST_F(KtAdManagerTest, NativeCallbacksTakeAnyNonZeroByteAsTrue) {
    struct Case {
        jboolean flag;
        bool value;
    };
    // A jboolean is a whole byte, so 2 and 255 must count as true although they differ from
    // JNI_TRUE. The zeros in between make each row change the readiness.
    const Case cases[] = {{1, true}, {0, false}, {2, true}, {0, false}, {255, true}};
    for (const Case& c : cases) {
        Java_com_qbrt_hostbridge_PlatformHandler_rewardAdReady(nullptr, nullptr, c.flag);
        Java_com_qbrt_hostbridge_PlatformHandler_interstitialAdReady(nullptr, nullptr, c.flag);
        EXPECT_EQ(ads()->getIsRewardAdReady(), c.value) << int(c.flag);
        EXPECT_EQ(ads()->getIsInterstitialAdReady(), c.value) << int(c.flag);
        Java_com_qbrt_hostbridge_PlatformHandler_rewardAdHandle(nullptr, nullptr, c.flag);
        // With no listener to take the answer, the result stays readable: 2 gives 1, and 0 gives
        // -1.
        EXPECT_EQ(ads()->getRewardResult(), c.value ? 1 : -1) << int(c.flag);
    }
}

}  // namespace
