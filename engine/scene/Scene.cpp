/*
 * Gives a new scene the Director's window size, read once when init() runs.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return makeRef<Scene>([](Scene& s) { return s.init(); });
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
