#include "app/BaseScene.h"

#include "board/ColorBlock.h"
#include "engine/events/EventDispatcher.h"
#include "kit/KtSoundEngine.h"
#include "widgets/GameLogic.h"

engine::RefPtr<BaseScene> BaseScene::create() {
    return engine::makeRef<BaseScene>([](BaseScene& s) { return s.init(); });
}

void BaseScene::onEnter() {
    engine::Scene::onEnter();
    KtSoundEngine* sound = KtSoundEngine::getInstance();
    sound->playBgm(bgmName, bgmLoop);
    sound->setBgmVolume(bgmVolume);
    // Before the screens' own listeners (a fixed priority below zero), so that a screen that
    // paints some of its tiles or captions its own way has the last word.
    deviceListener = engine::EventListenerCustom::create(engine::kEventDeviceSettingsChanged, [this](engine::Event*) {
        ColorBlock::refreshAllUnder(this);
        GameLogic::refreshNormalCaptions(this);
    });
    if (deviceListener) eventDispatcher_->addEventListenerWithFixedPriority(deviceListener.get(), -1);
}

void BaseScene::onExit() {
    if (deviceListener) eventDispatcher_->removeEventListener(deviceListener.get());
    deviceListener.reset();
    engine::Scene::onExit();
}
