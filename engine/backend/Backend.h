#pragma once
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class AssetSource;
class AudioBackend;

// Every function a platform port provides, one per task. A port is one folder (sdl/ for the
// desktop window, headless/ for tests and scripted runs; later the browser and Android) with one
// class that implements this list. Whatever a port cannot do it leaves to the defaults below,
// which log "<function>: not available on <port>" once and answer something harmless, so a new
// port runs from its first day and says what is missing.
//
// The frame loop of every port is the same: pump events, step the director one frame, present.
// Input reaches the game only between frames, as touches (one at a time, window design points,
// origin bottom-left), key code 6 for Back, and the background/foreground pair.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* portName() const = 0;            // "desktop", "headless", ...

    // ---- window and GL context ----
    virtual bool openSurface();                          // window or offscreen surface with a GLES2 context made from Director::getGLContextAttrs()
    virtual Size framePixels() const;                    // the drawable's size in pixels; the director's frame size follows it
    virtual void presentFrame();                         // shows the frame just drawn (buffer swap)
    virtual void closeSurface();                         // drops the GL context, then the window

    // ---- event pump ----
    virtual bool pumpEvents();                           // delivers what arrived since the last frame; false once quitting
    virtual void requestQuit();                          // the loop ends after the current frame

    // ---- time ----
    virtual double now() const;                          // seconds on the port's monotonic clock (virtual when headless)
    virtual void waitUntil(double seconds);              // sleeps until then, waking early for input (no wait on a virtual clock)

    // ---- audio device ----
    virtual std::unique_ptr<AudioBackend> openAudio();   // the sound device; empty keeps AudioEngine's recording backend

    // ---- platform services ----
    virtual std::unique_ptr<AssetSource> openAssets();   // the app package, read by name; empty keeps FileUtils' folder
    virtual std::string writableFolder() const;          // where the app's own files go; "" keeps FileUtils' default

    // ---- lifecycle ----
    virtual void launchApp();                            // Application::createInstance, initGLContextAttrs, applicationDidFinishLaunching
    virtual void enterBackground();                      // cancels the touch in progress, applicationDidEnterBackground, event "app_background"
    virtual void enterForeground();                      // applicationWillEnterForeground, event "app_foreground"

protected:
    void notAvailable(const char* function) const;
    // Hands the port's package and writable folder to FileUtils, which every reader goes through.
    void installPlatformServices();
    // The app's side of going to the background and back, the same on every port: the
    // application's hook (or, with no application, the director's frame loop) and the named event.
    static void tellBackground();
    static void tellForeground();
    // Ends the running scene first (its nodes' exit hooks may still reach data sources), then
    // releases the single instances, the application and the director, and once more whatever a
    // destructor brought back.
    static void shutDownEngine();
};

}  // namespace engine
