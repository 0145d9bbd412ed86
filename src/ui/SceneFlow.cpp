/*
 * Keeps the two scene makers handed over by setScenes and, on a move, runs the wanted one and
 * gives its scene to the director; setScenes has to come before the first move.
 */
#include "ui/SceneFlow.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace {

struct Scenes {
    SceneFlow::SceneMaker menu;
    SceneFlow::SceneMaker game;
};

// Set once by the app's registration and kept for the process, like the engine's app factory.
Scenes& scenes() {
    static Scenes s;
    return s;
}

// An unset maker and one that returns null end alike, so a move made too early logs and returns
// false.
bool replaceWith(const SceneFlow::SceneMaker& make, const char* name) {
    engine::RefPtr<engine::Scene> scene = make ? make() : nullptr;
    if (!scene) {
        engine::log("SceneFlow: the %s scene could not be made; the running scene stays", name);
        return false;
    }
    engine::Director::getInstance()->replaceScene(scene.get());
    return true;
}

}  // namespace

void SceneFlow::setScenes(SceneMaker menu, SceneMaker game) {
    scenes().menu = std::move(menu);
    scenes().game = std::move(game);
}

bool SceneFlow::goToMenu() { return replaceWith(scenes().menu, "menu"); }
bool SceneFlow::goToGame() { return replaceWith(scenes().game, "game"); }
