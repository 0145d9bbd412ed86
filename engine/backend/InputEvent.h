#pragma once
#include "engine/base/Geometry.h"

namespace engine {

// One thing that happened to the app, as a port hands it to the engine (AppRunner::post). Touch
// locations are window design points, origin bottom-left; key codes are the engine's
// (engine/events/EventListenerKeyboard.h).
struct InputEvent {
    enum class Kind {
        None,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        Background,
        Foreground,
        Resized,  // the port's drawable has a new size (AppRunner::resized)
        Exposed,  // what the window showed may be gone: draw the frame again
        Quit,  // for the port's own loop; the engine ignores it
    };
    Kind kind = Kind::None;
    Vec2 location;
    int keyCode = 0;
};

}  // namespace engine
