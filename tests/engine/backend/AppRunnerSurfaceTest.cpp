// A port's GL context lost and given back: the runner draws again, with the pictures it had.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/backend/AppRunner.h"
#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/platform/AssetSource.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// An offscreen GL surface of 225 x 488 pixels.
class OffscreenPort : public Backend {
public:
    const char* portName() const override { return "offscreen"; }
    bool openSurface() override { return OffscreenRenderer::start(framePixels()); }
    Size framePixels() const override { return {225, 488}; }
    void presentFrame() override {
        // Counted so that the test can tell a drawn frame from a skipped one.
        ++presented;
        OffscreenRenderer::flush();
    }
    void closeSurface() override { OffscreenRenderer::stop(); }
    std::unique_ptr<AudioBackend> openAudio() override { return nullptr; }
    std::unique_ptr<AssetSource> openAssets() override { return nullptr; }
    std::string writableFolder() const override { return ""; }
    int presented = 0;
};

// The colour at a design point (the window is 1125 points wide: 0.2 pixels a point).
std::vector<int> colourAt(float x, float y) {
    // Gives red, green and blue without the alpha, or an empty list when the pixels cannot be
    // read, so a caller checks the size before it indexes.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!FrameRenderer::readPixels(rgba, w, h)) return {};
    // Design y runs up while the buffer's rows run down, so the row is counted back from the last
    // one. On the 225 x 488 surface the point (500, 1000) is column 100, row 488 - 1 - 200 = 287.
    // The point has to lie on the surface, since the index is used as it comes.
    const int px = static_cast<int>(x * 0.2f), py = h - 1 - static_cast<int>(y * 0.2f);
    const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
    return {p[0], p[1], p[2]};
}

TEST(AppRunnerSurface, ALostContextGivenBackDrawsTheSamePictureAgain) {
    OffscreenPort port;
    AppRunner runner(port);
    if (!runner.openSurface()) GTEST_SKIP() << "no offscreen GL on this machine";
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance()->runWithScene(scene.get());
    RefPtr<Texture2D> atlas =
        Texture2D::createFromFile(std::string(VANTOR_SOURCE_DIR) + "/tests/engine/render/fixtures/atlas.png");
    ASSERT_TRUE(atlas);
    RefPtr<Sprite> green = Sprite::createWithTexture(atlas.get(), Rect(16, 0, 16, 16));
    green->setPosition(500, 1000);
    green->setScale(10);
    scene->addChild(green);

    runner.stepBy(1.0 / 30);
    ASSERT_EQ(port.presented, 1);
    const std::vector<int> before = colourAt(500, 1000);
    ASSERT_EQ(before.size(), 3u);
    // A strong green shows the sprite really was drawn; without this the comparison at the end
    // could pass on two blank frames.
    EXPECT_GT(before[1], 200);

    runner.surfaceLost();
    // Ten points are 2 pixels and the sprite is 16 x 10 = 160 points wide, so the sampled point
    // stays on it and its colour can still be compared.
    green->setPosition(510, 1000);  // a change while no context can show it
    runner.stepBy(1.0 / 30);
    EXPECT_EQ(port.presented, 1) << "nothing is drawn without a context";

    runner.surfaceRestored();
    runner.stepBy(1.0 / 30);
    EXPECT_EQ(port.presented, 2) << "the frame is drawn again at once";
    EXPECT_EQ(colourAt(500, 1000), before) << "the texture was made again from the kept picture";
    Director::getInstance()->endRunningScene();
}

}  // namespace
