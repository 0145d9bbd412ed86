#pragma once
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class AssetSource;
class AudioBackend;

// Every function a platform port provides to the engine, one per task. A port is one folder
// (sdl/ for the desktop window, headless/ for tests and scripted runs, web/ for the browser; later
// Android) with one class that implements this list, and its own loop or callbacks that drive an
// AppRunner: the frame step, the input and the lifecycle are the engine's, the same on every port
// (engine/backend/AppRunner.h; docs/PORTING.md). Whatever a port cannot do it leaves to the
// defaults below, which log "<function>: not available on <port>" once and answer something
// harmless, so a new port runs from its first day and says what is missing.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* portName() const = 0;  // "desktop", "headless", "web", ...

    // ---- window and GL context ----
    virtual bool
    openSurface();  // window or offscreen surface with a GLES2 context made from Director::getGLContextAttrs()
    virtual Size framePixels() const;  // the drawable's size in pixels; the director's frame size follows it
    virtual void presentFrame();  // shows the frame just drawn (buffer swap)
    virtual bool keepsFramePixels() const {
        return false;
    }  // the surface still holds the last frame when the next is drawn: only what changed is drawn again
    virtual void closeSurface();  // drops the GL context, then the window

    // ---- devices and platform services ----
    virtual std::unique_ptr<AudioBackend> openAudio();  // the sound device; empty keeps AudioEngine's recording backend
    virtual std::unique_ptr<AssetSource> openAssets();  // the app package, read by name; empty keeps FileUtils' folder
    virtual std::string writableFolder() const;  // where the app's own files go; "" keeps FileUtils' default

protected:
    void notAvailable(const char* function) const;
};

}  // namespace engine
