#include "engine/backend/Backend.h"

#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/FileUtils.h"

namespace engine {

void Backend::notAvailable(const char* function) const {
    static std::set<std::string> reported;
    std::string key = std::string(portName()) + "/" + function;
    if (reported.insert(key).second) log("%s: not available on %s", function, portName());
}

bool Backend::openSurface() {
    notAvailable("openSurface");
    return false;
}
Size Backend::framePixels() const {
    notAvailable("framePixels");
    return {};
}
void Backend::presentFrame() { notAvailable("presentFrame"); }
void Backend::closeSurface() { notAvailable("closeSurface"); }
bool Backend::pumpEvents() {
    notAvailable("pumpEvents");
    return true;
}
void Backend::requestQuit() { notAvailable("requestQuit"); }
double Backend::now() const {
    notAvailable("now");
    return Clock::monotonicSeconds();
}
void Backend::waitUntil(double) { notAvailable("waitUntil"); }
std::unique_ptr<AudioBackend> Backend::openAudio() {
    notAvailable("openAudio");
    return nullptr;
}
std::unique_ptr<AssetSource> Backend::openAssets() {
    notAvailable("openAssets");
    return nullptr;
}
std::string Backend::writableFolder() const {
    notAvailable("writableFolder");
    return "";
}
void Backend::launchApp() { notAvailable("launchApp"); }
void Backend::enterBackground() { notAvailable("enterBackground"); }
void Backend::enterForeground() { notAvailable("enterForeground"); }

void Backend::installPlatformServices() {
    FileUtils* files = FileUtils::getInstance();
    if (std::unique_ptr<AssetSource> assets = openAssets()) files->setAssetSource(std::move(assets));
    const std::string folder = writableFolder();
    if (!folder.empty()) files->setWritablePath(folder);
}

void Backend::tellBackground() {
    if (Application* app = Application::getInstance())
        app->applicationDidEnterBackground();
    else
        Director::getInstance()->stopAnimation();
    Director::getInstance()->getEventDispatcher()->dispatchCustom(kEventAppBackground);
}

void Backend::tellForeground() {
    if (Application* app = Application::getInstance())
        app->applicationWillEnterForeground();
    else
        Director::getInstance()->startAnimation();
    Director::getInstance()->getEventDispatcher()->dispatchCustom(kEventAppForeground);
}

void Backend::shutDownEngine() {
    if (Director::hasInstance()) Director::getInstance()->endRunningScene();
    releaseAllSingletons();
    Application::destroyInstance();
    Director::destroyInstance();
    releaseAllSingletons();
}

}  // namespace engine
