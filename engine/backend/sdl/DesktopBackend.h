#pragma once
#include <SDL.h>

#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/InputMapper.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"

namespace engine {

struct DesktopOptions {
    int windowWidth = 390, windowHeight = 844;  // points; a phone's shape
    std::string title;                          // empty: the registered app's name
    std::string language;                       // empty: the system's
    std::string dataDir;                        // writable folder; empty: the default one
    int maxFrames = 0;                          // quit after this many frames; 0: when the window closes
};

// The game in a resizable, high-DPI window with a GLES2 context, on SDL2: mouse and first finger
// as the one touch, Escape/Backspace/Back as key 6, minimise and focus as background and
// foreground, frames at the director's interval on the real clock, drawn and shown only when
// something on screen changed.
class DesktopBackend : public Backend {
public:
    // Runs the application the game registered until the window closes; the process's exit status.
    static int run(const DesktopOptions& options);

    const char* portName() const override { return "desktop"; }
    bool openSurface() override;
    Size framePixels() const override;
    void presentFrame() override;
    void closeSurface() override;
    bool pumpEvents() override;
    void requestQuit() override { quit_ = true; }
    double now() const override;
    void waitUntil(double seconds) override;
    std::unique_ptr<AudioBackend> openAudio() override;
    std::unique_ptr<AssetSource> openAssets() override;   // the folder FolderAssetSource::locate() finds
    std::string writableFolder() const override;         // the data folder asked for, else the user's folder for the app
    void launchApp() override;
    void enterBackground() override;
    void enterForeground() override;

    // Frame deltas longer than this (a debugger pause, a stalled window) count as this much.
    static constexpr double kMaxFrameDelta = 0.1;
    static double clampDelta(double seconds);

private:
    explicit DesktopBackend(const DesktopOptions& options);
    ~DesktopBackend() override;
    int loop();
    void handle(const InputEvent& e);
    void resized();
    void touch(Event::Kind kind, Vec2 at);
    void cancelTouch();

    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool rendererAttached_ = false;
    InputMapper input_;
    RefPtr<Touch> touch_;
    bool background_ = false;
    bool quit_ = false;
};

}  // namespace engine
