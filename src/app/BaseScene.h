#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/scene/Scene.h"

// A scene of the game that names its background music. Entering the running scene starts that
// music; an empty name stops whatever was playing, so a silent scene quiets the one before it.
// While it runs, a change of the device's settings repaints its tiles and button captions in the
// look the device now asks for, before any screen of it hears of the change.
class BaseScene : public engine::Scene {
public:
    static engine::RefPtr<BaseScene> create();

    void onEnter() override;
    void onExit() override;

    std::string getBgm() const { return bgmName; }
    bool isBgmLoop() const { return bgmLoop; }

protected:
    // Set by a subclass in its constructor; read when the scene enters.
    std::string bgmName;
    bool bgmLoop = true;
    float bgmVolume = 1.0f;

private:
    engine::RefPtr<engine::EventListenerCustom> deviceListener;
};
