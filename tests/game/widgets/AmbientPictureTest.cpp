// The ambient screens as the game draws them on a phone-sized screen, on a surface that keeps its
// pixels (a frame drawn again only where it changed) and on one that does not (whole frames, the
// still shader pictures kept as textures), against the same screens with every shader drawn itself
// over the whole frame, as each frame was drawn before: at the same moments, at most 2 apart in
// any channel. The stars move in all alike, since a seeded run replays.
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
#include "engine/core/FrameRenderer.h"
#include "engine/events/EventListenerKeyboard.h"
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

enum class Drawing { PARTIAL_FRAMES, KEPT_PICTURES, SHADERS_EVERY_FRAME };

// One run from the menu through a game, its pause panel opening and open, and another theme.
class Run {
public:
    explicit Run(Drawing drawing) : drawing_(drawing) {
        ht::HeadlessOptions o;
        o.screenWidth = 1080;
        o.screenHeight = 2340;
        o.render = true;
        ht::start(o);
        if (drawing != Drawing::PARTIAL_FRAMES) engine::FrameRenderer::setPartialFrames(false);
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

    // Frame by frame, every shader drawn itself when asked to.
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            if (drawing_ == Drawing::SHADERS_EVERY_FRAME)
                forEachShaderNode(ht::currentScene(), [](KtShaderNode* n) { n->setKeepsPicture(false); });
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
    Drawing drawing_;
};

std::vector<Shot> play(Drawing drawing, int* glowPictureDraws = nullptr) {
    Run run(drawing);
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

void expectAlike(const std::vector<Shot>& got, const std::vector<Shot>& want, const char* how) {
    ASSERT_EQ(got.size(), want.size()) << how;
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].width, 1080) << got[i].moment;
        EXPECT_LE(largestDifference(got[i], want[i]), 2) << how << ", " << got[i].moment;
    }
}

TEST(AmbientPicture, EveryMomentLooksAsTheShadersDrawnEveryFrame) {
    const std::vector<Shot> direct = play(Drawing::SHADERS_EVERY_FRAME);
    int glowDraws = 0;
    expectAlike(play(Drawing::KEPT_PICTURES, &glowDraws), direct, "whole frames, kept pictures");
    // The game's background glow, shown for 3.9 s: drawn by its shader once, and once more for
    // the new theme.
    EXPECT_EQ(glowDraws, 2);
    int partialGlowDraws = -1;
    expectAlike(play(Drawing::PARTIAL_FRAMES, &partialGlowDraws), direct, "partial frames");
    EXPECT_EQ(partialGlowDraws, 0);  // the frame holds the still picture: no texture
}

}  // namespace
