#include "host/KtAdManager.h"

#include <new>

#include "engine/base/Singletons.h"

namespace {
KtAdManager* g_adManager = nullptr;
}

KtAdManager* KtAdManager::getInstance() {
    if (!g_adManager) {
        g_adManager = new (std::nothrow) KtAdManager();
        if (g_adManager) engine::registerSingletonRelease(&KtAdManager::releaseInstance);
    }
    return g_adManager;
}

bool KtAdManager::hasInstance() { return g_adManager != nullptr; }

void KtAdManager::releaseInstance() {
    KtAdManager* old = g_adManager;
    g_adManager = nullptr;
    if (old) old->release();
}

KtAdManager::~KtAdManager() { listeners.clear(); }

void KtAdManager::dataChanged() { listeners.notify(KT_DATA_AD); }

void KtAdManager::addAListener(KtDataChangeListener* listener) { listeners.add(listener, KT_DATA_AD); }

void KtAdManager::removeAListener(KtDataChangeListener* listener) { listeners.remove(listener); }

void KtAdManager::setInterstitialAdReady(bool ready) {
    if (ready == interstitialAdReady) return;
    interstitialAdReady = ready;
    dataChanged();
}

void KtAdManager::setRewardAdReady(bool ready) {
    if (ready == rewardAdReady) return;
    rewardAdReady = ready;
    dataChanged();
}

void KtAdManager::rewardHandle(bool success) {
    rewardResult = success ? 1 : -1;
    dataChanged();
}

void KtAdManager::rewardRecieved() {
    rewardResult = 0;
    rewardTag = 0;
}
