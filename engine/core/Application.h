#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Director.h"

namespace engine {

class Application;

// What the game tells the engine about itself before any port starts: its name (the window
// title, the name of its writable folder), the design resolution every port sets up before the
// first frame, and how its application object is made.
struct AppInfo {
    std::string name = "app";
    Size designSize;  // design points; empty: one point per pixel
    ResolutionPolicy policy = ResolutionPolicy::FIXED_WIDTH;
    std::function<std::unique_ptr<Application>()> create;

    // The name as a folder name ("Vantor" -> "vantor"): lower case, anything but letters and
    // digits as '-'.
    std::string folderName() const;
};

// The game's application object: the engine calls it at launch and when the app goes to the
// background or comes back. The game registers it (from its main, or the test executables' set-up)
// so that any port (window, headless runner, tests, browser) can create it.
class Application {
public:
    virtual ~Application();
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    static void registerApp(AppInfo info);
    static const AppInfo& appInfo();
    // Only the factory of the registered app (tests of the engine use a small app of their own).
    static void setFactory(std::function<std::unique_ptr<Application>()> factory);

    static Application* getInstance();  // null until created
    static Application* createInstance();  // through the factory; replaces any earlier instance
    static void destroyInstance();

protected:
    Application();
};

}  // namespace engine
