#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/HostBridge.h"

// The host application of the desktop and headless runs. Its answers are set with
// configure(KEY, VALUE), the runner's `--host KEY=VALUE` option and `host KEY=VALUE` command, or a
// file of KEY=VALUE lines; reset() returns to the defaults, which are the answers of a game
// without any host: no splash, no age or title text, no notch, no optional menu buttons, no ads
// ready, and a rewarded ad that is never answered.
//
// Keys (booleans are 0/1, also true/false, on/off, yes/no):
//   splash=0|1              isShowSplashScene
//   age=TEXT                getGameAgeStr (UTF-8; anything else reads as empty)
//   title=TEXT              getGameTitleStr
//   notch=0|1               isBangsScreen
//   banner=0|1              isCanHoldBanner
//   about=0|1               isShowAboutBtn: the menu offers the about button
//   more_games=0|1          isShowMoreGameBtn: the menu offers the more-games button
//   rate=0|1                isShowRateGameBtn: the menu offers the rate button
//   interstitial_ready=0|1  announced at once to KtAdManager, as the host's interstitialAdReady
//   reward_ready=0|1        announced at once to KtAdManager, as the host's rewardAdReady
//   reward_result=1|0|-1|none  what each showRewardAd answers: 1 earned, 0 or -1 not earned,
//                           none (default) never answers
//   reward_delay=SECONDS    how long after showRewardAd the answer comes (default 0: the next
//                           frame); it is delivered on the main thread by the scheduler
//   reduce_motion=0|1       the device's reduce-motion setting (engine::Device): ambient effects
//                           are not started on screens built while it is on
//   high_contrast=0|1       the device's high-contrast setting (engine::Device): tile faces and
//                           captions too faint for their text are darkened
//   power_save=0|1          the device's battery saver (engine::Device): while it is on, the
//                           ambient motion of the open screens rests (KtAmbientMotion)
// A change of any of these device settings is announced to the open screens (engine::DeviceSettings).
//
// Every request the game makes is noted in order (takeCalls) and logged.
class DesktopHost : public HostBridge {
public:
    static DesktopHost* getInstance();
    static void releaseInstance();

    // False, with a log line, for an unknown key or a value it cannot take; nothing changes then.
    static bool configure(const std::string& key, const std::string& value);
    static bool configureFromArgument(const std::string& keyEqualsValue);
    // One KEY=VALUE a line; blank lines and lines starting with '#' are skipped. False when the
    // file cannot be read or any line is refused (the other lines still apply).
    static bool configureFromFile(const std::string& path);
    // The default answers; answers still pending are dropped; the noted requests are cleared.
    static void reset();
    // The requests since the last call, such as "showRewardAd" or "setBannerAdVisible 1"; the
    // latest kMaxNotedCalls of them.
    static constexpr size_t kMaxNotedCalls = 1000;
    static std::vector<std::string> takeCalls();

    bool isShowSplashScene() override;
    std::string getGameAgeStr() override;
    std::string getGameTitleStr() override;
    bool isBangsScreen() override;
    bool isCanHoldBanner() override;
    void showExitView() override;
    bool isShowAboutBtn() override;
    void showAbout() override;
    bool isShowMoreGameBtn() override;
    void showMoreGame() override;
    bool isShowRateGameBtn() override;
    void rateGame() override;
    void loadInterstitialAd() override;
    void showInterstitialAd() override;
    void loadRewardAd() override;
    void showRewardAd() override;
    void setBannerAdVisible(bool visible) override;

    ~DesktopHost() override = default;

private:
    DesktopHost();
    struct Answers {
        bool splash = false;
        std::string age;
        std::string title;
        bool notch = false;
        bool banner = false;
        bool about = false;
        bool moreGames = false;
        bool rate = false;
        bool interstitialReady = false;
        bool rewardReady = false;
        int rewardResult = 0;  // 1 earned, -1 not earned, 0 never answered
        double rewardDelay = 0;
    };
    bool set(const std::string& key, const std::string& value);
    void note(const std::string& call);

    Answers answers_;
    std::vector<std::string> calls_;
    // Pending answers hold a weak view of this; a reset or the end of the host cancels them.
    std::shared_ptr<int> pendingToken_;
    unsigned nextAnswer_ = 0;
};
