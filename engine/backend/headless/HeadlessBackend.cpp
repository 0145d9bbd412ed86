#include "engine/backend/headless/HeadlessBackend.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singletons.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/SceneDump.h"

namespace engine {

namespace {
HeadlessBackend* g_backend = nullptr;
constexpr double kFrame = 1.0 / 30.0;
}  // namespace

HeadlessBackend* HeadlessBackend::instance() { return g_backend; }

void HeadlessBackend::startUp(const Config& config) {
    shutDown();
    g_backend = new HeadlessBackend(config);
}

void HeadlessBackend::shutDown() {
    delete g_backend;
    g_backend = nullptr;
}

HeadlessBackend::HeadlessBackend(const Config& c) : screenPixels_(c.screenPixels) {
    Clock::reset();
    Clock::setWallTime(c.wallClock);
    // The C library's random numbers start where a fresh process starts them (or at the fixed
    // seed of the run), so a run does not depend on the runs before it in the same process.
    seedRandom(1);
    Director::destroyInstance();
    Director* d = Director::getInstance();
    d->setFrameSize(c.screenPixels);
    // The app's design resolution holds from the first frame, before its launch sets it again.
    const AppInfo& app = Application::appInfo();
    const Size design = app.designSize.width > 0 && app.designSize.height > 0 ? app.designSize : c.screenPixels;
    d->setDesignResolutionSize(design.width, design.height, app.policy);
    d->setAnimationInterval(kFrame);

    dataDir_ = c.dataDir;
    if (dataDir_.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantor-headless-XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            dataDir_ = tmpl;
            ownsDataDir_ = true;
        }
    }
    KeyValueStore::destroyInstance();
    FileUtils::destroyInstance();
    installPlatformServices();
    Device::setLanguageCode(c.language);
    AudioEngine::destroyInstance();
    // The dump lists the sounds since the previous dump, from the start on.
    dumpReader_ = AudioEngine::getInstance()->openPlayedReader();
    if (c.notesPlayedSounds) soundReader_ = AudioEngine::getInstance()->openPlayedReader();
    if (c.render) openSurface();
    d->runWithScene(Scene::create());
}

HeadlessBackend::~HeadlessBackend() {
    cancelTouch();
    shutDownEngine();
    closeSurface();
    KeyValueStore::destroyInstance();
    AudioEngine::destroyInstance();
    FileUtils::destroyInstance();
    Device::setLanguageCode("");
    Device::setReduceMotion(false);
    Clock::reset();
    clearRandomSeedOverride();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

bool HeadlessBackend::openSurface() { return OffscreenRenderer::start(screenPixels_); }
void HeadlessBackend::presentFrame() { OffscreenRenderer::flush(); }
void HeadlessBackend::closeSurface() { OffscreenRenderer::stop(); }
double HeadlessBackend::now() const { return Clock::frameTime(); }
std::unique_ptr<AudioBackend> HeadlessBackend::openAudio() { return std::make_unique<RecordingAudioBackend>(); }
std::unique_ptr<AssetSource> HeadlessBackend::openAssets() {
    return std::make_unique<FolderAssetSource>(FolderAssetSource::locate());
}

void HeadlessBackend::launchApp() {
    Application* app = Application::getInstance();
    if (!app) app = Application::createInstance();
    if (!app) return;
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
}

void HeadlessBackend::advance(double seconds) {
    if (seconds <= 0) return;
    Director* d = Director::getInstance();
    long frames = static_cast<long>(std::floor(seconds / kFrame + 1e-9));
    double rest = seconds - static_cast<double>(frames) * kFrame;
    for (long i = 0; i < frames; ++i)
        if (d->mainLoop(kFrame)) presentFrame();
    if (rest > 1e-9 && d->mainLoop(rest)) presentFrame();
}

void HeadlessBackend::touchDown(Vec2 at) {
    if (touch_) return;  // one touch at a time
    touch_ = makeRef<Touch>();
    touch_->begin(0, at);
    Director::getInstance()->getEventDispatcher()->dispatchTouch(Event::Kind::TouchBegan, touch_.get());
}

void HeadlessBackend::touchMove(Vec2 at) {
    if (!touch_) return;
    touch_->moveTo(at);
    Director::getInstance()->getEventDispatcher()->dispatchTouch(Event::Kind::TouchMoved, touch_.get());
}

void HeadlessBackend::touchUp(Vec2 at) {
    if (!touch_) return;
    RefPtr<Touch> t = touch_;
    touch_.reset();
    t->moveTo(at);
    Director::getInstance()->getEventDispatcher()->dispatchTouch(Event::Kind::TouchEnded, t.get());
}

void HeadlessBackend::cancelTouch() {
    if (!touch_) return;
    RefPtr<Touch> t = touch_;
    touch_.reset();
    Director::getInstance()->getEventDispatcher()->dispatchTouch(Event::Kind::TouchCancelled, t.get());
}

void HeadlessBackend::keyBack() { pressKey(KEY_BACK); }

void HeadlessBackend::pressKey(int keyCode) {
    EventDispatcher* ed = Director::getInstance()->getEventDispatcher();
    ed->dispatchKey(keyCode, true);
    ed->dispatchKey(keyCode, false);
}

void HeadlessBackend::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouch();
    tellBackground();
}

void HeadlessBackend::enterForeground() {
    if (!background_) return;
    background_ = false;
    tellForeground();
}

std::vector<std::string> HeadlessBackend::takePlayedSounds() {
    if (soundReader_ == 0) return {};
    return AudioEngine::getInstance()->takePlayed(soundReader_);
}

std::string HeadlessBackend::dumpJson() { return SceneDump::document(dumpReader_); }

bool HeadlessBackend::screenshot(const std::string& pngPath) {
    if (!OffscreenRenderer::isRunning()) return false;
    return OffscreenRenderer::screenshot(pngPath);
}

}  // namespace engine
