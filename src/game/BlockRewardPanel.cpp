#include "game/BlockRewardPanel.h"

#include <algorithm>

#include "board/ColorBlock.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Device.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "host/PlatformHandler.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "ui/CurrencyNode.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtAmbientMotion.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/KtToastManager.h"
#include "widgets/RightToLeft.h"

namespace {
const char* const kSunBurstFrame = "sun_burst.png";
const char* const kAdFrame = "icon_ad.png";
const char* const kCoinFrame = "icon_coin.png";
constexpr float kSunBurstTurnSeconds = 3.0f;
constexpr int kSunBurstTurnTag = 1;  // its turning action
constexpr float kButtonFontSize = 56.0f;

}  // namespace

bool BlockRewardPanel::isRewardShowing = false;

engine::RefPtr<BlockRewardPanel> BlockRewardPanel::create(int level) {
    return engine::makeRef<BlockRewardPanel>([level](BlockRewardPanel& panel) { return panel.initPanel(level); });
}

BlockRewardPanel::BlockRewardPanel() {
    bgType = PANEL_BG_PLAIN;
    showCloseBtn = false;
}

// Level 10 gives 500 - 450 = 50 and level 20 gives 550. Levels up to 9 clamp to 0, and from level
// 49 on (2450 - 450) the result stays at 2000.
int BlockRewardPanel::rewardGoldOfLevel(int level) {
    // In 64 bits: a level read from an edited store may be near the int limit.
    return static_cast<int>(std::clamp<int64_t>(50LL * level - 450, 0, MAX_REWARD_GOLD));
}

bool BlockRewardPanel::isNeedRewardNum(int level) {
    return level >= FIRST_REWARD_LEVEL && !isRewardShowing && LevelData::getInstance()->getLastRewardLevel() < level;
}

bool BlockRewardPanel::showIfDue() {
    // Just the current best level is looked at: if it goes from 10 to 12 between two checks, one
    // reward is offered, for 12.
    const int level = LevelData::getInstance()->getMaxNumLevel();
    if (!isNeedRewardNum(level)) return false;
    engine::RefPtr<BlockRewardPanel> panel = create(level);
    if (!panel) {
        // Without its panel the reward stays due rather than lost; the check runs every idle frame,
        // so the failure is told once a level.
        static int lastFailedLevel = 0;
        if (lastFailedLevel != level) engine::log("BlockRewardPanel: no goal reward panel for level %d", level);
        lastFailedLevel = level;
        return false;
    }
    // Started only after the panel has been built, so a failed attempt, which may repeat every
    // idle frame, sets off no fireworks.
    GameLogic::showFullSceneFireworks();
    panel->showPanel();
    return true;
}

bool BlockRewardPanel::initPanel(int level) {
    if (!initWithSize({0, 0})) return false;
    rewardLevel = level;
    rewardGold = rewardGoldOfLevel(level);
    const engine::Size win = SafeBox::size();

    engine::RefPtr<engine::Label> title = KtLabelUtils::createLabelWithFontSizeAndColor(
        KtTextManager::text("str_goal_attainment"), 68, engine::Color4B::WHITE);
    if (title) {
        title->setPosition(0.5f * win.width, 0.82f * win.height);
        bgNode->addChild(title.get());
    }
    if (engine::RefPtr<engine::Sprite> sun = engine::Sprite::createWithSpriteFrameName(kSunBurstFrame)) {
        sun->setPosition(0.5f * win.width, 0.6f * win.height);
        // Its turning is ambient: a device that asks for less motion gets a still sun, and one
        // that saves power a sun that stands while it does.
        bgNode->addChild(sun.get());
        if (!engine::Device::isReduceMotion()) {
            engine::Sprite* turning = sun.get();
            KtAmbientMotion::follow(turning, [turning](bool rest) {
                if (rest) {
                    turning->stopActionByTag(kSunBurstTurnTag);
                } else if (!turning->getActionByTag(kSunBurstTurnTag)) {
                    engine::RefPtr<engine::Action> turn =
                        engine::RepeatForever::create(engine::RotateBy::create(kSunBurstTurnSeconds, 360));
                    turn->setTag(kSunBurstTurnTag);
                    turning->runAction(turn.get());
                }
            });
        }
    } else {
        engine::log("BlockRewardPanel: no sun-burst (frame \"%s\" missing?)", kSunBurstFrame);
    }
    if (engine::RefPtr<ColorBlock> tile = ColorBlock::create(level, 0.2f * win.width, true)) {
        tile->setPosition(0.5f * win.width, 0.6f * win.height);
        bgNode->addChild(tile.get(), 1);
    }
    engine::RefPtr<engine::Label> rewardLabel =
        KtLabelUtils::createLabelWithFontSizeAndColor(KtTextManager::text("str_reward"), 56, engine::Color4B::WHITE);
    if (rewardLabel) {
        // "Reward:" then the gold, from the reading start (mirrored in Arabic).
        RightToLeft::place(rewardLabel.get(), {0.43f * win.width, 0.35f * win.height}, win.width, {1.0f, 0.5f});
        bgNode->addChild(rewardLabel.get());
    }
    engine::RefPtr<CurrencyNode> gold =
        CurrencyNode::create({0.28f * win.width, 0.11f * win.width}, kCoinFrame, CURRENCY_LEFT);
    if (gold) {
        const float goldWidth = gold->getContentSize().width;
        gold->setPosition(RightToLeft::isActive() ? win.width - 0.44f * win.width - goldWidth : 0.44f * win.width,
                          0.35f * win.height);
        gold->setCurrencyNum(rewardGold, 2);
        bgNode->addChild(gold.get());
    }
    addButtons(win);
    if (!receiveBtn || !doubleBtn) {
        engine::log("BlockRewardPanel: no reward buttons (frames missing?)");
        return false;
    }
    return true;
}

void BlockRewardPanel::addButtons(const engine::Size& win) {
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return;
    menu->setPosition(0, 0);
    bgNode->addChild(menu.get());
    const engine::Size size(0.36f * win.width, 0.13f * win.width);
    doubleBtn = GameLogic::createNormalBtnWithIcon(kAdFrame, "X 2", size, kButtonFontSize, true);
    if (doubleBtn) {
        doubleBtn->setPosition(0.27f * win.width, 0.2f * win.height);
        doubleBtn->setCallback([this](engine::Ref* sender) { onViewAd(sender); });
        menu->addItem(doubleBtn.get());
    }
    receiveBtn = GameLogic::createNormalBtn(KtTextManager::text("str_receive"), size, kButtonFontSize);
    if (receiveBtn) {
        receiveBtn->setPosition(0.73f * win.width, 0.2f * win.height);
        receiveBtn->setCallback([this](engine::Ref* sender) { onGetGold(sender); });
        menu->addItem(receiveBtn.get());
    }
}

void BlockRewardPanel::showPanel() {
    BasePanel::showPanel();
    // The flag goes up only for a panel that really got a parent. Raised for one that did not, it
    // would block later goals, with no closing panel to clear it.
    if (getParent()) {
        isRewardShowing = true;
        holdsShowing = true;
    }
}

void BlockRewardPanel::removePanel() {
    // Released when closing begins, so the next goal need not wait for the panel to be gone; the
    // later call from onExit then finds holdsShowing false and does nothing.
    releaseShowing();
    BasePanel::removePanel();
}

// Only the panel that set the flag clears it: a panel still shrinking away must not clear it for
// the next one, which may already be open.
void BlockRewardPanel::releaseShowing() {
    if (!holdsShowing) return;
    holdsShowing = false;
    isRewardShowing = false;
}

// The source is the one joined on entering: at a headless stop the single instances go before the
// scene, and asking for it here would make a new one.
void BlockRewardPanel::onEnter() {
    BasePanel::onEnter();
    adSource = KtAdManager::getInstance();
    adSource->addAListener(this);
}

// A panel taken away with its scene must not keep later goals from paying.
void BlockRewardPanel::onExit() {
    releaseShowing();
    if (adSource) adSource->removeAListener(this);
    adSource.reset();
    BasePanel::onExit();
}

void BlockRewardPanel::onViewAd(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_GOAL);
    PlatformHandler::showRewardAd();
    GameLogic::setNormalBtnEnabled(doubleBtn.get(), false);
}

void BlockRewardPanel::onGetGold(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    getRewardGold(false);
    GameLogic::setNormalBtnEnabled(receiveBtn.get(), false);
}

void BlockRewardPanel::dataChangedHandle(int code) {
    if (code != KT_DATA_AD) return;
    KtAdManager* ads = adSource ? adSource.get() : KtAdManager::getInstance();
    if (ads->getRewardTag() != KT_REWARD_TAG_GOAL || ads->getRewardResult() == 0) return;
    if (ads->getRewardResult() == 1) {
        getRewardGold(true);
    } else {
        GameLogic::setNormalBtnEnabled(doubleBtn.get(), true);
        KtToastManager::showToast(KtTextManager::text("str_reward_failed"), KtToastManager::TOAST_SECONDS);
    }
    ads->rewardRecieved();
}

void BlockRewardPanel::getRewardGold(bool doubled) {
    // For a reward of 550, a plain payment followed by a doubled one pays 550 and then 1100 - 550
    // = 550. In the other order the first pays 1100 and the second comes to -550, so nothing more
    // is paid.
    const int due = (doubled ? 2 * rewardGold : rewardGold) - paidGold;
    if (due <= 0) return;
    // Must be read before paidGold is raised. It lets one payment alone start the closing timer,
    // so a second payment does not schedule another removal.
    const bool firstPayment = paidGold == 0;
    paidGold += due;
    GameData::getInstance()->addGoldCoin(due);
    // From here on isNeedRewardNum compares against this level, which keeps the idle check from
    // offering the same reward once the panel has closed.
    LevelData::getInstance()->recordRewardLevel(rewardLevel);
    if (firstPayment) {
        runAction(engine::Sequence::create({engine::DelayTime::create(CLOSE_DELAY_SECONDS),
                                            engine::CallFunc::create([this] { removePanel(); })})
                      .get());
    }
    // From the reward in the panel's box to the gold display of the game screen's box.
    const SafeBox panel = SafeBox::get();
    // The panel and the game screen are laid out in different boxes, so both ends of the flight
    // are converted to window points before they are used together.
    const SafeBox game = SafeBox::get(SafeBox::TABLET_ASPECT);
    const engine::Size& g = game.layoutSize;
    // In a layout of 1000 x 2000 this is (35, 2000 - 56) = (35, 1944).
    engine::Vec2 to(0.035f * g.width, g.height - 0.7f * 0.08f * g.width);
    // The same 3% of the height by which GameLayer makes its top bar taller on such screens; in
    // the example above, y drops by 60 to 1884.
    if (PlatformHandler::isBangsScreen()) to.y -= 0.03f * g.height;
    GameLogic::showFlyCoins(1.0f, panel.toWindow({0.5f * panel.layoutSize.width, 0.35f * panel.layoutSize.height}),
                            game.toWindow(to));
}
