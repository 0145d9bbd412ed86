#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/AppRunner.h"
#include "engine/backend/Backend.h"
#include "engine/backend/InputEvent.h"
#include "engine/base/Geometry.h"

namespace engine {

class Scene;

// The engine on a virtual clock: frames of exactly 1/30 s, input injected by the caller, sounds
// recorded, and real GLES drawing offscreen when pictures are wanted. Its frame loop is the
// caller's: advance() steps the frames a test or script asks for through the engine's frame step
// (AppRunner::stepBy), drawing those in which something on screen changed; input is delivered at
// once, between frames.
class HeadlessBackend : public Backend {
public:
    struct Config {
        Size screenPixels{1080, 2340};
        std::string dataDir;  // empty: a new temporary folder, removed at shutdown
        std::string language = "en";
        double wallClock = 1.7e9;
        bool render = false;
        // takePlayedSounds() answers the sounds started since the start or its previous call. The
        // test harness wants that; the runner reads sounds through its dumps only.
        bool notesPlayedSounds = false;
    };

    static HeadlessBackend* instance();  // null when not started
    static void startUp(const Config& config);
    static void shutDown();

    // ---- the port's functions (engine/backend/Backend.h) ----
    const char* portName() const override { return "headless"; }
    bool openSurface() override;  // the offscreen GLES surface, for config.render
    Size framePixels() const override { return screenPixels_; }
    void presentFrame() override;  // hands the frame to the GPU; it stays offscreen
    bool keepsFramePixels() const override;
    void closeSurface() override;
    std::unique_ptr<AudioBackend> openAudio() override;  // the recording backend
    std::unique_ptr<AssetSource> openAssets() override;  // the folder FolderAssetSource::locate() finds
    std::string writableFolder() const override { return dataDir_; }

    void launchApp();
    void enterBackground();
    void enterForeground();
    void quit();  // the app is ended (AppRunner::quit); shutDown() follows
    void advance(double seconds);
    void touchDown(Vec2 at);
    void touchMove(Vec2 at);
    void touchUp(Vec2 at);
    void keyBack();
    void pressKey(int keyCode);  // a press and release
    std::vector<std::string> takePlayedSounds();  // empty unless the config notes them
    std::string dumpJson();
    bool screenshot(const std::string& pngPath);
    const std::string& dataDir() const { return dataDir_; }

private:
    explicit HeadlessBackend(const Config& config);
    ~HeadlessBackend() override;
    void deliver(InputEvent::Kind kind, Vec2 at = {}, int keyCode = 0);

    Size screenPixels_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<AppRunner> runner_;
    unsigned soundReader_ = 0;  // AudioEngine readers; 0: none
    unsigned dumpReader_ = 0;
};

}  // namespace engine
