#pragma once
#include <string>
#include <vector>

#include "engine/core/Application.h"

// The game's application object: sets up the view and runs the first scene.
class AppDelegate : public engine::Application {
public:
    // Tells the engine the app's name, design resolution and how to make this object, and the
    // scene flow its two scenes. Called once by main (and by the test executables' set-up).
    static void registerApp();
    // Every fragment shader of the package: their programs are built together at launch, so the
    // driver's compiler is needed once (and let go right after), not on every screen.
    static const std::vector<std::string>& shaderFiles();

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
