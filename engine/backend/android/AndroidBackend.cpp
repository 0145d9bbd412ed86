#include "engine/backend/android/AndroidBackend.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/DeviceSettings.h"
#include "engine/core/Director.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/Device.h"

namespace engine {

namespace {

AppRunner::Config viewConfig() {
    AppRunner::Config c;
    c.surfaceAtLaunch = false;  // the view's first onSurfaceCreated opens it
    c.drawsInStep = false;  // the view draws in onDrawFrame, and only when asked
    return c;
}

InputEvent::Kind touchKind(int action) {
    switch (action) {
        case 0: return InputEvent::Kind::TouchBegan;
        case 1: return InputEvent::Kind::TouchMoved;
        case 2: return InputEvent::Kind::TouchEnded;
        case 3: return InputEvent::Kind::TouchCancelled;
        default: return InputEvent::Kind::None;
    }
}

}  // namespace

AndroidBackend::AndroidBackend(const AndroidOptions& options) : options_(options) {
    Clock::reset();
    Device::setLanguageCode(options_.language);
    Device::setReduceMotion(options_.reduceMotion);
    Device::setPowerSave(options_.powerSave);
    runner_ = std::make_unique<AppRunner>(*this, viewConfig());
}

void AndroidBackend::deviceSettings(bool reduceMotion, bool powerSave) {
    DeviceSettings::change(&Device::isReduceMotion, &Device::setReduceMotion, reduceMotion);
    DeviceSettings::change(&Device::isPowerSave, &Device::setPowerSave, powerSave);
}

AndroidBackend::~AndroidBackend() {
    runner_.reset();
    Device::setLanguageCode("");
    Device::setReduceMotion(false);
}

std::unique_ptr<AudioBackend> AndroidBackend::openAudio() { return options_.audio ? options_.audio() : nullptr; }

std::unique_ptr<AssetSource> AndroidBackend::openAssets() { return options_.assets ? options_.assets() : nullptr; }

// ---------------------------------------------------------------- the view's call-backs

void AndroidBackend::surfaceCreated() {
    takePending();
    if (launched_ && contextGone_) {
        runner_->surfaceRestored();
        contextGone_ = false;
    }
    // The first context waits for its size (onSurfaceChanged follows at once): the design's
    // height is chosen from the screen's shape when the game launches.
}

void AndroidBackend::surfaceChanged(int widthPixels, int heightPixels) {
    takePending();
    if (widthPixels <= 0 || heightPixels <= 0) return;
    pixels_ = {static_cast<float>(widthPixels), static_cast<float>(heightPixels)};
    if (!launched_) {
        launch();
        return;
    }
    runner_->resized();
    Director::markFrameDirty();
}

void AndroidBackend::launch() {
    if (!runner_->openSurface() || !runner_->launch()) {
        log("AndroidBackend: the game could not start");
        return;
    }
    launched_ = true;
    contextGone_ = false;
    publishNextDue();
}

bool AndroidBackend::tick(double now) {
    takePending();
    if (!launched_) return false;
    runner_->step(now);
    publishNextDue();
    return runner_->wantsDraw();
}

void AndroidBackend::drawFrame() {
    takePending();
    if (!launched_) return;
    // A view that kept its context over a pause (setPreserveEGLContextOnPause) makes no new one:
    // the context current here is the one the renderer lost at the pause, still valid.
    if (contextGone_) {
        runner_->surfaceRestored();
        contextGone_ = false;
    }
    runner_->draw();
}

void AndroidBackend::pause() {
    takePending();
    if (!launched_) return;
    // Delivered now: the system may end a paused app, and the game stores on going to the background.
    runner_->post({InputEvent::Kind::Background, {}, 0});
    runner_->deliverInput();
    runner_->surfaceLost();
    contextGone_ = true;
    publishNextDue();
}

void AndroidBackend::resume() {
    takePending();
    if (!launched_) return;
    runner_->post({InputEvent::Kind::Foreground, {}, 0});
    runner_->deliverInput();
    publishNextDue();
}

// ---------------------------------------------------------------- input from any thread

void AndroidBackend::touch(int action, float x, float y) {
    const InputEvent::Kind kind = touchKind(action);
    if (kind == InputEvent::Kind::None) return;
    std::lock_guard<std::mutex> hold(pendingLock_);
    pending_.push_back({kind, x, y, 0});
    nextDue_.store(0);  // the next tick hands a step over at once
}

// Android's key codes are the engine's for the keys of keyboard play; Back (4) and Escape (111)
// are the engine's Back.
int AndroidBackend::engineKeyFor(int androidKeyCode) {
    switch (androidKeyCode) {
        case 4:
        case 111: return KEY_BACK;
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_UP:
        case KEY_DOWN:
        case KEY_SPACE:
        case KEY_P: return androidKeyCode;
        default: return KEY_NONE;
    }
}

bool AndroidBackend::key(int androidKeyCode, bool pressed) {
    const int code = engineKeyFor(androidKeyCode);
    if (code == KEY_NONE) return false;
    std::lock_guard<std::mutex> hold(pendingLock_);
    pending_.push_back({pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased, 0, 0, code});
    nextDue_.store(0);
    return true;
}

// On the GL thread: what other threads handed over reaches the runner's queue, touches in design points.
void AndroidBackend::takePending() {
    std::deque<Pending> taken;
    {
        std::lock_guard<std::mutex> hold(pendingLock_);
        taken.swap(pending_);
    }
    if (!runner_) return;
    for (const Pending& p : taken) {
        const bool isTouch = p.kind != InputEvent::Kind::KeyPressed && p.kind != InputEvent::Kind::KeyReleased;
        runner_->post({p.kind, isTouch ? toDesign(p.x, p.y) : Vec2{}, p.keyCode});
    }
}

// Through what the surface shows: the design, or more around it once a turn has letterboxed it.
Vec2 AndroidBackend::toDesign(float x, float y) const {
    return Director::getInstance()->shownPointAt(x / pixels_.width, y / pixels_.height);
}

void AndroidBackend::publishNextDue() {
    if (!launched_ || runner_->isInBackground()) {
        nextDue_.store(std::numeric_limits<double>::infinity());
        return;
    }
    // Input that arrived meanwhile keeps its "at once".
    std::lock_guard<std::mutex> hold(pendingLock_);
    nextDue_.store(pending_.empty() ? runner_->nextFrameDue() : 0);
}

}  // namespace engine
