/*
 * Shows the day's tasks as rows with a claim button each and pays the gold of finished ones. What
 * a task has reached, whether it can be claimed and how it reads are worked out from the profile
 * at each call, without a panel, so other screens can ask too. The panel keeps only its nodes:
 * initPanel builds them with empty task texts, and refresh fills them when the profile reports a
 * change. A claim asks the same rule again, goes to the profile, and then sends coins flying to
 * the gold display.
 */
#include "menu/DailyRewardPanel.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "kit/TemplateFormatter.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/RightToLeft.h"

namespace {
const char* const kRowFrame = "bg_box_lite.png";
const char* const kCupFrame = "icon_cup.png";
const char* const kCoinFrame = "icon_coin.png";
const char* const kClaimedFrame = "icon_right.png";
const engine::Color3B kClaimedColor(0, 255, 0);
const engine::Color3B kRowColor(16, 16, 16);

// These numbers index the three tables below and the arrays of nodes, serve as button tags and are
// passed to the profile as the task's key. A new or moved task must change in all tables together.
enum Task : int { LOGIN = 0, GAMES_2 = 1, TILE_512 = 2, GAMES_5 = 3, TILE_4096 = 4, WHEEL = 5, AD = 6 };

const char* const formatDailyArr[DailyRewardPanel::TASK_COUNT] = {
    "str_daily_login",   "format_daily_game",         "format_daily_merge_number",
    "format_daily_game", "format_daily_merge_number", "format_daily_wheel",
    "format_daily_ad"};
// The unit depends on the task: games, spins and videos are counts, while tiles are levels, so 9
// stands for 2^9 = 512 and 12 for 4096. The login's 0 is never compared.
const int dailyTargetArr[DailyRewardPanel::TASK_COUNT] = {0, 2, 9, 5, 12, 1, 1};
const int dailyRewardArr[DailyRewardPanel::TASK_COUNT] = {30, 20, 30, 40, 50, 20, 20};

constexpr int kFreshLevel = 2;  // today's best tile of a day without games
constexpr double kSecondsPerDay = 86400.0;

bool validTask(int task) { return task >= 0 && task < DailyRewardPanel::TASK_COUNT; }

// The profile's today counters belong to its last game day, which only some operations bring up
// to date; yesterday's counts must not pay today's tasks.
bool countersAreToday(const GameData* data) { return data->getLastGameDay() == KtTools::ktDaysFrom1970(); }

// The wheel counter is never reset by the day change, so "spun today" comes from the two wheel
// stamps instead: a day's first spin with the spin button is always its free one, which stamps the
// day, and a video spin stamps its second.
bool wheelSpunToday(const GameData* data) {
    const int today = KtTools::ktDaysFrom1970();
    // As the counter is not reset by the day, zero means that there was no spin at all, and the
    // stamps need not be asked.
    if (data->getTodayWheelCount() <= 0) return false;
    if (data->getLastFreeWheelDay() == today) return true;
    const int adSecond = data->getLastAdWheelSecond();
    // The cast drops the fraction, giving whole days: second 172799 belongs to day 1 and second
    // 172800 to day 2. A stamp of 0 or less was ruled out first, so it cannot pass for day 0.
    return adSecond > 0 && static_cast<int>(adSecond / kSecondsPerDay) == today;
}
}  // namespace

engine::RefPtr<DailyRewardPanel> DailyRewardPanel::create() {
    return engine::makeRef<DailyRewardPanel>([](DailyRewardPanel& panel) { return panel.initPanel(); });
}

DailyRewardPanel::DailyRewardPanel() {
    bgType = PANEL_BG_GLOW;
    showCloseBtn = true;
}

int DailyRewardPanel::taskProgress(int task) {
    // The result is the raw progress and may exceed the target; taskText cuts it for display, and
    // isTaskClaimable only needs "at least".
    const GameData* data = GameData::getInstance();
    const bool today = countersAreToday(data);
    switch (task) {
        case GAMES_2:
        case GAMES_5: return today ? data->getTodayGameCount() : 0;
        case TILE_512:
        // Both sides of this choice are tile levels, to match the targets. On a day without games
        // the level is 2, far below 9 and 12.
        case TILE_4096: return today ? data->getTodayNumRecord() : kFreshLevel;
        // The wheel counts as done or not done, which is why its target is 1.
        case WHEEL: return wheelSpunToday(data) ? 1 : 0;
        case AD: return today ? data->getTodayRewardAdCount() : 0;
        // The login ends here as well; its claim does not depend on progress.
        default: return 0;
    }
}

bool DailyRewardPanel::isTaskClaimable(int task) {
    // The check comes first because the task number is used as an index below.
    if (!validTask(task)) return false;
    const GameData* data = GameData::getInstance();
    // The profile keeps the day of the last claim, so a new day number opens the task again
    // without any reset.
    if (data->getDailyRewardDay(task) == KtTools::ktDaysFrom1970()) return false;
    // A better result also counts: a best tile of level 10 finishes the task for level 9.
    return task == LOGIN || taskProgress(task) >= dailyTargetArr[task];
}

bool DailyRewardPanel::isExistReward() {
    for (int task = 0; task < TASK_COUNT; ++task)
        if (isTaskClaimable(task)) return true;
    return false;
}

std::string DailyRewardPanel::taskText(int task) {
    if (!validTask(task)) return {};
    KtTextManager* text = KtTextManager::getInstance();
    const int target = dailyTargetArr[task];
    switch (task) {
        case LOGIN: return text->getStringByName(formatDailyArr[task]);
        case TILE_512:
        case TILE_4096:
            // The template must hold exactly one %s, filled here with "512" or "4096". The larger
            // buffer allows 127 bytes, as these sentences can be long in some languages.
            return text->formatString(formatDailyArr[task], {KtTools::ktLevelToNumStr(target)},
                                      TemplateFormatter::LARGE_BUFFER);
        default: {
            // Extra progress is hidden: seven games against a target of five read as 5 of 5, three
            // as 3 of 5.
            const int shown = std::min(taskProgress(task), target);
            // The template needs three int conversions in this order: target, progress, target.
            // With another number of them formatString shows the template unfilled.
            return text->formatString(formatDailyArr[task], {target, shown, target}, TemplateFormatter::LARGE_BUFFER);
        }
    }
}

bool DailyRewardPanel::initPanel() {
    const engine::Size win = SafeBox::size();
    const engine::Size panel(0.9f * win.width, 0.8f * win.height);
    if (!initWithSize(panel)) return false;

    engine::RefPtr<engine::Label> title = KtLabelUtils::createLabelWithFontSizeAndColor(
        KtTextManager::getInstance()->getStringByName("str_daily_reward"), 64, engine::Color4B::WHITE);
    if (title) {
        title->setPosition(0.5f * panel.width, 0.95f * panel.height);
        bgNode->addChild(title.get());
    }

    const float sw = 0.94f * panel.width, sh = 0.86f * panel.height;
    const float rowHeight = 0.2f * sw;
    // A list 1000 wide has rows of 200 and seven of them take 1400. If the view is higher, its
    // height is used, so the first row still starts at the top.
    const float contentHeight = std::max(TASK_COUNT * rowHeight, sh);
    engine::RefPtr<engine::ui::ScrollView> scroll = engine::ui::ScrollView::create();
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!scroll || !menu) return false;
    scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll->setContentSize({sw, sh});
    scroll->setInnerContainerSize({sw, contentHeight});
    scroll->setScrollBarEnabled(true);
    scroll->setPosition(0.5f * panel.width - sw / 2, 0.45f * panel.height - sh / 2);
    bgNode->addChild(scroll.get());
    menu->setPosition(0, 0);
    // The buttons live in this one menu above the rows, not inside the rows. It stands at the
    // content's origin, so addRow can give button positions in content coordinates.
    scroll->addChild(menu.get(), 99);

    const engine::Size rowSize(0.9f * sw, 0.9f * rowHeight);
    for (int task = 0; task < TASK_COUNT; ++task) {
        // Heights run upwards, so rows are counted down from the top: with 1400 and rows of 200
        // the centres are 1300, 1100 and so on to 100.
        const engine::Vec2 centre(0.5f * sw, contentHeight - 0.5f * rowHeight - task * rowHeight);
        // One row without background or claim button fails the whole panel, so refresh can count
        // on all buttons being there.
        if (!addRow(scroll.get(), menu.get(), task, rowSize, centre)) return false;
    }
    return true;
}

bool DailyRewardPanel::addRow(engine::Node* content, engine::Node* menu, int task, const engine::Size& rowSize,
                              const engine::Vec2& centre) {
    engine::RefPtr<engine::Scale9Sprite> row = GameLogic::createScale9Spite(kRowFrame, rowSize, kRowColor);
    if (!row) {
        engine::log("DailyRewardPanel: no row background (frame \"%s\" missing?)", kRowFrame);
        return false;
    }
    row->setPosition(centre);
    content->addChild(row.get());
    const float rw = rowSize.width, rh = rowSize.height;
    const float sw = content->getContentSize().width;
    // For a list 1000 wide the row is 900 by 180 and the button 150 by 80.
    const engine::Size claimSize(0.15f * sw, 0.08f * sw);

    // Read from the right in Arabic: cup, task and reward from the right edge, the button at the left.
    if (engine::RefPtr<engine::Sprite> cup = engine::Sprite::createWithSpriteFrameName(kCupFrame)) {
        RightToLeft::place(cup.get(), {0.1f * rw, 0.5f * rh}, rw);
        row->addChild(cup.get());
    }
    // Made empty on purpose: the text contains progress, which refresh writes.
    taskLabels[task] = KtLabelUtils::createLabelWithFontSizeAndColor("", 48, engine::Color4B::WHITE);
    if (taskLabels[task]) {
        RightToLeft::place(taskLabels[task].get(), {0.2f * rw, 0.7f * rh}, rw, {0, 0.5f});
        // A long task shrinks rather than run under the claim button or off the row's top.
        const float claimEdge = 0.88f * rw - 0.5f * claimSize.width;
        // In a row 900 wide the button's near edge is at 792 - 75 = 717. Less a gap of 18 and the
        // start at 180, the text gets 519.
        taskLabels[task]->setFitBox({claimEdge - 0.02f * rw - 0.2f * rw, 0.6f * rh});
        row->addChild(taskLabels[task].get());
    }
    coinIcons[task] = engine::Sprite::createWithSpriteFrameName(kCoinFrame);
    if (coinIcons[task]) {
        coinIcons[task]->setScale(COIN_SCALE);
        const float iconWidth = coinIcons[task]->getContentSize().width;
        // Half the scaled icon width is added so that the icon's edge, not its centre, lines up
        // with the start of the task text.
        RightToLeft::place(coinIcons[task].get(), {0.2f * rw + 0.5f * COIN_SCALE * iconWidth, 0.25f * rh}, rw);
        row->addChild(coinIcons[task].get());
    }
    // The template is written here rather than read from the text table; its leading space keeps
    // the number off the icon.
    const std::string rewardText = KtTextManager::getInstance()->fillTemplate(" %d", {dailyRewardArr[task]});
    if (engine::RefPtr<engine::Label> reward =
            KtLabelUtils::createLabelWithFontSizeAndColor(rewardText, 36, engine::Color4B::WHITE)) {
        RightToLeft::place(reward.get(), {0.3f * rw, 0.25f * rh}, rw, {0, 0.5f});
        row->addChild(reward.get());
    }

    claimBtns[task] =
        GameLogic::createNormalBtn(KtTextManager::getInstance()->getStringByName("str_receive"), claimSize, 36);
    if (!claimBtns[task]) {
        engine::log("DailyRewardPanel: no claim button for task %d", task);
        return false;
    }
    claimBtns[task]->setTag(task);
    // Measured from the row's centre: 0.38 to the right is 0.88 across the row, and the negative
    // value mirrors it to 0.12.
    const float buttonX = (RightToLeft::isActive() ? -0.38f : 0.38f) * rw;
    // The row's centre is added because the button is a child of the menu and does not move with
    // the row.
    claimBtns[task]->setPosition(centre.x + buttonX, centre.y);
    // The coins of a claim start by the row's coin icon: from the button's lower-left corner, the
    // icon's place in the row less the button's centre (0.88 of the row across, half of it up).
    if (task == 0 && coinIcons[task])
        flyOffset = coinIcons[task]->getPosition() - engine::Vec2(0.5f * rw + buttonX, 0.5f * rh);
    addClaimedMark(row.get(), task);
    claimBtns[task]->setCallback([this](engine::Ref* sender) { onDailyReward(sender); });
    static_cast<engine::Menu*>(menu)->addItem(claimBtns[task].get());
    return true;
}

// A green check mark on the cup's lower corner, on the reading end's side.
void DailyRewardPanel::addClaimedMark(engine::Node* row, int task) {
    claimedMarks[task] = engine::Sprite::createWithSpriteFrameName(kClaimedFrame);
    if (!claimedMarks[task]) {
        engine::log("DailyRewardPanel: no claimed mark (frame \"%s\" missing?)", kClaimedFrame);
        return;
    }
    const engine::Size& rowSize = row->getContentSize();
    const float width = claimedMarks[task]->getContentSize().width;
    // The mark becomes half as wide as the row is high, 90 in a row of 180. A frame without width
    // keeps its scale, which avoids dividing by zero.
    if (width > 0) claimedMarks[task]->setScale(0.5f * rowSize.height / width);
    claimedMarks[task]->setColor(kClaimedColor);
    RightToLeft::place(claimedMarks[task].get(), {0.1f * rowSize.width + 0.25f * rowSize.height, 0.3f * rowSize.height},
                       rowSize.width);
    // Hidden until refresh finds that the profile's claim day is today.
    claimedMarks[task]->setVisible(false);
    row->addChild(claimedMarks[task].get(), 1);
}

engine::MenuItemSprite* DailyRewardPanel::getClaimBtn(int task) const {
    // Null covers both a task out of range and a node that was not made; the three getters below
    // follow the same rule.
    return validTask(task) ? claimBtns[task].get() : nullptr;
}

engine::Label* DailyRewardPanel::getTaskLabel(int task) const {
    return validTask(task) ? taskLabels[task].get() : nullptr;
}

engine::Sprite* DailyRewardPanel::getCoinIcon(int task) const {
    return validTask(task) ? coinIcons[task].get() : nullptr;
}

engine::Sprite* DailyRewardPanel::getClaimedMark(int task) const {
    return validTask(task) ? claimedMarks[task].get() : nullptr;
}

void DailyRewardPanel::onEnter() {
    BasePanel::onEnter();
    // The profile is kept so that onExit leaves the very object joined here.
    profileSource = GameData::getInstance();
    profileSource->addAListener(this);
}

// The profile joined on entering: at a headless stop the single instances go before the scene, and
// asking for the profile here would make a new one.
void DailyRewardPanel::onExit() {
    if (profileSource) profileSource->removeAListener(this);
    // Letting go also makes a further onExit harmless, since the test above then finds nothing to
    // leave.
    profileSource.reset();
    BasePanel::onExit();
}

void DailyRewardPanel::dataChangedHandle(int code) {
    // Progress, claims and marks all come from the profile, so this one code is enough to repaint
    // everything.
    if (code == KT_DATA_PROFILE) refresh();
}

void DailyRewardPanel::refresh() {
    for (int task = 0; task < TASK_COUNT; ++task) {
        if (taskLabels[task]) taskLabels[task]->setString(taskText(task));
        // A button is disabled both for an unfinished task and for one already claimed; the check
        // mark below tells the two apart.
        GameLogic::setNormalBtnEnabled(claimBtns[task].get(), isTaskClaimable(task));
        if (claimedMarks[task])
            claimedMarks[task]->setVisible(GameData::getInstance()->getDailyRewardDay(task) ==
                                           KtTools::ktDaysFrom1970());
    }
}

void DailyRewardPanel::onDailyReward(engine::Ref* sender) {
    KtSoundEngine::getInstance()->playButtonSound();
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    const int task = button->getTag();
    // A panel left open over midnight may still show yesterday's buttons: ask the rule again.
    if (!isTaskClaimable(task)) {
        refresh();
        return;
    }
    // The amount comes from the same table as the row's label, so what is shown is what is paid.
    GameData::getInstance()->receiveDailyReward(task, dailyRewardArr[task]);

    // Towards the menu's gold display.
    const SafeBox box = SafeBox::get();
    const engine::Size& menu = box.layoutSize;
    // The offset was measured on the first row and serves for every button, because all rows share
    // one layout.
    const engine::Vec2 from = button->convertToWorldSpace(flyOffset);
    // In a layout of 1000 by 2000 the target is (40, 1950), which toWindow converts from the
    // layout's coordinates to the window's.
    GameLogic::showFlyCoins(COIN_SCALE, from, box.toWindow({0.04f * menu.width, menu.height - 0.05f * menu.width}));
}
