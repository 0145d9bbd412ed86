// Every rewarded-ad feature with a host that plays its video over the running game (no trip to the
// background) and answers after 40 s or after 90 s: past the game's wait of a minute the feature is
// told "not earned", yet a success that comes after all still pays, exactly once; a failure, in
// time or late, pays nothing.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "game/BlockRewardPanel.h"
#include "game/game/GameLayerTestSupport.h"
#include "host/DesktopHost.h"
#include "host/KtAdManager.h"
#include "menu/ColorThemePanel.h"
#include "menu/MenuLayer.h"
#include "menu/WheelPanel.h"
#include "ui/ConfirmPanel.h"

using gametest::GameScreenTest;
using gametest::kFrame;
using gametest::sceneChildren;

namespace {

constexpr int kGoalLevel = 10;

GameData* profile() { return GameData::getInstance(); }

// The dialog a feature opened to offer its video: taken.
void confirmOffer() {
    std::vector<ConfirmPanel*> offers = sceneChildren<ConfirmPanel>();
    ASSERT_FALSE(offers.empty());
    offers.back()->onConfirm(nullptr);
}

int spinsHeard(const std::vector<std::string>& sounds) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), std::string("sounds/effect_spin.mp3")));
}

class RewardedAdWaitTest : public GameScreenTest {
public:
    struct Feature {
        const char* name;
        int tag;
        // Opens the feature's screen and asks for its video the way the player does.
        std::function<void(RewardedAdWaitTest&)> ask;
        // How many times the feature has paid since it asked.
        std::function<int(RewardedAdWaitTest&)> paid;
    };

    // One case of the table on a fresh engine; the fixture ends the last one.
    void startCase(const char* result, double delay) {
        if (caseStarted) {
            screen.reset();
            TearDown();
        }
        caseStarted = true;
        startGame();
        seeAllGuides();
        engine::testing::advance(kFrame);
        ASSERT_TRUE(DesktopHost::configure("reward_ready", "1"));
        ASSERT_TRUE(DesktopHost::configure("reward_result", result));
        ASSERT_TRUE(DesktopHost::configure("reward_delay", std::to_string(delay)));
        goldBefore = profile()->getGoldCount();
        spins = 0;
    }
    void seeAllGuides() {
        for (int prop = 0; prop < 4; ++prop) profile()->propGuideFinish(prop);
    }
    void TearDown() override {
        screen.reset();
        GameScreenTest::TearDown();
    }
    GameLayer* game() const { return layer; }
    using GameScreenTest::playUntilOver;
    int goldGained() const { return profile()->getGoldCount() - goldBefore; }
    int countSpins() {
        spins += spinsHeard(engine::testing::takePlayedSounds());
        return spins;
    }

    bool caseStarted = false;
    int goldBefore = 0;
    int spins = 0;
    engine::RefPtr<engine::Node> screen;  // the feature's own screen, kept for the case
};

const std::vector<RewardedAdWaitTest::Feature>& features() {
    using T = RewardedAdWaitTest;
    static const std::vector<T::Feature> all = {
        {"lucky wheel", KT_REWARD_TAG_WHEEL,
         [](T& t) {
             engine::RefPtr<WheelPanel> wheel = WheelPanel::create();
             ASSERT_TRUE(wheel);
             wheel->showPanel();
             engine::testing::advance(0.3);
             engine::testing::takePlayedSounds();
             wheel->onViewAd(nullptr);
             t.screen = wheel;
         },
         [](T& t) { return t.countSpins(); }},
        {"goal reward, doubled", KT_REWARD_TAG_GOAL,
         [](T& t) {
             engine::RefPtr<BlockRewardPanel> goal = BlockRewardPanel::create(kGoalLevel);
             ASSERT_TRUE(goal);
             goal->showPanel();
             engine::testing::advance(0.3);
             goal->onViewAd(nullptr);
             t.screen = goal;
         },
         [](T& t) { return t.goldGained() / (2 * BlockRewardPanel::rewardGoldOfLevel(kGoalLevel)); }},
        {"colour theme, gold", KT_REWARD_TAG_THEME_GOLD,
         [](T& t) {
             profile()->spendGoldCoin(profile()->getGoldCount() - 99);
             t.goldBefore = profile()->getGoldCount();
             engine::RefPtr<ColorThemePanel> themes = ColorThemePanel::create();
             ASSERT_TRUE(themes);
             themes->showPanel();
             engine::testing::advance(0.3);
             themes->onColorTheme(themes->getThemeBtn(3));
             engine::testing::advance(0.3);
             confirmOffer();
             t.screen = themes;
         },
         [](T& t) { return t.goldGained() / 100; }},
        {"second chance", KT_REWARD_TAG_REVIVE,
         [](T& t) {
             t.playUntilOver();
             engine::testing::advance(0.3);
             confirmOffer();
         },
         [](T&) { return LevelData::getInstance()->getIsRevived() ? 1 : 0; }},
        {"gold for a prop", KT_REWARD_TAG_PROP_GOLD,
         [](T& t) {
             profile()->spendGoldCoin(profile()->getGoldCount() - 40);
             t.goldBefore = profile()->getGoldCount();
             t.game()->onHammer(nullptr);
             engine::testing::advance(0.3);
             confirmOffer();
         },
         [](T& t) { return t.goldGained() / 100; }},
        {"main menu, free gold", KT_REWARD_TAG_MENU_GOLD,
         [](T& t) {
             engine::RefPtr<MenuLayer> menu = MenuLayer::create();
             ASSERT_TRUE(menu);
             engine::testing::currentScene()->addChild(menu.get());
             menu->onFreeGold(nullptr);
             engine::testing::advance(0.3);
             confirmOffer();
             t.screen = menu;
         },
         [](T& t) { return t.goldGained() / 100; }},
    };
    return all;
}

TEST_F(RewardedAdWaitTest, EveryTagIsPaidOnceForAVideoWatchedToItsEndAndNeverForAFailedOne) {
    const struct {
        const char* result;
        double delay;
    } answers[] = {{"1", 40}, {"1", 90}, {"-1", 40}, {"-1", 90}};
    for (const auto& feature : features()) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(feature.name) + ", answer " + answer.result + " after " +
                         std::to_string(static_cast<int>(answer.delay)) + " s");
            startCase(answer.result, answer.delay);
            feature.ask(*this);
            ASSERT_EQ(KtAdManager::getInstance()->getRewardTag(), feature.tag);
            engine::testing::advance(answer.delay - 1.0);
            EXPECT_EQ(feature.paid(*this), 0) << "before the answer";
            // The wait of a minute has ended by now for the late answers; the feature heard "not earned".
            EXPECT_EQ(KtAdManager::getInstance()->getOwedRewardTag(), answer.delay > 60 ? feature.tag : 0);
            engine::testing::advance(10.0);  // the answer, and what it sets going (a spin, a revive)
            const int expected = answer.result[0] == '1' ? 1 : 0;
            EXPECT_EQ(feature.paid(*this), expected);
            // An answer the host repeats pays nothing more.
            KtAdManager::getInstance()->rewardHandle(true);
            engine::testing::advance(10.0);
            EXPECT_EQ(feature.paid(*this), expected);
            EXPECT_EQ(KtAdManager::getInstance()->getOwedRewardTag(), 0);
        }
    }
}

}  // namespace
