#pragma once
#include <string>

// The questions and requests the game sends to the host application, one per static method of
// the host's class com/qbrt/hostbridge/PlatformHandler. Implementations answer with the default of
// each method (false, an empty text, nothing) when they cannot ask.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    virtual bool isShowSplashScene() = 0;
    virtual std::string getGameAgeStr() = 0;
    virtual std::string getGameTitleStr() = 0;
    virtual bool isBangsScreen() = 0;
    virtual bool isCanHoldBanner() = 0;
    virtual void showExitView() = 0;
    virtual bool isShowAboutBtn() = 0;
    virtual void showAbout() = 0;
    virtual bool isShowMoreGameBtn() = 0;
    virtual void showMoreGame() = 0;
    virtual bool isShowRateGameBtn() = 0;
    virtual void rateGame() = 0;
    virtual void loadInterstitialAd() = 0;
    virtual void showInterstitialAd() = 0;
    virtual void loadRewardAd() = 0;
    virtual void showRewardAd() = 0;
    virtual void setBannerAdVisible(bool visible) = 0;
};
