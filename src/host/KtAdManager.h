#pragma once
#include "data/KtDataChangeListener.h"
#include "data/ListenerList.h"
#include "engine/base/Ref.h"

// Which feature asked for the rewarded ad being shown; only that feature acts on the answer.
enum KtRewardTag : int {
    KT_REWARD_TAG_NONE = 0,
    KT_REWARD_TAG_WHEEL = 17,
    KT_REWARD_TAG_GOAL = 18,
    KT_REWARD_TAG_THEME_GOLD = 19,
    KT_REWARD_TAG_REVIVE = 20,
    KT_REWARD_TAG_PROP_GOLD = 21,
    KT_REWARD_TAG_MENU_GOLD = 22,
};

// The ad state the host reports through its callbacks. Listeners are told with code 3.
//
// Rewarded ads: the feature sets its tag, asks the host to show the ad, and on the code-3
// notification acts only when the tag is its own and the result is non-zero (1 earned, -1 not),
// then calls rewardRecieved() so a later notification does not pay twice.
//
// A host that never answers would leave the feature waiting for ever: after kRewardWaitSeconds
// of frames the wait ends and the feature hears "not earned". Frames stop while the app is in the
// background, which is where a full-screen ad puts it; a host that plays its video over the game
// without pausing it plays 30 s videos and a closing card, so the wait is longer than that. The
// tag whose wait ended stays owed: a success that arrives after all, before any other ad is asked
// for, is delivered as that tag's answer (its feature pays it now or when it next listens); a late
// failure changes nothing. Once another ad is asked for, a late answer counts for the new one
// (the host's answer names no request).
class KtAdManager : public engine::Ref {
public:
    static constexpr float kRewardWaitSeconds = 60.0f;

    static KtAdManager* getInstance();
    static void releaseInstance();
    static bool hasInstance();  // without making one

    ~KtAdManager() override;
    virtual void dataChanged();
    virtual bool getIsInterstitialAdReady() const { return interstitialAdReady; }
    virtual bool getIsRewardAdReady() const { return rewardAdReady; }
    virtual int getRewardResult() const { return rewardResult; }
    virtual int getRewardTag() const { return rewardTag; }
    // A new request: the tag, no result yet (an answer nobody took must not pay this feature),
    // nothing owed any more, and the wait for the host's answer starts.
    virtual void setRewardTag(int tag);
    bool isWaitingForReward() const { return waiting; }
    // The tag whose wait ended without an answer and that a late success would still pay; 0 none.
    int getOwedRewardTag() const { return owedTag; }

    // Calls the listener's dataChangedHandle(3) at once, then keeps it (with a reference).
    void addAListener(KtDataChangeListener* listener);
    void removeAListener(KtDataChangeListener* listener);

    // From the host: each notifies only when the value changes.
    void setInterstitialAdReady(bool ready);
    void setRewardAdReady(bool ready);
    // From the host when a rewarded ad closes; notifies, except for a late failure of an owed tag.
    void rewardHandle(bool success);
    // The acting feature clears the answer and the tag, without a notification. Spelt so on
    // purpose: outside suites call it by this name.
    void rewardRecieved();

    size_t listenerCount() const { return listeners.size(); }

private:
    KtAdManager() = default;
    void startWait();
    void stopWait();
    void waitEnded();
    void lateAnswer(bool success);

    bool interstitialAdReady = false;
    bool rewardAdReady = false;
    int rewardResult = 0;
    int rewardTag = 0;
    bool waiting = false;
    int owedTag = 0;
    ListenerList listeners;
};
