#pragma once
#include <functional>

#include "engine/base/RefPtr.h"

namespace engine {
class Scene;
}

// The moves between the app's screens: to the menu (after the splash, Home on the pause and
// game-over panels) and to the game (the menu's start button). The screens ask here rather than
// making the app's scenes themselves, since those scenes hold the screens; the app names the two
// scenes once, when it registers with the engine. Every move replaces the running scene at once.
class SceneFlow {
public:
    using SceneMaker = std::function<engine::RefPtr<engine::Scene>()>;
    static void setScenes(SceneMaker menu, SceneMaker game);

    // False, with a log line, when the scene cannot be made; the running scene then stays.
    static bool goToMenu();
    static bool goToGame();
};
