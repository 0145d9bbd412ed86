#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/AppRunner.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/InputMapper.h"

namespace engine {

struct DesktopOptions {
    int windowWidth = 390, windowHeight = 844;  // points; a phone's shape
    std::string title;  // empty: the registered app's name
    std::string language;  // empty: the system's
    std::string dataDir;  // writable folder; empty: the default one
    int maxFrames = 0;  // quit after this many frames; 0: when the window closes
    std::function<void()> onFirstFrame;  // called once the first frame is on the screen (start-up figures)
};

// The game in a resizable, high-DPI window with a GLES2 context, on SDL2: mouse and first finger
// as the one touch, Escape/Backspace/Back as key 6 and the play keys, minimise and focus as
// background and foreground. Its loop pumps SDL's events into the engine's frame step
// (AppRunner) and sleeps until the next frame is due, waking for input; in the background it
// waits for the window to come back.
class DesktopBackend : public Backend {
public:
    // Runs the application the game registered until the window closes; the process's exit status.
    // NO_DISPLAY, with no window opened, when SDL finds no display to show one on (it would fall
    // back to its invisible offscreen or dummy driver), unless SDL_VIDEODRIVER asked for that.
    static int run(const DesktopOptions& options);
    static constexpr int NO_DISPLAY = 3;
    // The video driver SDL chose names no display the player could see.
    static bool isInvisibleDriver(const char* driver);

    // ---- the port's functions (engine/backend/Backend.h) ----
    const char* portName() const override { return "desktop"; }
    bool openSurface() override;
    Size framePixels() const override;
    void presentFrame() override;
    bool keepsFramePixels() const override;
    void closeSurface() override;
    std::unique_ptr<AudioBackend> openAudio() override;
    std::unique_ptr<AssetSource> openAssets() override;  // the folder FolderAssetSource::locate() finds
    std::string writableFolder() const override;  // the data folder asked for, else the user's folder for the app

    // How long the loop sleeps at most while nothing is due (the background).
    static constexpr int kIdleWaitMs = 250;

private:
    explicit DesktopBackend(const DesktopOptions& options);
    ~DesktopBackend() override;
    int loop();
    bool pumpEvents();  // hands what arrived to the runner; false once quitting
    void waitUntil(double seconds);  // on the monotonic clock, waking early for input
    void handle(const InputEvent& e);
    void resized();

    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    InputMapper input_;
    std::unique_ptr<AppRunner> runner_;
    bool quit_ = false;
};

}  // namespace engine
