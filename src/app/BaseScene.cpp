/*
 * Starts the scene's music after the engine's own enter step, and sets the volume once the track
 * is requested.
 */
#include "app/BaseScene.h"

#include "kit/KtSoundEngine.h"

engine::RefPtr<BaseScene> BaseScene::create() {
    return engine::makeRef<BaseScene>([](BaseScene& s) { return s.init(); });
}

void BaseScene::onEnter() {
    engine::Scene::onEnter();
    KtSoundEngine* sound = KtSoundEngine::getInstance();
    sound->playBgm(bgmName, bgmLoop);
    sound->setBgmVolume(bgmVolume);
}
