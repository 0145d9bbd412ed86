#include "app/AppDelegate.h"

#include <memory>

#include "app/GameInfo.h"
#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/SaveFailureNotice.h"
#include "app/SplashScene.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/render/Program.h"
#include "engine/scene/Scene.h"
#include "host/PlatformHandler.h"
#include "ui/SceneFlow.h"
#include "widgets/KtShaderNode.h"

namespace {

constexpr float kDesignWidth = 1125;
constexpr float kDesignHeight = 2436;

// The host decides once, at launch, whether the splash is shown before the menu.
engine::RefPtr<engine::Scene> createFirstScene() {
    if (PlatformHandler::isShowSplashScene()) return SplashScene::create();
    return MenuScene::create();
}

}  // namespace

void AppDelegate::registerApp() {
    engine::AppInfo info;
    info.name = GameInfo::title();
    info.designSize = {kDesignWidth, kDesignHeight};
    info.policy = engine::ResolutionPolicy::FIXED_WIDTH;
    info.create = [] { return std::make_unique<AppDelegate>(); };
    engine::Application::registerApp(std::move(info));
    SceneFlow::setScenes([]() -> engine::RefPtr<engine::Scene> { return MenuScene::create(); },
                         []() -> engine::RefPtr<engine::Scene> { return GameScene::create(); });
}

const std::vector<std::string>& AppDelegate::shaderFiles() {
    static const std::vector<std::string> files = {
        "shaders/center_glow_bg.frag", "shaders/circle.frag",    "shaders/grid_bg.frag",   "shaders/hollow_border.frag",
        "shaders/rect_merge.frag",     "shaders/rectangle.frag", "shaders/rectbreak.frag",
    };
    return files;
}

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::Director::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The port has already opened its window (titled with the registered name) before launching,
    // so there is no view to make here.
    SaveFailureNotice::watch();
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(0.033333335f);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_WIDTH);
    const engine::Size screen = director->getFrameSize();
    if (screen.width > screen.height) {
        // Taken as it comes, but said once: the screens then keep to a portrait box in the middle.
        engine::log(
            "AppDelegate: the screen is %.0f x %.0f, landscape; the game is made for portrait screens, "
            "so it is shown in a portrait box in the middle",
            screen.width, screen.height);
    }
    KtShaderNode::prepareShaders(shaderFiles());
    // Let the compiler go now, before the first frame's pictures and the driver's own code come.
    engine::Program::releaseCompilerIfUsed();
    engine::RefPtr<engine::Scene> first = createFirstScene();
    if (!first) {
        engine::log("AppDelegate: the first scene could not be made");
        return true;
    }
    director->runWithScene(first.get());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    // A day may have ended while the app was away: today's records and offers start afresh now,
    // and the screens hear of it, rather than at the next game or claim.
    GameData::getInstance()->checkLastGameDay();
}
