#include "app/AppDelegate.h"

#include <memory>

#include "devtools/DemoScene.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kDesignWidth = 1125;
constexpr float kDesignHeight = 2436;

// Every backend creates the application through this factory.
const bool g_registered = [] {
    engine::Application::setFactory([] { return std::make_unique<AppDelegate>(); });
    return true;
}();

// The engine tour stands in for the splash and menu scenes until they exist.
engine::RefPtr<engine::Scene> createFirstScene() { return DemoScene::create(); }

}  // namespace

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::Director::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    (void)g_registered;
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(0.033333335f);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_WIDTH);
    director->runWithScene(createFirstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }
