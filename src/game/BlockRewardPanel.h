#pragma once
#include "data/KtDataChangeListener.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/MenuItemSprite.h"
#include "host/KtAdManager.h"
#include "ui/BasePanel.h"

// The goal reward: each new best tile of a game from 1024 (level 10) on shows the tile on a turning
// sun-burst and pays gold, the plain amount or twice that after a rewarded video. The panel can only
// be left by taking the reward; it closes itself 2 s after paying.
class BlockRewardPanel : public BasePanel, public KtDataChangeListener {
public:
    static constexpr int FIRST_REWARD_LEVEL = 10;
    static constexpr int MAX_REWARD_GOLD = 2000;
    static constexpr float CLOSE_DELAY_SECONDS = 2.0f;

    static engine::RefPtr<BlockRewardPanel> create(int level);
    BlockRewardPanel();

    virtual bool initPanel(int level);

    // The plain gold of a level: 50 x level - 450, at most 2000 (level 10 pays 50).
    static int rewardGoldOfLevel(int level);
    // A reward is due for this level: it is 10 or more, above the game's last rewarded level, and no
    // goal reward panel is on screen.
    static bool isNeedRewardNum(int level);
    static bool getIsRewardShowing() { return isRewardShowing; }
    // The goal check of an idle moment of the board: when the game's best tile is due a reward, the
    // fireworks go off and the panel opens. Answers true when it opened.
    static bool showIfDue();

    void showPanel() override;
    void removePanel() override;
    // Back does not close it: the reward must be taken.
    void onKeyBackHandle() override {}

    // Pays the reward, doubled or not, records the level as rewarded, sends coins flying to the game
    // screen's gold display and closes the panel 2 s later. A panel pays at most the doubled amount in
    // all: the video after a plain payment adds the other half.
    void getRewardGold(bool doubled);

    void onViewAd(engine::Ref* sender);
    void onGetGold(engine::Ref* sender);
    // Code 3: the outcome of the goal reward's video (tag 18).
    void dataChangedHandle(int code) override;

    int getRewardLevel() const { return rewardLevel; }
    int getRewardGold() const { return rewardGold; }
    engine::MenuItemSprite* getReceiveBtn() const { return receiveBtn.get(); }
    engine::MenuItemSprite* getDoubleBtn() const { return doubleBtn.get(); }

    void onEnter() override;
    void onExit() override;

private:
    void addButtons(const engine::Size& win);
    void releaseShowing();

    int rewardLevel = 0;
    int rewardGold = 0;
    int paidGold = 0;
    bool holdsShowing = false;
    engine::RefPtr<engine::MenuItemSprite> receiveBtn;
    engine::RefPtr<engine::MenuItemSprite> doubleBtn;
    engine::RefPtr<KtAdManager> adSource;

    static bool isRewardShowing;
};
