#pragma once
#include <string>

#include "data/GameData.h"
#include "data/KtDataChangeListener.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "ui/BasePanel.h"

// The seven daily tasks (log in, two games, the tile 512, five games, the tile 4096, a wheel spin, a
// rewarded video), each claimable once a day when its condition holds. Claiming pays the task's
// gold into the profile and flies coins towards the gold display. The rows follow the profile:
// every code-1 notification refreshes them.
class DailyRewardPanel : public BasePanel, public KtDataChangeListener {
public:
    static constexpr int TASK_COUNT = 7;
    static constexpr float COIN_SCALE = 0.7f;

    static engine::RefPtr<DailyRewardPanel> create();
    DailyRewardPanel();

    virtual bool initPanel();

    // The action of a claim button; the sender's tag is the task number.
    void onDailyReward(engine::Ref* sender);
    // Code 1 refreshes every row; other codes are ignored.
    void dataChangedHandle(int code) override;

    // True when at least one task can be claimed now: the main menu's red mark on its daily button.
    static bool isExistReward();
    // Task i's condition holds today and it has not been claimed today; false outside 0-6.
    static bool isTaskClaimable(int task);
    // Today's progress towards task i's target (not capped).
    static int taskProgress(int task);
    // The text of task i's row in the current language.
    static std::string taskText(int task);

    engine::MenuItemSprite* getClaimBtn(int task) const;
    engine::Label* getTaskLabel(int task) const;
    engine::Sprite* getCoinIcon(int task) const;
    // The check mark beside a task claimed today (hidden otherwise): its button alone would look
    // like one of a task not yet reached.
    engine::Sprite* getClaimedMark(int task) const;
    // From a claim button's lower-left corner to where its flying coins start.
    const engine::Vec2& getFlyOffset() const { return flyOffset; }

    void onEnter() override;
    void onExit() override;

private:
    bool addRow(engine::Node* content, engine::Node* menu, int task, const engine::Size& rowSize,
                const engine::Vec2& centre);
    void refresh();
    void addClaimedMark(engine::Node* row, int task);

    engine::RefPtr<engine::MenuItemSprite> claimBtns[TASK_COUNT];
    engine::RefPtr<engine::Label> taskLabels[TASK_COUNT];
    engine::RefPtr<engine::Sprite> coinIcons[TASK_COUNT];
    engine::RefPtr<engine::Sprite> claimedMarks[TASK_COUNT];
    engine::Vec2 flyOffset;
    // The profile this panel listens to while it is in the scene.
    engine::RefPtr<GameData> profileSource;
};
