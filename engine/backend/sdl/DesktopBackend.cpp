#include "engine/backend/sdl/DesktopBackend.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/backend/sdl/SdlGLContext.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Gl.h"

namespace engine {

int DesktopBackend::run(const DesktopOptions& options) {
    // Fingers arrive as fingers (their copies as mouse events are dropped by the input mapper);
    // the phone's Back button arrives as a key.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("DesktopBackend: cannot start SDL video: %s", SDL_GetError());
        return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (isInvisibleDriver(driver) && !(asked && *asked)) {
        log("DesktopBackend: no display to open a window on (SDL fell back to its '%s' driver)", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return NO_DISPLAY;
    }
    SdlGLContext::holdDriver();
    bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio) log("DesktopBackend: no audio device, playing silently: %s", SDL_GetError());
    int status;
    {
        DesktopBackend backend(options);
        status = backend.loop();
    }
    // Video stays up for the life of the process (see SdlGLContext::holdDriver); sound is let go.
    if (audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return status;
}

bool DesktopBackend::isInvisibleDriver(const char* driver) {
    if (!driver) return true;
    const std::string name = driver;
    return name == "offscreen" || name == "dummy";
}

DesktopBackend::DesktopBackend(const DesktopOptions& o) : options_(o) {
    Clock::reset();
    if (!o.language.empty()) Device::setLanguageCode(o.language);
    runner_ = std::make_unique<AppRunner>(*this);
}

DesktopBackend::~DesktopBackend() {
    runner_.reset();  // closes the mixer while SDL's audio is still up, and the window
    if (!options_.language.empty()) Device::setLanguageCode("");
}

// ---------------------------------------------------------------- window and GL context

bool DesktopBackend::openSurface() {
    SdlGLContext::applyAttributes(Director::getGLContextAttrs());
    int w = std::max(1, options_.windowWidth), h = std::max(1, options_.windowHeight);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const std::string& title = options_.title.empty() ? Application::appInfo().name : options_.title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        log("DesktopBackend: cannot open a window: %s", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log("DesktopBackend: cannot make a GLES 2 context: %s", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(1);  // a driver without vsync control still runs: frames are paced here
    return true;
}

Size DesktopBackend::framePixels() const {
    if (!window_) return {};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool DesktopBackend::keepsFramePixels() const { return SdlGLContext::surfaceKeepsPixels(); }

void DesktopBackend::presentFrame() {
    if (!window_) return;
    // A swap of a surface nobody sees (SDL's offscreen driver draws to a pbuffer) does nothing, so
    // without the flush the driver would keep every frame's work, and its memory, for ever.
    Gl::flush();
    SDL_GL_SwapWindow(window_);
}

void DesktopBackend::closeSurface() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // What the closed window still had queued (hidden, focus lost, its close) is no news for a
    // window opened later in this process.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The engine follows the drawable; touches follow the window's points onto the new design size.
void DesktopBackend::resized() {
    runner_->resized();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    input_.setGeometry({static_cast<float>(w), static_cast<float>(h)}, Director::getInstance()->getVisibleRect());
}

// ---------------------------------------------------------------- time

void DesktopBackend::waitUntil(double seconds) {
    double wait = std::min(seconds - Clock::monotonicSeconds(), kIdleWaitMs / 1000.0);
    if (wait <= 0) return;
    // Waking for an event lets input reach the game without waiting for the next frame.
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(wait * 1000.0))));
}

// ---------------------------------------------------------------- audio

std::unique_ptr<AudioBackend> DesktopBackend::openAudio() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return nullptr;
    return SdlMixerAudioBackend::create();
}

// ---------------------------------------------------------------- platform services

std::unique_ptr<AssetSource> DesktopBackend::openAssets() {
    const std::string root = FolderAssetSource::locate();
    if (root.empty()) log("DesktopBackend: no assets folder beside the program or where it is installed");
    return std::make_unique<FolderAssetSource>(root);
}

std::string DesktopBackend::writableFolder() const {
    if (!options_.dataDir.empty()) return options_.dataDir;
    return FileUtils::userDataFolder(Application::appInfo().folderName());
}

// ---------------------------------------------------------------- input

bool DesktopBackend::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(input_.translate(e));
    runner_->deliverInput();  // in the background too: the window coming back is news
    return !quit_;
}

void DesktopBackend::handle(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::Resized: resized(); break;
        case InputEvent::Kind::Quit: quit_ = true; break;
        case InputEvent::Kind::Background:
            input_.dropTouch();  // the engine cancels the touch; the mouse or finger starts afresh
            runner_->post(e);
            break;
        default: runner_->post(e); break;
    }
}

// ---------------------------------------------------------------- frames

int DesktopBackend::loop() {
    if (!runner_->launch() || !window_) return 1;
    resized();
    int frames = 0;
    while (pumpEvents()) {
        const double now = Clock::monotonicSeconds();
        if (now < runner_->nextFrameDue()) {
            waitUntil(runner_->nextFrameDue());
            continue;
        }
        if (!runner_->step(now)) continue;
        if (++frames == 1 && options_.onFirstFrame) options_.onFirstFrame();
        if (options_.maxFrames > 0 && frames >= options_.maxFrames) quit_ = true;
    }
    // The window closed, or SIGTERM or SIGINT (SDL turns both into its quit event).
    runner_->quit();
    return 0;
}

}  // namespace engine
