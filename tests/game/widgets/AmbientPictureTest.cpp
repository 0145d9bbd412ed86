// The ambient screens as the game draws them on a phone-sized surface that keeps its pixels (still
// shader pictures kept as textures, a frame drawn again only where it changed) against the same
// screens with every shader drawn itself over the whole frame, as each frame was drawn before
// the pictures were kept: at the same moments, at most 2 apart in any channel. The stars move in
// both alike, since a seeded run replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/base/Random.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/core/FrameRenderer.h"
#include "engine/testing/Headless.h"
#include "game/GameLayer.h"
#include "host/DesktopHost.h"
#include "ui/SceneFlow.h"
#include "widgets/KtShaderNode.h"

namespace {

namespace ht = engine::testing;

constexpr double kFrame = 1.0 / 30.0;

struct Shot {
    std::string moment;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

void forEachShaderNode(engine::Node* node, const std::function<void(KtShaderNode*)>& fn) {
    if (!node) return;
    if (auto* shader = dynamic_cast<KtShaderNode*>(node)) fn(shader);
    for (engine::Node* child : node->getChildren()) forEachShaderNode(child, fn);
}

// One run from the menu through a game, its pause panel opening and open, and another theme.
class Run {
public:
    explicit Run(bool asShipped) : asShipped_(asShipped) {
        ht::HeadlessOptions o;
        o.screenWidth = 1080;
        o.screenHeight = 2340;
        o.render = true;
        ht::start(o);
        if (!asShipped) engine::FrameRenderer::setPartialFrames(false);
        DesktopHost::reset();
        DesktopHost::configure("splash", "0");
        GameData::getInstance()->finishedGuideGame();
        ht::launchApp();
        engine::seedRandom(7);
    }
    ~Run() {
        ht::runScene(engine::Scene::create().get());
        DesktopHost::reset();
        ht::stop();
    }

    // Frame by frame; the shaders drawn themselves every frame unless as shipped.
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            if (!asShipped_) forEachShaderNode(ht::currentScene(), [](KtShaderNode* n) { n->setKeepsPicture(false); });
            ht::advance(kFrame);
        }
    }
    void shoot(const std::string& moment) {
        Shot s;
        s.moment = moment;
        engine::FrameRenderer::readPixels(s.rgba, s.width, s.height);
        shots.push_back(std::move(s));
    }

    std::vector<Shot> shots;

private:
    bool asShipped_;
};

std::vector<Shot> play(bool asShipped, int* glowPictureDraws = nullptr) {
    Run run(asShipped);
    run.advance(1.0);
    run.shoot("menu at 1 s");
    run.advance(0.5);
    run.shoot("menu at 1.5 s");
    SceneFlow::goToGame();
    run.advance(2.0);
    run.shoot("game waiting at 2 s");
    run.advance(0.6);
    run.shoot("game waiting at 2.6 s");
    ht::pressKey(engine::KEY_P);
    run.advance(0.1);
    run.shoot("pause panel opening");
    run.advance(1.0);
    run.shoot("pause panel open");
    ColorThemeData::getInstance()->setThemeIndex(3);
    run.advance(0.2);
    run.shoot("another theme");
    if (glowPictureDraws) {
        auto* scene = dynamic_cast<GameScene*>(ht::currentScene());
        *glowPictureDraws = -1;
        if (scene && scene->getGameLayer()) {
            forEachShaderNode(scene->getGameLayer(), [&](KtShaderNode* n) {
                if (*glowPictureDraws < 0 && n->getFragmentFile() == "shaders/center_glow_bg.frag")
                    *glowPictureDraws = n->pictureDraws();
            });
        }
    }
    return run.shots;
}

int largestDifference(const Shot& a, const Shot& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return most;
}

TEST(AmbientPicture, EveryMomentLooksAsTheShadersDrawnEveryFrame) {
    int glowDraws = 0;
    const std::vector<Shot> shipped = play(true, &glowDraws);
    const std::vector<Shot> direct = play(false);
    ASSERT_EQ(shipped.size(), direct.size());
    for (size_t i = 0; i < shipped.size(); ++i) {
        ASSERT_EQ(shipped[i].width, 1080) << shipped[i].moment;
        EXPECT_LE(largestDifference(shipped[i], direct[i]), 2) << shipped[i].moment;
    }
    // The game's background glow, shown for 3.9 s: drawn by its shader once, and once more for
    // the new theme.
    EXPECT_EQ(glowDraws, 2);
}

}  // namespace
