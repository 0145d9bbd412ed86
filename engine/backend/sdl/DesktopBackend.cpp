#include "engine/backend/sdl/DesktopBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/backend/sdl/SdlGLContext.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/FrameRenderer.h"

namespace engine {

double DesktopBackend::clampDelta(double seconds) { return std::min(kMaxFrameDelta, std::max(0.0, seconds)); }

int DesktopBackend::run(const DesktopOptions& options) {
    // Fingers arrive as fingers (their copies as mouse events are dropped by the input mapper);
    // the phone's Back button arrives as a key.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("DesktopBackend: cannot start SDL video: %s", SDL_GetError());
        return 1;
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

DesktopBackend::DesktopBackend(const DesktopOptions& o) : options_(o) {
    Clock::reset();
    Director::destroyInstance();
    if (!o.language.empty()) Device::setLanguageCode(o.language);
    installPlatformServices();
}

DesktopBackend::~DesktopBackend() {
    cancelTouch();
    shutDownEngine();
    if (rendererAttached_) FrameRenderer::detach();
    KeyValueStore::destroyInstance();
    AudioEngine::destroyInstance();   // closes the mixer while SDL's audio is still up
    FileUtils::destroyInstance();
    closeSurface();
    if (!options_.language.empty()) Device::setLanguageCode("");
    Clock::reset();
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

void DesktopBackend::presentFrame() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void DesktopBackend::closeSurface() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void DesktopBackend::resized() {
    Size px = framePixels();
    if (px.width <= 0 || px.height <= 0) return;
    if (rendererAttached_) FrameRenderer::resize(px);
    // The director keeps the design width and lets the height follow the new aspect.
    Director* d = Director::getInstance();
    d->setFrameSize(px);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    input_.setGeometry({static_cast<float>(w), static_cast<float>(h)}, d->getWinSize());
}

// ---------------------------------------------------------------- time

double DesktopBackend::now() const { return Clock::monotonicSeconds(); }

void DesktopBackend::waitUntil(double seconds) {
    double wait = seconds - now();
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

// ---------------------------------------------------------------- lifecycle

void DesktopBackend::launchApp() {
    Application* app = Application::createInstance();
    if (!app) return;
    // The app names its context attributes before the window is made.
    app->initGLContextAttrs();
    if (!openSurface()) {
        Application::destroyInstance();
        return;
    }
    Director* d = Director::getInstance();
    d->setFrameSize(framePixels());
    rendererAttached_ = FrameRenderer::attach(framePixels());
    if (!rendererAttached_) log("DesktopBackend: the renderer could not start; frames are not drawn");
    if (auto audio = openAudio()) AudioEngine::getInstance()->setBackend(std::move(audio));
    if (!app->applicationDidFinishLaunching()) log("DesktopBackend: the application did not finish launching");
    resized();
}

void DesktopBackend::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouch();
    tellBackground();
}

void DesktopBackend::enterForeground() {
    if (!background_) return;
    background_ = false;
    tellForeground();
}

// ---------------------------------------------------------------- input

bool DesktopBackend::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(input_.translate(e));
    return !quit_;
}

void DesktopBackend::handle(const InputEvent& e) {
    EventDispatcher* ed = Director::getInstance()->getEventDispatcher();
    switch (e.kind) {
        case InputEvent::Kind::TouchBegan:
        case InputEvent::Kind::TouchMoved:
        case InputEvent::Kind::TouchEnded:
        case InputEvent::Kind::TouchCancelled:
            touch(e.kind == InputEvent::Kind::TouchBegan   ? Event::Kind::TouchBegan
                  : e.kind == InputEvent::Kind::TouchMoved ? Event::Kind::TouchMoved
                  : e.kind == InputEvent::Kind::TouchEnded ? Event::Kind::TouchEnded
                                                           : Event::Kind::TouchCancelled,
                  e.location);
            break;
        case InputEvent::Kind::KeyPressed:
        case InputEvent::Kind::KeyReleased:
            ed->dispatchKey(e.keyCode, e.kind == InputEvent::Kind::KeyPressed);
            break;
        case InputEvent::Kind::Background:
            enterBackground();
            break;
        case InputEvent::Kind::Foreground:
            enterForeground();
            break;
        case InputEvent::Kind::Resized:
            resized();
            break;
        case InputEvent::Kind::Quit:
            quit_ = true;
            break;
        case InputEvent::Kind::Exposed:
            // What the window showed may be gone (another window lay over it).
            Director::markFrameDirty();
            break;
        case InputEvent::Kind::None:
            break;
    }
}

void DesktopBackend::touch(Event::Kind kind, Vec2 at) {
    EventDispatcher* ed = Director::getInstance()->getEventDispatcher();
    if (kind == Event::Kind::TouchBegan) {
        if (touch_) return;  // one touch at a time
        touch_ = makeRef<Touch>();
        touch_->begin(0, at);
        ed->dispatchTouch(kind, touch_.get());
        return;
    }
    if (!touch_) return;
    RefPtr<Touch> t = touch_;
    if (kind != Event::Kind::TouchMoved) touch_.reset();
    t->moveTo(at);
    ed->dispatchTouch(kind, t.get());
}

void DesktopBackend::cancelTouch() {
    input_.dropTouch();
    if (!touch_) return;
    RefPtr<Touch> t = touch_;
    touch_.reset();
    Director::getInstance()->getEventDispatcher()->dispatchTouch(Event::Kind::TouchCancelled, t.get());
}

// ---------------------------------------------------------------- frames

int DesktopBackend::loop() {
    launchApp();
    if (!Application::getInstance() || !window_) return 1;
    Director* d = Director::getInstance();
    double last = now();
    double next = last;
    int frames = 0;
    while (pumpEvents()) {
        if (background_) {
            // Nothing is stepped in the background; wait for the window to come back.
            SDL_WaitEventTimeout(nullptr, 250);
            last = next = now();
            continue;
        }
        double t = now();
        if (t < next) {
            waitUntil(next);
            continue;
        }
        double interval = d->getAnimationInterval() > 0 ? d->getAnimationInterval() : 1.0 / 30.0;
        next += interval;
        if (next <= t) next = t + interval;  // fell behind: start again from now rather than rush
        double dt = clampDelta(t - last);
        last = t;
        // Timers and per-frame updates run every frame; the frame is drawn and shown only when
        // something on screen changed, so a still screen costs no drawing.
        if (d->mainLoop(dt)) presentFrame();
        if (options_.maxFrames > 0 && ++frames >= options_.maxFrames) quit_ = true;
    }
    return 0;
}

}  // namespace engine
