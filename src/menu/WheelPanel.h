#pragma once
#include "data/GameData.h"
#include "data/KtDataChangeListener.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "host/KtAdManager.h"
#include "ui/BasePanel.h"

// The lucky wheel: eight gold prizes under a fixed needle. One spin a day is free, others cost 80
// gold, and a rewarded video buys a spin once an hour. The sector is drawn when the spin starts; the
// wheel slows down smoothly onto it and its prize is paid when it stops.
class WheelPanel : public BasePanel, public KtDataChangeListener {
public:
    static constexpr int SECTOR_COUNT = 8;
    static constexpr int SPIN_PRICE = 80;
    static constexpr int AD_COOLDOWN_SECONDS = 3600;

    static engine::RefPtr<WheelPanel> create();
    WheelPanel();

    virtual bool initPanel();

    // The spin button: the free spin or one for gold.
    void onCostGold(engine::Ref* sender);
    // The video button: the spin starts when the video's reward arrives.
    void onViewAd(engine::Ref* sender);

    void startRotate();
    void rotateLoop(float dt);
    void rotateEnd();

    // Every second while the panel is open: the video button's countdown.
    void panelLoop(float dt);
    // Recomputes the countdown from the profile's stamp of the last video spin.
    void updateAdState();

    // Code 1 the profile (the spin price), code 3 the ad state (a video spin's reward).
    void dataChangedHandle(int code) override;

    // Today's free spin has not been taken: the main menu's red mark on its wheel button.
    static bool isExitFreeWheel();
    // The gold of sector k (0-7): 10, 60, 110, 160, 10, 60, 110, 160.
    static int prizeOfSector(int sector);
    // A sector drawn at random with the C library's generator (seeded by the main menu).
    static int drawSector();

    engine::Sprite* getWheelSprite() const { return wheelSprite.get(); }
    engine::Label* getInfoLabel() const { return infoLabel.get(); }
    engine::MenuItemSprite* getCostBtn() const { return costBtn.get(); }
    engine::MenuItemSprite* getAdBtn() const { return adBtn.get(); }
    engine::Label* getAdTipLabel() const { return adTipLabel.get(); }
    engine::Label* getTimerLabel() const { return timerLabel.get(); }
    int getSpinCost() const { return spinCost; }
    int getAdCooldown() const { return adCooldown; }
    bool getIsRotating() const { return isRotating; }
    int getResultSector() const { return resultSector; }
    float getTargetAngle() const { return targetAngle; }

    // Closing while the wheel turns pays the drawn prize at once.
    void removePanel() override;
    void onEnter() override;
    void onExit() override;

private:
    void addSectors();
    void addButtons(const engine::Size& win);
    void updateSpinCost();
    void onAdReward();
    static float random01();
    void settleUnfinishedSpins();
    void payUnfinishedSpins();

    engine::RefPtr<engine::Sprite> wheelSprite;
    engine::RefPtr<engine::Label> infoLabel;
    engine::RefPtr<engine::MenuItemSprite> costBtn;
    engine::RefPtr<engine::MenuItemSprite> adBtn;
    engine::RefPtr<engine::Label> adTipLabel;
    engine::RefPtr<engine::Label> timerLabel;
    int spinCost = 0;
    int adCooldown = 0;
    bool isRotating = false;
    int resultSector = 0;
    float targetAngle = 0;
    float currentAngle = 0;
    // Video rewards that arrived while the wheel was turning; each spins once the wheel stops.
    int pendingAdSpins = 0;
    // The turning spin's prize was paid when the app went to the background (the app may be ended
    // there); the wheel still stops on it afterwards, without paying again.
    bool spinPaidAhead = false;
    // The data sources this panel listens to while it is in the scene.
    engine::RefPtr<GameData> profileSource;
    engine::RefPtr<KtAdManager> adSource;
};
