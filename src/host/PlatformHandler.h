#pragma once
#include <string>

class HostBridge;

// The game's side of the host application: each call asks the host through the current bridge
// (the JNI bridge once a Java VM is known, otherwise the desktop host) and hands back its answer,
// or the default answer when the host cannot be asked.
class PlatformHandler {
public:
    static bool isShowSplashScene();
    static std::string getGameAgeStr();
    static std::string getGameTitleStr();
    static bool isBangsScreen();
    static bool isCanHoldBanner();
    static void showExitView();
    static bool isShowAboutBtn();
    static void showAbout();
    static bool isShowMoreGameBtn();
    static void showMoreGame();
    static bool isShowRateGameBtn();
    static void rateGame();
    static void loadInterstitialAd();
    static void showInterstitialAd();
    static void loadRewardAd();
    static void showRewardAd();
    static void setBannerAdVisible(bool visible);

    // There is no leaderboard host: never shown, nothing submitted.
    static bool isShowLeaderboard() { return false; }
    static void showLeaderboard() {}
    static void submitToLeaderboard(int score) { (void)score; }

    // The bridge asked: the platform's own host while it can be asked, otherwise the desktop host.
    static HostBridge* getBridge();
    // A port with a host of its own (the JNI bridge on Android) names a function that answers it,
    // or null while it cannot be asked; null (the default) leaves the desktop host.
    using BridgeSource = HostBridge* (*)();
    static void setPlatformBridge(BridgeSource source);
};
