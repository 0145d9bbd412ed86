/*
 * Builds a prize wheel and runs its spins. A spin starts from the gold button or from a video
 * reward arriving as a data change; both lead to startRotate, which draws the sector first, then
 * rotateLoop turns the wheel to it and rotateEnd pays. isRotating, pendingAdSpins and
 * spinPaidAhead together tell which prizes are still owed, so that closing or going to the
 * background can pay them early. initPanel must succeed before use, since later code takes the
 * wheel and the message label as present.
 */
#include "menu/WheelPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/ui/Menu.h"
#include "host/KtAdManager.h"
#include "host/PlatformHandler.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "kit/TemplateFormatter.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/KtToastManager.h"

namespace {
const char* const kCoinsSound = "sounds/effect_coins.wav";
const char* const kSpinSound = "sounds/effect_spin.mp3";
const char* const kWheelFrame = "wheel_main.png";
const char* const kNeedleFrame = "wheel_needle.png";
const char* const kCoinFrame = "icon_coin.png";
const char* const kAdFrame = "icon_ad.png";
const char* const kRotateKey = "wheel_rotate";
const char* const kPanelLoopKey = "wheel_panel_loop";

constexpr float kWheelScale = 1.3f;
constexpr float kSectorRadius = 0.293f;  // of the wheel picture's width
constexpr float kSectorDegrees = 45.0f;
// 5 full turns + 350 degrees: the drawn sector ends within 10 degrees of the top.
constexpr float kSpinDegrees = 2150.0f;
// The stop lies 350 to 370 degrees round, 10 either side of the top, while half a sector is 22.5,
// so the needle keeps clear of the borders.
constexpr float kSpinJitter = 20.0f;
// The speed is the angle left divided by this. With 90 degrees left it is 90 / 1.5 = 60, where
// kMinSpeed takes over; without that floor the wheel would creep on ever more slowly.
constexpr float kSlowdownSeconds = 1.5f;
constexpr float kMinSpeed = 60.0f;  // degrees per second over the last stretch
constexpr int kDarkTextSector = 3;  // the light sector at 135 degrees

// Casting an infinite or NaN time to int is undefined, so such a reading becomes 0.
int wallSeconds() {
    const double now = engine::Clock::wallTime();
    return std::isfinite(now) ? static_cast<int>(now) : 0;
}

// The point the coins fly to. Both margins come from the width: a layout of 1080 by 1920 gives
// (43.2, 1866) before the change to window points.
engine::Vec2 goldDisplayPoint() {
    const SafeBox box = SafeBox::get();
    const engine::Size& menu = box.layoutSize;
    return box.toWindow({0.04f * menu.width, menu.height - 0.05f * menu.width});
}
}  // namespace

engine::RefPtr<WheelPanel> WheelPanel::create() {
    return engine::makeRef<WheelPanel>([](WheelPanel& panel) { return panel.initPanel(); });
}

WheelPanel::WheelPanel() {
    bgType = PANEL_BG_PLAIN;
    showCloseBtn = true;
}

// A negative number has a negative remainder in C++, so the count is added and the remainder taken
// again: -1 becomes 7, which pays (7 % 4) * 50 + 10 = 160.
int WheelPanel::prizeOfSector(int sector) {
    const int k = ((sector % SECTOR_COUNT) + SECTOR_COUNT) % SECTOR_COUNT;
    return (k % 4) * 50 + 10;
}

// With the clock set back, the free spin stays taken until the date passes the stored day.
bool WheelPanel::isExitFreeWheel() {
    return GameData::getInstance()->getLastFreeWheelDay() < KtTools::ktDaysFrom1970();
}

// initWithSize has to come first, since it creates bgNode and the close button. A missing needle
// is only logged, but a missing wheel, label or button fails the whole panel.
bool WheelPanel::initPanel() {
    const engine::Size win = SafeBox::size();
    if (!initWithSize(win)) return false;
    if (closeBtn) closeBtn->setPosition(0.9f * win.width, 0.85f * win.height);

    wheelSprite = engine::Sprite::createWithSpriteFrameName(kWheelFrame);
    if (!wheelSprite) {
        engine::log("WheelPanel: no wheel (frame \"%s\" missing?)", kWheelFrame);
        return false;
    }
    wheelSprite->setPosition(0.5f * win.width, 0.6f * win.height);
    bgNode->addChild(wheelSprite.get());
    // A child of bgNode and not of the wheel, so it stands still while the wheel turns.
    if (engine::RefPtr<engine::Sprite> needle = engine::Sprite::createWithSpriteFrameName(kNeedleFrame)) {
        needle->setAnchorPoint({0.51f, 0.4f});
        needle->setPosition(0.5f * win.width, 0.6f * win.height);
        bgNode->addChild(needle.get(), 1);
    } else {
        engine::log("WheelPanel: no needle (frame \"%s\" missing?)", kNeedleFrame);
    }
    addSectors();
    wheelSprite->setScale(kWheelScale);

    infoLabel = KtLabelUtils::createLabelWithFontSizeAndColor("", 56, engine::Color4B::WHITE);
    if (!infoLabel) return false;
    infoLabel->setMaxLineWidth(0.8f * win.width);
    infoLabel->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    infoLabel->setPosition(0.5f * win.width, 0.32f * win.height);
    bgNode->addChild(infoLabel.get());

    addButtons(win);
    return costBtn && adBtn && adTipLabel && timerLabel;
}

// Sector k sits 45 * k degrees clockwise from the top, so x takes the sine and y the cosine:
// sector 2, at 90 degrees, is straight to the right of the centre. startRotate relies on this
// layout.
void WheelPanel::addSectors() {
    const engine::Size& size = wheelSprite->getContentSize();
    const float radius = kSectorRadius * size.width;
    for (int k = 0; k < SECTOR_COUNT; ++k) {
        const float degrees = kSectorDegrees * k;
        const float a = KtTools::ktAngleToRadian(degrees);
        engine::RefPtr<engine::Node> sector = engine::Node::create();
        if (!sector) continue;
        // Turned by its own angle, a sector reads upright once the wheel brings it to the top.
        sector->setRotation(degrees);
        sector->setPosition(size.width / 2 + radius * std::sin(a), size.height / 2 + radius * std::cos(a));
        wheelSprite->addChild(sector.get());
        if (engine::RefPtr<engine::Sprite> coin = engine::Sprite::createWithSpriteFrameName(kCoinFrame)) {
            coin->setScale(0.6f);
            coin->setPosition(-0.2f * radius, 0);
            sector->addChild(coin.get());
        }
        const engine::Color4B color = k == kDarkTextSector ? engine::Color4B::BLACK : engine::Color4B::WHITE;
        if (engine::RefPtr<engine::Label> prize =
                KtLabelUtils::createLabelWithFontSizeAndColor(KtTools::ktIntToStr(prizeOfSector(k), 0), 42, color)) {
            prize->setPosition(0.1f * radius, 0);
            sector->addChild(prize.get());
        }
    }
}

void WheelPanel::addButtons(const engine::Size& win) {
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return;
    menu->setPosition(0, 0);
    bgNode->addChild(menu.get());
    const engine::Size size(0.36f * win.width, 0.13f * win.width);
    costBtn = GameLogic::createNormalBtnWithIcon(kCoinFrame, "free", size, 48, false);
    if (costBtn) {
        costBtn->setPosition(0.27f * win.width, 0.2f * win.height);
        costBtn->setCallback([this](engine::Ref* sender) { onCostGold(sender); });
        menu->addItem(costBtn.get());
    }
    adBtn = GameLogic::createNormalBtnWithIcon(kAdFrame, KtTextManager::getInstance()->getStringByName("str_ad_get"),
                                               size, 48, true);
    if (!adBtn) return;
    adBtn->setPosition(0.73f * win.width, 0.2f * win.height);
    adBtn->setCallback([this](engine::Ref* sender) { onViewAd(sender); });
    menu->addItem(adBtn.get());

    const engine::Vec2 at = adBtn->getPosition();
    adTipLabel = KtLabelUtils::createLabelWithFontSizeAndColor("", 56, ColorThemeData::getInstance()->getMainColor());
    if (adTipLabel) {
        adTipLabel->setPosition(at.x, at.y - 0.8f * size.height);
        // Between the button above and the countdown below, inside the right half of the window.
        adTipLabel->setFitBox({0.5f * win.width, 0.55f * size.height});
        bgNode->addChild(adTipLabel.get());
    }
    timerLabel = KtLabelUtils::createLabelWithFontSizeAndColor("00:00:00", 48, engine::Color4B::WHITE);
    if (timerLabel) {
        timerLabel->setPosition(at.x, at.y - 1.2f * size.height);
        bgNode->addChild(timerLabel.get());
    }
}

// The two app listeners are tied to this node, so BasePanel::onExit removes them along with its
// own.
void WheelPanel::onEnter() {
    BasePanel::onEnter();
    profileSource = GameData::getInstance();
    adSource = KtAdManager::getInstance();
    profileSource->addAListener(this);
    adSource->addAListener(this);
    schedule([this](float dt) { panelLoop(dt); }, 1.0f, kPanelLoopKey);
    // The system may end the app in the background: spins paid for are paid out before then.
    // Coming back, the video wait is worked out again from the clock (the countdown stood still).
    auto background = engine::EventListenerCustom::create(engine::kEventAppBackground,
                                                          [this](engine::Event*) { payUnfinishedSpins(); });
    auto foreground =
        engine::EventListenerCustom::create(engine::kEventAppForeground, [this](engine::Event*) { updateAdState(); });
    for (auto* listener : {background.get(), foreground.get()})
        if (listener) eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, this);
}

// The sources are the ones joined on entering: at a headless stop the single instances go before the
// scene, and asking for them here would make new ones.
void WheelPanel::onExit() {
    unschedule(kPanelLoopKey);
    unschedule(kRotateKey);
    if (profileSource) profileSource->removeAListener(this);
    if (adSource) adSource->removeAListener(this);
    profileSource.reset();
    adSource.reset();
    BasePanel::onExit();
}

// Gold or a video already paid for the spins under way: closing early must not take the prizes away.
void WheelPanel::removePanel() {
    if (!isClosing()) settleUnfinishedSpins();
    BasePanel::removePanel();
}

// The payment comes before the flag is dropped, because payUnfinishedSpins reads isRotating to see
// whether a prize is owed. spinPaidAhead is cleared so that a later spin is not taken for a paid
// one.
void WheelPanel::settleUnfinishedSpins() {
    payUnfinishedSpins();
    if (!isRotating) return;
    isRotating = false;
    unschedule(kRotateKey);
    spinPaidAhead = false;
}

// Pays the turning spin (once) and the spins still waiting; the wheel may go on turning.
void WheelPanel::payUnfinishedSpins() {
    // A turning sector 3 owes 160 and a waiting spin that draws sector 1 adds 60, so 220 is paid
    // in one call. A second call finds the flag set and the counter at zero, and pays nothing.
    int prize = 0;
    if (isRotating && !spinPaidAhead) {
        prize += prizeOfSector(resultSector);
        spinPaidAhead = true;
    }
    for (; pendingAdSpins > 0; --pendingAdSpins) prize += prizeOfSector(drawSector());
    if (prize > 0) GameData::getInstance()->addGoldCoin(prize);
}

void WheelPanel::dataChangedHandle(int code) {
    if (code == KT_DATA_PROFILE) {
        updateSpinCost();
        updateAdState();
    } else if (code == KT_DATA_AD) {
        onAdReward();
    }
}

// spinCost is set before the caption is looked up, so the price holds even without a label.
void WheelPanel::updateSpinCost() {
    spinCost = isExitFreeWheel() ? 0 : SPIN_PRICE;
    engine::Node* caption = costBtn ? costBtn->getChildByTag(BUTTON_LABEL_TAG) : nullptr;
    auto* label = dynamic_cast<engine::Label*>(caption);
    if (!label) return;
    const std::string paid = "$ " + std::to_string(SPIN_PRICE) + "  ";
    label->setString(spinCost == 0 ? KtTextManager::getInstance()->getStringByName("str_free") : paid);
}

// Answers tagged for other features are left alone. Result 0 is ignored, 1 earns a spin, and other
// values only show the failure message, without recording a video spin.
void WheelPanel::onAdReward() {
    KtAdManager* ads = KtAdManager::getInstance();
    if (ads->getRewardTag() != KT_REWARD_TAG_WHEEL || ads->getRewardResult() == 0) return;
    // A spin started now would be cut off by the close: the answer waits for the next opening.
    if (isClosing()) return;
    if (ads->getRewardResult() == 1) {
        // A reward that comes while the wheel still turns spins it again once it stops.
        if (isRotating) {
            // startRotate ignores calls while the wheel turns, so without this count the reward
            // would be lost.
            ++pendingAdSpins;
        } else {
            startRotate();
        }
        GameData::getInstance()->recordAdWheelSecond();
    } else {
        KtToastManager::showToast(KtTextManager::getInstance()->getStringByName("str_reward_failed"),
                                  KtToastManager::TOAST_SECONDS);
    }
    ads->rewardRecieved();
}

void WheelPanel::updateAdState() {
    // The stored stamp is read as it is: summed wide, and never more than one wait away (a clock
    // set back after a video spin would otherwise lock the button for as long).
    const long long sinceStamp =
        static_cast<long long>(wallSeconds()) - GameData::getInstance()->getLastAdWheelSecond();
    // A stamp 600 seconds old leaves 3600 - 600 = 3000. One 500 seconds in the future would give
    // 4100 and is cut to 3600; one older than an hour gives 0.
    const int remaining =
        static_cast<int>(std::clamp<long long>(AD_COOLDOWN_SECONDS - sinceStamp, 0, AD_COOLDOWN_SECONDS));
    if (remaining <= 0) {
        adCooldown = 0;
        GameLogic::setNormalBtnEnabled(adBtn.get(), true);
        if (adTipLabel) adTipLabel->setString("");
        if (timerLabel) timerLabel->setString("");
        return;
    }
    adCooldown = remaining;
    GameLogic::setNormalBtnEnabled(adBtn.get(), false);
    if (adTipLabel) adTipLabel->setString(KtTextManager::getInstance()->getStringByName("str_try_later"));
    if (timerLabel) timerLabel->setString(KtTools::ktTimeToStr(remaining));
}

// Counts ticks between readings of the clock. At zero updateAdState checks the clock again, and
// the count resumes if some of the wait is left.
void WheelPanel::panelLoop(float) {
    if (adCooldown <= 0) return;
    --adCooldown;
    if (adCooldown == 0) {
        updateAdState();
    } else if (timerLabel) {
        timerLabel->setString(KtTools::ktTimeToStr(adCooldown));
    }
}

void WheelPanel::onCostGold(engine::Ref*) {
    if (isClosing()) return;  // a spin started now would be cut off by the close
    KtSoundEngine::getInstance()->playButtonSound();
    infoLabel->setString("");
    if (isRotating) return;
    // The price shown may be yesterday's when the panel stayed open over midnight.
    updateSpinCost();
    // Copied because a profile change recomputes spinCost, and recordWheel must get the amount
    // charged. The free spin takes the same path with a price of 0.
    const int price = spinCost;
    GameData* data = GameData::getInstance();
    if (!data->spendGoldCoin(price)) {
        KtToastManager::showToastWithPlist("str_lack_gold", KtToastManager::TOAST_SECONDS);
        return;
    }
    KtSoundEngine::getInstance()->playEffect(kCoinsSound);
    startRotate();
    data->recordWheel(price);
}

void WheelPanel::onViewAd(engine::Ref*) {
    if (isClosing()) return;
    KtSoundEngine::getInstance()->playButtonSound();
    infoLabel->setString("");
    if (isRotating) return;
    // Set before the video is asked for, since onAdReward accepts only an answer with this tag and
    // starts the spin there.
    KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_WHEEL);
    PlatformHandler::showRewardAd();
}

float WheelPanel::random01() {
    return static_cast<float>(engine::randomInt() / (static_cast<double>(engine::kRandomMax) + 1.0));
}

// As 1000 is 125 * 8, the steps divide evenly over the sectors. A random value of 0.4375 gives 437
// % 8 = 5, which pays 60.
int WheelPanel::drawSector() { return static_cast<int>(random01() * 1000) % SECTOR_COUNT; }

// The result is fixed before the wheel moves, which lets payUnfinishedSpins pay a spin that is
// still turning.
void WheelPanel::startRotate() {
    if (isRotating) return;
    isRotating = true;
    // Whole turns are dropped, so the spin goes on from where the wheel stands: 2025.7 becomes
    // 225. The target is at least 2150 - 315 = 1835, which leaves more than four full turns even
    // from 359.
    currentAngle = static_cast<float>(static_cast<int>(wheelSprite->getRotation()) % 360);
    resultSector = drawSector();
    // Sector 3 needs 2150 - 135 = 2015 degrees plus up to 20 of jitter. With its own 135 it ends
    // at 2150 to 2170, which is 350 to 370 beyond five full turns.
    targetAngle = kSpinDegrees - kSectorDegrees * resultSector + kSpinJitter * random01();
    schedule([this](float dt) { rotateLoop(dt); }, 0, kRotateKey);
    KtSoundEngine::getInstance()->playEffect(kSpinSound);
}

// With 1500 degrees to go the speed is 1000 per second. A step that reaches or passes the target
// is set exactly on it, so a long frame cannot carry the wheel into another sector.
void WheelPanel::rotateLoop(float dt) {
    const float speed = std::max((targetAngle - currentAngle) / kSlowdownSeconds, kMinSpeed);
    currentAngle += speed * dt;
    if (currentAngle >= targetAngle) {
        wheelSprite->setRotation(targetAngle);
        rotateEnd();
    } else {
        wheelSprite->setRotation(currentAngle);
    }
}

// isRotating must be false before a waiting spin starts, or startRotate would return at once.
// spinPaidAhead is cleared before it too, or that spin's prize would not be paid. The message and
// the coins appear even when the gold was paid earlier.
void WheelPanel::rotateEnd() {
    isRotating = false;
    unschedule(kRotateKey);
    const int prize = prizeOfSector(resultSector);
    infoLabel->setString(
        KtTextManager::getInstance()->formatString("format_reward_gold", {prize}, TemplateFormatter::LARGE_BUFFER));
    if (!spinPaidAhead) GameData::getInstance()->addGoldCoin(prize);
    spinPaidAhead = false;
    const engine::Vec2 from = infoLabel->getParent()->convertToWorldSpace(infoLabel->getPosition());
    GameLogic::showFlyCoins(1.0f, from, goldDisplayPoint());
    if (pendingAdSpins > 0) {
        --pendingAdSpins;
        startRotate();
    }
}
