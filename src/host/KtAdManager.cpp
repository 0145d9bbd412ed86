#include "host/KtAdManager.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {
KtAdManager* g_adManager = nullptr;
const char* const kWaitKey = "rewardWait";
}  // namespace

KtAdManager* KtAdManager::getInstance() {
    if (!g_adManager) {
        g_adManager = new (std::nothrow) KtAdManager();
        if (g_adManager) engine::registerSingletonRelease(&KtAdManager::releaseInstance);
    }
    return g_adManager;
}

bool KtAdManager::hasInstance() { return g_adManager != nullptr; }

// The global is cleared before the reference is dropped, so hasInstance() already answers false
// while the destructor runs.
void KtAdManager::releaseInstance() {
    KtAdManager* old = g_adManager;
    g_adManager = nullptr;
    if (old) old->release();
}

KtAdManager::~KtAdManager() {
    // The scheduled callback captures this object, so it must be cancelled before the object goes.
    stopWait();
    listeners.clear();
}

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

void KtAdManager::setRewardTag(int tag) {
    owedTag = KT_REWARD_TAG_NONE;
    rewardTag = tag;
    rewardResult = 0;
    if (tag != KT_REWARD_TAG_NONE)
        startWait();
    else
        stopWait();
}

void KtAdManager::rewardHandle(bool success) {
    stopWait();
    if (owedTag != KT_REWARD_TAG_NONE) {
        lateAnswer(success);
        return;
    }
    rewardResult = success ? 1 : -1;
    dataChanged();
}

// The answer to the request whose wait ended: its feature was told "not earned" and has cleared
// the tag (or will, when it next listens); a success is its answer after all.
void KtAdManager::lateAnswer(bool success) {
    const int tag = owedTag;
    owedTag = KT_REWARD_TAG_NONE;
    if (!success) {
        engine::log("KtAdManager: the late answer for tag %d is not earned; nothing changes", tag);
        return;
    }
    engine::log("KtAdManager: the late answer for tag %d is earned; it is paid now", tag);
    rewardTag = tag;
    rewardResult = 1;
    dataChanged();
}

void KtAdManager::rewardRecieved() {
    stopWait();
    rewardResult = 0;
    rewardTag = 0;
}

// On the director's scheduler: it counts frames, and there are none while the app is away.
void KtAdManager::startWait() {
    // Without a director there is no timeout, and the request stays open until the host answers.
    if (!engine::Director::hasInstance()) return;
    waiting = true;
    engine::Director::getInstance()->getScheduler()->scheduleOnce([this](float) { waitEnded(); }, this,
                                                                  kRewardWaitSeconds, kWaitKey);
}

void KtAdManager::stopWait() {
    if (!waiting) return;
    waiting = false;
    if (engine::Director::hasInstance()) engine::Director::getInstance()->getScheduler()->unschedule(kWaitKey, this);
}

// The feature hears of a failed ad (its toast, its buttons back) and clears the request as usual;
// the tag stays owed, for an answer the host sends after all.
void KtAdManager::waitEnded() {
    waiting = false;
    engine::log("KtAdManager: the rewarded ad for tag %d had no answer in %.0f s; taken as not earned until it answers",
                rewardTag, static_cast<double>(kRewardWaitSeconds));
    owedTag = rewardTag;
    rewardResult = -1;
    dataChanged();
}
