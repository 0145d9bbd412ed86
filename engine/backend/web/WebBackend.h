#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/AppRunner.h"
#include "engine/backend/Backend.h"
#include "engine/script/ScriptPlayer.h"
#include "engine/script/ScriptPort.h"

namespace engine {

struct WebOptions {
    std::string language;  // empty: the browser's
    std::string dataDir = "/data";  // the page fills it from IndexedDB before the game starts
    std::string assetRoot = "/assets";  // the app package, unpacked into the module's memory file system
    std::function<bool(const std::string& key, const std::string& value)> host;  // a page script's "host" command
};

// The game in a web page: a WebGL 1 context on the page's canvas (the GLES2 renderer as it is),
// the canvas's backing store at the device pixel ratio, pointer events (mouse, pen, touch) with
// the first pointer as the one touch, Escape and Backspace as Back and the keys of keyboard play,
// the page's visibility as background and foreground, Web Audio, the store in IndexedDB, and the
// engine's frame step (AppRunner) on the browser's animation frames. A lost WebGL context is made
// again when the browser gives it back; the game goes on meanwhile.
class WebBackend : public Backend, private ScriptPort {
public:
    // Starts the game; frames then come from the browser (this returns at once).
    static void start(const WebOptions& options);
    static WebBackend* instance();

    const char* portName() const override { return "web"; }
    bool openSurface() override;
    Size framePixels() const override { return pixels_; }
    void presentFrame() override {}  // the browser shows the frame when the animation frame ends
    bool keepsFramePixels() const override { return true; }  // the drawing buffer is preserved
    void closeSurface() override;
    std::unique_ptr<AudioBackend> openAudio() override;
    std::unique_ptr<AssetSource> openAssets() override;
    std::string writableFolder() const override { return options_.dataDir; }

    // ---- from the page ----
    // kind: 0 down, 1 move, 2 up, 3 cancel; x, y in CSS pixels from the canvas's top-left corner.
    void pointer(int kind, int pointerId, float x, float y);
    void key(int keyCode, bool pressed);
    void visibility(bool hidden);  // also the page going away (pagehide): stores at once
    void fitCanvas();
    void contextLost();
    void contextRestored();
    void runScript(const std::string& text, int id);
    // The page has written a whole picture it fetched after the first frame to the folder of
    // arrivals (kArrivals + name) where the package holds a part of it: the package's file
    // becomes the whole one and the textures of it take its pixels. False, logged, when the
    // engine refuses it: the package keeps its part.
    bool pictureArrived(const std::string& name);
    static constexpr const char* kArrivals = "/arrived/";
    std::string dumpJson();

private:
    explicit WebBackend(const WebOptions& options);
    ~WebBackend() override = default;
    static int frameCallback(double timeMs, void* self);
    void frame();
    double now() const;
    void post(InputEvent::Kind kind, Vec2 at = {}, int keyCode = 0);
    Vec2 toDesign(float cssX, float cssY) const;
    void playScript(double t);
    void finishScript(int status, const std::string& message);

    // ---- the script player's port: input the way the page's own input goes ----
    void scriptTouchDown(Vec2 at) override;
    void scriptTouchMove(Vec2 at) override;
    void scriptTouchUp(Vec2 at) override;
    void scriptKey(int keyCode) override;
    void scriptBackground(bool background) override;
    bool scriptHost(const std::string& key, const std::string& value) override;
    bool scriptScreenshot(const std::string& name, std::string& message) override;
    bool scriptDump(const std::string& name, std::string& message) override;

    WebOptions options_;
    std::unique_ptr<AppRunner> runner_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    Size cssSize_{1, 1};
    Size pixels_{1, 1};
    int touchPointer_ = -1;  // the pointer that holds the one touch; -1: none
    bool firstFrameShown_ = false;
    unsigned dumpReader_ = 0;

    // The page scripts being played (window.vantor.run): their lines, their player and when its
    // next timed step is due on the page's clock.
    struct Script {
        explicit Script(ScriptPort& port) : player(port) {}
        int id = 0;
        std::deque<std::string> lines;
        ScriptPlayer player;
        double stepDue = 0;
        int status = 0;
        std::string message;
    };
    std::deque<Script> scripts_;
};

}  // namespace engine
