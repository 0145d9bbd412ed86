#pragma once
#include <deque>

#include "engine/backend/Backend.h"
#include "engine/backend/InputEvent.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"

namespace engine {

// The registered app run on a port, the same way on every port: start-up, launch, the one frame
// step, input and the lifecycle. A port makes one, calls launch(), hands it what happens
// (post(), resized()) and calls step() from its own loop or callback (the desktop's event loop,
// the browser's animation frame, Android's GL surface) or stepBy() on a virtual clock (headless).
//
// One frame: the queued input is delivered, the clock advances by the frame's delta (clamped),
// timers, updates and actions run, and the frame is drawn and presented only when something on
// screen changed (Director::mainLoop). In the background nothing is stepped and the port may wait
// for input (nextFrameDue() is infinite). One touch at a time: a second one that begins while
// one is down is ignored, and going to the background cancels the one in progress.
class AppRunner {
public:
    struct Config {
        bool surfaceAtLaunch = true;  // false: the port opens the surface itself, if ever (openSurface)
        // false: step() only steps, and the port draws when its view asks (draw()). For a view that
        // shows its buffer after every draw call-back (Android's GLSurfaceView), so a frame with
        // nothing new must not reach it at all.
        bool drawsInStep = true;
    };

    // Starts a fresh engine on the port: a new director at the app's design resolution and frame
    // interval, the port's package and writable folder in FileUtils, its sound device.
    AppRunner(Backend& port, const Config& config);
    explicit AppRunner(Backend& port) : AppRunner(port, Config{}) {}
    // Ends the app: the touch in progress, the running scene, every single instance, the app and
    // the director, the renderer and the surface, then the store, sound and files.
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // The port's surface and the renderer on it, once; false when there is none.
    bool openSurface();
    // Makes the app (unless one is made already), asks it for its GL attributes, opens the surface
    // (Config::surfaceAtLaunch) and runs applicationDidFinishLaunching. False when no app could be
    // made or the surface could not be opened.
    bool launch();

    // ---- what happens, in order ----
    void post(const InputEvent& event);  // queued; delivered by the next step() or deliverInput()
    void deliverInput();  // at once (the port is between frames)
    // The drawable changed size: the renderer follows framePixels(); so does the design size until
    // launch() has run, after which the screens keep theirs and are fitted in (Director::fitFrameSize).
    void resized();
    // The GL context went away (a lost WebGL context, Android's surface destroyed while paused):
    // the renderer lets go of it and nothing is drawn; timers and actions go on.
    void surfaceLost();
    // A new context is current on the port's surface: the renderer starts on it, and every
    // texture and program is made again from what the engine keeps (pictures stay in memory).
    void surfaceRestored();
    // The app is being ended (its window closed, SIGTERM or SIGINT, the runner's quit): it goes to
    // the background first, as a phone's app does before it is ended, so that what the app stores
    // there (a game under way) is stored. The port then ends the runner as usual.
    void quit();

    // ---- frames ----
    // One frame when one is due at `now` (seconds on the port's clock): false, doing nothing
    // else, when it is not due yet or the app is in the background.
    bool step(double now);
    // One frame of exactly `seconds`, whatever the time (a virtual clock).
    void stepBy(double seconds);
    // When step() wants to be called next; infinity in the background.
    double nextFrameDue() const;
    // With Config::drawsInStep false: whether something on screen changed since the last draw(),
    // and the frame drawn now (dirty or not: the view's buffer must hold a whole frame).
    bool wantsDraw() const;
    void draw();

    bool isInBackground() const { return background_; }
    bool hasTouch() const { return static_cast<bool>(touch_); }

    // Frame deltas longer than this (a debugger pause, a stalled window) count as this much.
    static constexpr double kMaxFrameDelta = 0.1;
    static double clampDelta(double seconds);

private:
    void deliver(const InputEvent& event);
    void touch(InputEvent::Kind kind, Vec2 at);
    void cancelTouch();
    void enterBackground();
    void enterForeground();
    void frame(double dt);

    Backend& port_;
    Config config_;
    std::deque<InputEvent> queue_;
    RefPtr<Touch> touch_;
    bool surface_ = false;
    bool launched_ = false;  // the app's screens are laid out: resizes letterbox them
    bool background_ = false;
    bool clockStarted_ = false;  // false until the first step
    double lastStep_ = 0;
    double nextStep_ = 0;
};

}  // namespace engine
