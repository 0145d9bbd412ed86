#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/backend/AppRunner.h"
#include "engine/backend/Backend.h"
#include "engine/backend/InputEvent.h"

namespace engine {

// What the activity knows when it starts the game.
struct AndroidOptions {
    std::string filesDir;  // Context.getFilesDir(): the settings store goes there
    std::string language;  // the device's locale ("en", "zh_CN", "es-ES")
    bool reduceMotion = false;  // the system's animator duration scale is 0
    bool powerSave = false;  // the battery saver is on
    std::function<std::unique_ptr<AssetSource>()> assets;  // the APK's assets
    std::function<std::unique_ptr<AudioBackend>()> audio;  // the platform's sound; empty: recorded only
};

// The game on Android's GLSurfaceView, in RENDERMODE_WHEN_DIRTY. The view owns the GL context and
// swaps after every draw call-back, so stepping and drawing are apart: the activity's
// Choreographer tick hands tick(now) to the GL thread, which steps the frame and answers whether
// it wants drawing; the activity then requests a render and the view's onDrawFrame calls draw().
// The view's other call-backs (surface created, changed) and the lifecycle (pause, resume) arrive
// on the GL thread as well. Input may be handed over from any thread: it waits in a queue of its
// own until the GL thread's next call-back, so the engine is only ever touched on that thread.
//
// Nothing here needs Android's headers; the JNI entry (AndroidJni.cpp) and the asset manager's
// functions (NdkAssetManager.cpp) are the only parts built for Android alone.
class AndroidBackend : public Backend {
public:
    explicit AndroidBackend(const AndroidOptions& options);
    ~AndroidBackend() override;
    AndroidBackend(const AndroidBackend&) = delete;
    AndroidBackend& operator=(const AndroidBackend&) = delete;

    // ---- the port's functions (engine/backend/Backend.h) ----
    const char* portName() const override { return "android"; }
    bool openSurface() override { return true; }  // the view made the context; it is current
    Size framePixels() const override { return pixels_; }
    void presentFrame() override {}  // the view swaps after onDrawFrame
    void closeSurface() override {}  // the view owns the context
    std::unique_ptr<AudioBackend> openAudio() override;
    std::unique_ptr<AssetSource> openAssets() override;
    std::string writableFolder() const override { return options_.filesDir; }

    // ---- the GL thread: the renderer's call-backs and the lifecycle ----
    // A new context is current. After a pause (the view dropped its context) every texture and
    // program is made again; the first context launches the game at its first size.
    void surfaceCreated();
    void surfaceChanged(int widthPixels, int heightPixels);
    // One step of the frame clock (seconds on the activity's clock): true when the frame wants drawing.
    bool tick(double now);
    // The view draws: always a whole frame, since the view shows its buffer whatever was drawn.
    void drawFrame();
    // onPause: the game goes to the background at once (and stores); the view's context goes.
    void pause();
    void resume();
    // The system's reduce motion and battery saver as they are now (on resume, and when the battery
    // saver turns on or off while the game runs): a change reaches the running scene.
    void deviceSettings(bool reduceMotion, bool powerSave);
    // ---- any thread ----
    // action: 0 down, 1 move, 2 up, 3 cancel; x, y in surface pixels from the top-left corner.
    void touch(int action, float x, float y);
    // An Android key code (KeyEvent.KEYCODE_*); false when the game has no use for the key, which
    // the activity then leaves to the system.
    bool key(int androidKeyCode, bool pressed);
    static int engineKeyFor(int androidKeyCode);
    // When the activity's tick should next hand a step over (seconds; infinity in the background).
    double nextFrameDue() const { return nextDue_.load(); }

    bool isLaunched() const { return launched_; }

private:
    struct Pending {
        InputEvent::Kind kind;
        float x = 0, y = 0;  // pixels, for touches
        int keyCode = 0;
    };
    void launch();
    void takePending();
    Vec2 toDesign(float x, float y) const;
    void publishNextDue();

    AndroidOptions options_;
    std::unique_ptr<AppRunner> runner_;
    Size pixels_{1, 1};
    bool launched_ = false;
    bool contextGone_ = false;  // paused: the next context is a new one
    mutable std::mutex pendingLock_;
    std::deque<Pending> pending_;
    std::atomic<double> nextDue_{0};
};

}  // namespace engine
