/*
 * Turns a text or a localisation key into a toast in the running scene. The overloads narrow down
 * to the one taking a text and a point; the others first look up the text or fill in the window's
 * centre. Nothing is kept here: once shown, the toast is a child of the scene.
 */
#include "widgets/KtToastManager.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "kit/KtTextManager.h"
#include "widgets/MessageToast.h"

namespace {

engine::Vec2 windowCentre() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    return engine::Vec2(size.width * 0.5f, size.height * 0.5f);
}

}  // namespace

void KtToastManager::showToast(const std::string& text, float seconds) {
    // windowCentre() needs a director, so this test must come before the call.
    if (!engine::Director::hasInstance()) return;
    showToast(text, windowCentre(), seconds);
}

void KtToastManager::showToast(const std::string& text, const engine::Vec2& point, float seconds) {
    // Without a running scene there is nowhere to show it, so nothing is built.
    if (!engine::Director::hasInstance()) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    engine::RefPtr<MessageToast> toast = MessageToast::create();
    if (!toast || !toast->setData(text, seconds)) return;
    toast->showIn(scene, point, TOAST_DEPTH);
}

void KtToastManager::showToastWithPlist(const std::string& key, float seconds) {
    // Without a director the zero point is only a filler: the text overload returns before using
    // it.
    showToastWithPlist(key, engine::Director::hasInstance() ? windowCentre() : engine::Vec2::ZERO, seconds);
}

void KtToastManager::showToastWithPlist(const std::string& key, const engine::Vec2& point, float seconds) {
    showToast(KtTextManager::getInstance()->getStringByName(key), point, seconds);
}
