/*
 * Drives an app on a platform port: it sets up the shared director, file and audio objects,
 * launches the application, feeds it queued input and runs its frames at the director's interval.
 * Events wait in one queue until a step or quit drains it, so their handlers run between frames
 * and not inside post. The background flag gates timed steps and drawing, while the surface flag
 * and the renderer's attachment decide whether anything can be drawn. Launch comes before
 * stepping, and destruction takes the scene and singletons down before the surface closes.
 */
#include "engine/backend/AppRunner.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace engine {

namespace {

constexpr double kDefaultInterval = 1.0 / 30.0;

// Kinds other than began, moved and ended map to cancelled; touch() is handed nothing but the four
// touch kinds.
Event::Kind touchEventKind(InputEvent::Kind kind) {
    switch (kind) {
        case InputEvent::Kind::TouchBegan: return Event::Kind::TouchBegan;
        case InputEvent::Kind::TouchMoved: return Event::Kind::TouchMoved;
        case InputEvent::Kind::TouchEnded: return Event::Kind::TouchEnded;
        default: return Event::Kind::TouchCancelled;
    }
}

}  // namespace

// Negative time, as from a clock set back, becomes 0, and a long gap is cut to kMaxFrameDelta.
double AppRunner::clampDelta(double seconds) { return std::min(kMaxFrameDelta, std::max(0.0, seconds)); }

// The old director goes first, so the sizes and interval below are set on a fresh one. Assets and
// the writable folder are in place before the app can read a file.
AppRunner::AppRunner(Backend& port, const Config& config) : port_(port), config_(config) {
    Director::destroyInstance();
    FileUtils* files = FileUtils::getInstance();
    if (std::unique_ptr<AssetSource> assets = port_.openAssets()) files->setAssetSource(std::move(assets));
    const std::string folder = port_.writableFolder();
    if (!folder.empty()) files->setWritablePath(folder);

    // The app's design resolution holds from the first frame, before its launch sets it again.
    Director* d = Director::getInstance();
    const Size pixels = port_.framePixels();
    if (pixels.width > 0 && pixels.height > 0) d->setFrameSize(pixels);
    const AppInfo& app = Application::appInfo();
    // An app that gives no usable design size gets the frame size, so one design unit is one pixel
    // until the app sets its own.
    const Size design = app.designSize.width > 0 && app.designSize.height > 0 ? app.designSize : d->getFrameSize();
    d->setDesignResolutionSize(design.width, design.height, app.policy);
    d->setAnimationInterval(kDefaultInterval);
    // When the port offers no audio, the engine keeps the backend it already has.
    if (std::unique_ptr<AudioBackend> audio = port_.openAudio())
        AudioEngine::getInstance()->setBackend(std::move(audio));
}

// The touch is cancelled while the director and its listeners still exist. The renderer detaches
// before the port closes the surface it draws on, and files and audio go last because teardown
// code above may still use them.
AppRunner::~AppRunner() {
    cancelTouch();
    // The running scene ends first (its nodes' exit hooks may still reach data sources), then the
    // single instances go, the application and the director, and once more whatever a destructor
    // brought back.
    if (Director::hasInstance()) Director::getInstance()->endRunningScene();
    releaseAllSingletons();
    Application::destroyInstance();
    Director::destroyInstance();
    releaseAllSingletons();
    if (surface_) {
        FrameRenderer::detach();
        port_.closeSurface();
    }
    KeyValueStore::destroyInstance();
    AudioEngine::destroyInstance();
    FileUtils::destroyInstance();
    Clock::reset();
}

// ---------------------------------------------------------------- start

bool AppRunner::openSurface() {
    if (surface_) return true;
    if (!port_.openSurface()) return false;
    surface_ = true;
    const Size pixels = port_.framePixels();
    // A renderer that fails to attach is not a failed surface: the result is still true, the app
    // runs, and draw() skips its work.
    if (!FrameRenderer::isAttached() && !FrameRenderer::attach(pixels))
        log("AppRunner: the renderer could not start on %s; frames are not drawn", port_.portName());
    FrameRenderer::setPartialFrames(port_.keepsFramePixels());
    Director::getInstance()->setFrameSize(pixels);
    return true;
}

bool AppRunner::launch() {
    Application* app = Application::getInstance();
    if (!app) app = Application::createInstance();
    if (!app) return false;
    // The app names its context attributes before the surface is made.
    app->initGLContextAttrs();
    if (config_.surfaceAtLaunch && !openSurface()) {
        log("AppRunner: %s has no surface to draw on; the app does not start", port_.portName());
        Application::destroyInstance();
        return false;
    }
    if (!app->applicationDidFinishLaunching()) log("AppRunner: the application did not finish launching");
    // This must come before launched_ is set: resized() then lets the design follow the real frame
    // instead of fitting finished screens into it.
    if (surface_) resized();
    launched_ = true;
    return true;
}

// ---------------------------------------------------------------- input and lifecycle

void AppRunner::post(const InputEvent& event) {
    if (event.kind != InputEvent::Kind::None) queue_.push_back(event);
}

// Events posted by a handler join the end of the queue and are delivered in this same call.
void AppRunner::deliverInput() {
    // A handler may post more (or end the app's scene); each event is taken off before it runs.
    while (!queue_.empty()) {
        InputEvent e = queue_.front();
        queue_.pop_front();
        deliver(e);
    }
}

void AppRunner::deliver(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::TouchBegan:
        case InputEvent::Kind::TouchMoved:
        case InputEvent::Kind::TouchEnded:
        case InputEvent::Kind::TouchCancelled: touch(e.kind, e.location); break;
        case InputEvent::Kind::KeyPressed:
        case InputEvent::Kind::KeyReleased:
            Director::getInstance()->getEventDispatcher()->dispatchKey(e.keyCode,
                                                                       e.kind == InputEvent::Kind::KeyPressed);
            break;
        case InputEvent::Kind::Background: enterBackground(); break;
        case InputEvent::Kind::Foreground: enterForeground(); break;
        case InputEvent::Kind::Resized: resized(); break;
        case InputEvent::Kind::Exposed: Director::markFrameDirty(); break;
        // Quit does nothing when delivered from the queue; shutting down goes through quit().
        case InputEvent::Kind::Quit:
        case InputEvent::Kind::None: break;
    }
}

void AppRunner::touch(InputEvent::Kind kind, Vec2 at) {
    EventDispatcher* ed = Director::getInstance()->getEventDispatcher();
    if (kind == InputEvent::Kind::TouchBegan) {
        if (touch_) return;  // one touch at a time
        touch_ = makeRef<Touch>();
        touch_->begin(0, at);
        ed->dispatchTouch(Event::Kind::TouchBegan, touch_.get());
        return;
    }
    if (!touch_) return;
    // The local reference keeps the touch alive through the dispatch. The member is cleared
    // beforehand, so a handler that leads to cancelTouch() cannot end the same touch twice, and a
    // new touch can begin.
    RefPtr<Touch> t = touch_;
    if (kind != InputEvent::Kind::TouchMoved) touch_.reset();
    t->moveTo(at);
    ed->dispatchTouch(touchEventKind(kind), t.get());
}

void AppRunner::cancelTouch() {
    if (!touch_ || !Director::hasInstance()) return;
    RefPtr<Touch> t = touch_;
    touch_.reset();
    Director::getInstance()->getEventDispatcher()->dispatchTouch(Event::Kind::TouchCancelled, t.get());
}

// The app's side of going to the background and back: the application's hook (or, with no
// application, the director's frame loop) and the named event.
void AppRunner::enterBackground() {
    // Repeated requests stop here, so the app's hook and the event happen once per trip, even when
    // quit() follows a queued Background event.
    if (background_) return;
    background_ = true;
    cancelTouch();
    if (Application* app = Application::getInstance())
        app->applicationDidEnterBackground();
    else
        Director::getInstance()->stopAnimation();
    Director::getInstance()->getEventDispatcher()->dispatchCustom(kEventAppBackground);
}

// Pending input is handled first, then the app gets its background hook as a last chance to act.
void AppRunner::quit() {
    deliverInput();
    if (Director::hasInstance()) enterBackground();
}

void AppRunner::enterForeground() {
    if (!background_) return;
    background_ = false;  // the time away reaches the next frame as a clamped delta, no leap
    if (Application* app = Application::getInstance())
        app->applicationWillEnterForeground();
    else
        Director::getInstance()->startAnimation();
    Director::getInstance()->getEventDispatcher()->dispatchCustom(kEventAppForeground);
    Director::markFrameDirty();
}

void AppRunner::resized() {
    const Size pixels = port_.framePixels();
    // An empty frame, such as a minimised window may report, leaves the last good size in place.
    if (pixels.width <= 0 || pixels.height <= 0) return;
    if (FrameRenderer::isAttached()) FrameRenderer::resize(pixels);
    // Before the app is running the design follows the frame (the width fixed, the height from
    // the aspect); once its screens are laid out they are kept and fitted into the new frame.
    if (launched_) {
        Director::getInstance()->fitFrameSize(pixels);
    } else {
        Director::getInstance()->setFrameSize(pixels);
    }
}

// surface_ stays true, which is how surfaceRestored() knows there is a renderer to attach again.
void AppRunner::surfaceLost() {
    if (surface_) FrameRenderer::detach();
}

void AppRunner::surfaceRestored() {
    if (!surface_) return;
    if (!FrameRenderer::attach(port_.framePixels())) {
        log("AppRunner: the renderer could not start again on %s", port_.portName());
        return;
    }
    FrameRenderer::setPartialFrames(port_.keepsFramePixels());
    resized();
    Director::markFrameDirty();
}

// ---------------------------------------------------------------- frames

bool AppRunner::step(double now) {
    // Input is delivered even in the background, since a queued Foreground event is what ends that
    // state.
    deliverInput();
    if (background_) return false;
    if (!clockStarted_) {
        clockStarted_ = true;
        // The first call is due at once and runs a frame with a delta of 0.
        lastStep_ = nextStep_ = now;
    }
    if (now < nextStep_) return false;
    const double set = Director::getInstance()->getAnimationInterval();
    const double interval = set > 0 ? set : kDefaultInterval;
    // Adding to the due time, not to now, keeps the average rate. With an interval of 0.1 and a
    // frame due at 1.0, a call at 1.04 sets the next to 1.1; a call at 1.25 finds 1.1 already past
    // and sets 1.35.
    nextStep_ += interval;
    if (nextStep_ <= now) nextStep_ = now + interval;  // fell behind: start again from now rather than rush
    // Measured from the last frame that ran; calls that came too early leave lastStep_ alone, so
    // their time is included.
    const double dt = clampDelta(now - lastStep_);
    lastStep_ = now;
    frame(dt);
    return true;
}

// Runs a frame with exactly this delta: no clamp, no due time and no background check, and the
// clock used by step() is untouched.
void AppRunner::stepBy(double seconds) {
    deliverInput();
    frame(seconds);
}

// Infinity means no frame is due until the app returns; 0 before the first step means one is due
// now.
double AppRunner::nextFrameDue() const {
    if (background_) return std::numeric_limits<double>::infinity();
    return clockStarted_ ? nextStep_ : 0;
}

bool AppRunner::wantsDraw() const {
    const Director* d = Director::getInstance();
    return surface_ && !background_ && d->isAnimating() && d->needsRedraw();
}

void AppRunner::draw() {
    if (!surface_ || !FrameRenderer::isAttached()) return;
    Director::getInstance()->drawScene();
}

void AppRunner::frame(double dt) {
    // With drawsInStep off, only the app's time advances here and drawing is left to draw().
    // Otherwise the port presents only when mainLoop() returns true.
    if (!config_.drawsInStep) {
        Director::getInstance()->stepFrame(dt);
        return;
    }
    if (Director::getInstance()->mainLoop(dt)) port_.presentFrame();
}

}  // namespace engine
