#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"

// Developer tool: writes every frame of a sprite atlas as its own PNG into
// <writable dir>/<atlas base name>/<frame name>. Each frame is drawn by one sprite in the running
// scene and captured; the next frame starts when the previous capture has been saved. Needs GL.
class KtAtlasResolver : public engine::Ref {
public:
    static KtAtlasResolver* getInstance();
    static void releaseInstance();

    void resolveAtlas(const std::string& atlasFile);
    void resolveAFrame();
    void saveImageCallback(engine::Image* picture);
    void removeAtlasCache(const std::string& atlasFile);

    const std::string& getOutputDir() const { return outputDir; }
    engine::Sprite* getCaptureSprite() const { return captureSprite.get(); }

private:
    KtAtlasResolver() = default;
    void showNextFrame();
    bool showFrame(const std::string& frameName);
    void finish();

    std::string atlasName;  // as the game names it in the app package
    std::string outputDir;
    int frameIndex = -1;
    std::vector<std::string> frameNames;
    std::string outputFile;
    engine::RefPtr<engine::Sprite> captureSprite;

    // The engine may complete a capture before it returns; the next frame is then started by the
    // loop in resolveAFrame rather than by a call nested one level deeper per frame.
    bool resolving = false;
    bool nextFrameWanted = false;
    bool active = false;
    bool ownsAtlas = false;  // the resolver loaded the atlas, so it unloads it at the end
};
