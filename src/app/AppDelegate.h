#pragma once
#include "engine/core/Application.h"

// The game's application object: sets up the view and runs the first scene.
class AppDelegate : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
