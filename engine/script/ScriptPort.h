#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// What a port does for the script player (ScriptPlayer): the input, lifecycle and files of the
// runner's commands, each as that port does it. Time is the port's: the player only says how long
// to let pass before its next step.
class ScriptPort {
public:
    virtual ~ScriptPort() = default;
    virtual void scriptTouchDown(Vec2 at) = 0;  // window (design) points, origin bottom-left
    virtual void scriptTouchMove(Vec2 at) = 0;
    virtual void scriptTouchUp(Vec2 at) = 0;
    virtual void scriptKey(int keyCode) = 0;  // a press and release
    virtual void scriptBackground(bool background) = 0;
    // False for a key or value the host does not know.
    virtual bool scriptHost(const std::string& key, const std::string& value) = 0;
    // False, with why in message, when the picture or the dump could not be kept.
    virtual bool scriptScreenshot(const std::string& name, std::string& message) = 0;
    virtual bool scriptDump(const std::string& name, std::string& message) = 0;
};

}  // namespace engine
