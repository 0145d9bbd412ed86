#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"

namespace engine {

class Scene;

// The engine on a virtual clock: frames of exactly 1/30 s, input injected by the caller, sounds
// recorded, and real GLES drawing offscreen when pictures are wanted.
class HeadlessBackend {
public:
    struct Config {
        Size screenPixels{1080, 2340};
        std::string dataDir;      // empty: a new temporary folder, removed at shutdown
        std::string language = "en";
        double wallClock = 1.7e9;
        bool render = false;
    };

    static HeadlessBackend* instance();   // null when not started
    static void startUp(const Config& config);
    static void shutDown();

    void launchApp();
    void advance(double seconds);
    void touchDown(Vec2 at);
    void touchMove(Vec2 at);
    void touchUp(Vec2 at);
    void keyBack();
    void enterBackground();
    void enterForeground();
    std::vector<std::string> takePlayedSounds();
    std::string dumpJson();
    bool screenshot(const std::string& pngPath);
    const std::string& dataDir() const { return dataDir_; }

private:
    explicit HeadlessBackend(const Config& config);
    ~HeadlessBackend();
    void cancelTouch();

    std::string dataDir_;
    bool ownsDataDir_ = false;
    bool background_ = false;
    RefPtr<Touch> touch_;
    size_t soundCursor_ = 0;
    size_t dumpCursor_ = 0;
};

}  // namespace engine
