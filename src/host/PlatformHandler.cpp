/*
 * Passes the game's questions and requests to the host bridge that is current at the moment of the
 * call. The choice is made in getBridge() and is not remembered here, so a platform host that
 * becomes available later is used from the next call on. Questions without a bridge get false or
 * an empty text, and requests without one are dropped.
 */
#include "host/PlatformHandler.h"

#include "host/DesktopHost.h"
#include "host/HostBridge.h"

namespace {
// Set by the port for the life of the process, like the engine's app registration.
PlatformHandler::BridgeSource g_platformBridge = nullptr;
}  // namespace

// Stores only the function, which is not called until the first getBridge(). Passing null goes
// back to the desktop host.
void PlatformHandler::setPlatformBridge(BridgeSource source) { g_platformBridge = source; }

HostBridge* PlatformHandler::getBridge() {
    if (g_platformBridge) {
        // A null answer sends just this call to the desktop host; the source stays registered and
        // is asked again next time.
        if (HostBridge* bridge = g_platformBridge()) return bridge;
    }
    return DesktopHost::getInstance();
}

// The pointer is checked because the desktop host's getInstance() is passed on unchecked.
bool PlatformHandler::isShowSplashScene() {
    HostBridge* b = getBridge();
    return b ? b->isShowSplashScene() : false;
}

std::string PlatformHandler::getGameAgeStr() {
    HostBridge* b = getBridge();
    return b ? b->getGameAgeStr() : std::string();
}

std::string PlatformHandler::getGameTitleStr() {
    HostBridge* b = getBridge();
    return b ? b->getGameTitleStr() : std::string();
}

bool PlatformHandler::isBangsScreen() {
    HostBridge* b = getBridge();
    return b ? b->isBangsScreen() : false;
}

bool PlatformHandler::isCanHoldBanner() {
    HostBridge* b = getBridge();
    return b ? b->isCanHoldBanner() : false;
}

// Requests return nothing, so the caller cannot tell a dropped one from one that was passed on.
void PlatformHandler::showExitView() {
    if (HostBridge* b = getBridge()) b->showExitView();
}

bool PlatformHandler::isShowAboutBtn() {
    HostBridge* b = getBridge();
    return b ? b->isShowAboutBtn() : false;
}

void PlatformHandler::showAbout() {
    if (HostBridge* b = getBridge()) b->showAbout();
}

bool PlatformHandler::isShowMoreGameBtn() {
    HostBridge* b = getBridge();
    return b ? b->isShowMoreGameBtn() : false;
}

void PlatformHandler::showMoreGame() {
    if (HostBridge* b = getBridge()) b->showMoreGame();
}

bool PlatformHandler::isShowRateGameBtn() {
    HostBridge* b = getBridge();
    return b ? b->isShowRateGameBtn() : false;
}

void PlatformHandler::rateGame() {
    if (HostBridge* b = getBridge()) b->rateGame();
}

void PlatformHandler::loadInterstitialAd() {
    if (HostBridge* b = getBridge()) b->loadInterstitialAd();
}

void PlatformHandler::showInterstitialAd() {
    if (HostBridge* b = getBridge()) b->showInterstitialAd();
}

void PlatformHandler::loadRewardAd() {
    if (HostBridge* b = getBridge()) b->loadRewardAd();
}

void PlatformHandler::showRewardAd() {
    if (HostBridge* b = getBridge()) b->showRewardAd();
}

void PlatformHandler::setBannerAdVisible(bool visible) {
    if (HostBridge* b = getBridge()) b->setBannerAdVisible(visible);
}
