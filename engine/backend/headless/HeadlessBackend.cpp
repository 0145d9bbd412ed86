/*
 * Runs the engine without a display or a real clock, one instance at a time, for tests and
 * scripts. The constructor puts process-wide state (clock, random numbers, singletons, language)
 * into a known start before it makes the AppRunner, which calls back into this object for surface,
 * sound, assets and the data folder. From then on the caller drives everything: advance() steps
 * frames, and the input methods go through deliver(). The destructor undoes the process-wide
 * settings, so the next run does not inherit them.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/backend/sdl/SdlGLContext.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/script/SceneDump.h"

namespace engine {

namespace {
HeadlessBackend* g_backend = nullptr;
constexpr double kFrame = 1.0 / 30.0;
}  // namespace

HeadlessBackend* HeadlessBackend::instance() { return g_backend; }

void HeadlessBackend::startUp(const Config& config) {
    // The old backend must be gone before the new one is built: its destructor resets settings
    // such as the language, which would otherwise wipe what the new constructor has just set.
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
    dataDir_ = c.dataDir;
    if (dataDir_.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantor-headless-XXXXXX").string();
        // mkdtemp makes the folder and writes its final name into tmpl. Only a folder made here is
        // marked as owned, so the destructor never deletes one the caller passed in.
        if (mkdtemp(tmpl.data())) {
            dataDir_ = tmpl;
            ownsDataDir_ = true;
        }
    }
    // These go before the runner and the sound readers are made, since a reader opened earlier
    // would belong to the AudioEngine destroyed here.
    KeyValueStore::destroyInstance();
    FileUtils::destroyInstance();
    AudioEngine::destroyInstance();
    Device::setLanguageCode(c.language);
    // The surface is opened here or never: a test without pictures has no GL at all.
    AppRunner::Config run;
    run.surfaceAtLaunch = false;
    runner_ = std::make_unique<AppRunner>(*this, run);
    // The dump lists the sounds since the previous dump, from the start on.
    dumpReader_ = AudioEngine::getInstance()->openPlayedReader();
    // A reader of its own, so that dumps and takePlayedSounds() do not take sounds from each
    // other. When not wanted it stays 0, which takePlayedSounds() tests for.
    if (c.notesPlayedSounds) soundReader_ = AudioEngine::getInstance()->openPlayedReader();
    if (c.render) runner_->openSurface();
    Director::getInstance()->runWithScene(Scene::create());
}

HeadlessBackend::~HeadlessBackend() {
    // The runner goes first by hand. Left to the member destructors it would end after the
    // settings are reset and the data folder is removed.
    runner_.reset();
    Device::setLanguageCode("");
    Device::setReduceMotion(false);
    Device::setHighContrast(false);
    Device::setPowerSave(false);
    clearRandomSeedOverride();
    ParticleSystem::restartSeeds();
    if (ownsDataDir_) {
        std::error_code ec;
        // The overload with an error code is used so that a folder that cannot be removed throws
        // nothing out of the destructor.
        std::filesystem::remove_all(dataDir_, ec);
    }
}

bool HeadlessBackend::openSurface() { return OffscreenRenderer::start(screenPixels_); }
void HeadlessBackend::presentFrame() { OffscreenRenderer::flush(); }
bool HeadlessBackend::keepsFramePixels() const { return SdlGLContext::surfaceKeepsPixels(); }
void HeadlessBackend::closeSurface() { OffscreenRenderer::stop(); }
std::unique_ptr<AudioBackend> HeadlessBackend::openAudio() { return std::make_unique<RecordingAudioBackend>(); }
std::unique_ptr<AssetSource> HeadlessBackend::openAssets() {
    return std::make_unique<FolderAssetSource>(FolderAssetSource::locate());
}

void HeadlessBackend::launchApp() { runner_->launch(); }

void HeadlessBackend::advance(double seconds) {
    if (seconds <= 0) return;
    // The small addend keeps a quotient that rounding left just under a whole number, such as
    // 2.9999999999999996, from losing a frame.
    long frames = static_cast<long>(std::floor(seconds / kFrame + 1e-9));
    double rest = seconds - static_cast<double>(frames) * kFrame;
    for (long i = 0; i < frames; ++i) runner_->stepBy(kFrame);
    // The remainder is stepped now and not carried over, so the clock moves by the full time asked
    // for. advance(0.05) makes one frame of 1/30 s and one of 1/60 s; calling it twice makes four
    // steps, while advance(0.1) makes three. A remainder that is only rounding noise, or slightly
    // negative, is skipped.
    if (rest > 1e-9) runner_->stepBy(rest);
}

// Input injected between frames reaches the game at once, as a script or test expects.
void HeadlessBackend::deliver(InputEvent::Kind kind, Vec2 at, int keyCode) {
    runner_->post({kind, at, keyCode});
    runner_->deliverInput();
}

void HeadlessBackend::touchDown(Vec2 at) { deliver(InputEvent::Kind::TouchBegan, at); }
void HeadlessBackend::touchMove(Vec2 at) { deliver(InputEvent::Kind::TouchMoved, at); }
void HeadlessBackend::touchUp(Vec2 at) { deliver(InputEvent::Kind::TouchEnded, at); }
void HeadlessBackend::keyBack() { pressKey(KEY_BACK); }

void HeadlessBackend::pressKey(int keyCode) {
    // Press and release are delivered one after the other with no frame between them, so no
    // virtual time passes while the key is down.
    deliver(InputEvent::Kind::KeyPressed, {}, keyCode);
    deliver(InputEvent::Kind::KeyReleased, {}, keyCode);
}

void HeadlessBackend::enterBackground() { deliver(InputEvent::Kind::Background); }
void HeadlessBackend::enterForeground() { deliver(InputEvent::Kind::Foreground); }
void HeadlessBackend::quit() { runner_->quit(); }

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
