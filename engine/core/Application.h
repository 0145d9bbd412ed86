#pragma once
#include <functional>
#include <memory>

namespace engine {

// The game's application object: the engine calls it at launch and when the app goes to the
// background or comes back. The game registers a factory so that any backend (window, headless
// runner, tests) can create it.
class Application {
public:
    virtual ~Application();
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    static Application* getInstance();   // null until created
    static void setFactory(std::function<std::unique_ptr<Application>()> factory);
    static Application* createInstance(); // through the factory; replaces any earlier instance
    static void destroyInstance();

protected:
    Application();
};

}  // namespace engine
