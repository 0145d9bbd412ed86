// Still screens draw nothing: with the device asking for less motion, a menu or a game waiting
// for the player draws no frame at all. And no change is ever missed: through menus, panels and
// play, every frame the engine does not draw looks exactly like the last one it drew.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/testing/Headless.h"
#include "game/GameLayer.h"
#include "host/DesktopHost.h"
#include "menu/MenuLayer.h"

namespace {

namespace ht = engine::testing;
constexpr double kFrame = 1.0 / 30.0;

engine::Director* director() { return engine::Director::getInstance(); }

// The first child of the running scene of that type.
template <class T>
T* sceneChild() {
    for (engine::Node* child : ht::currentScene()->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

void tap(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    const engine::Vec2 p = node->convertToWorldSpace({s.width / 2, s.height / 2});
    ht::touchDown(p.x, p.y);
    ht::touchUp(p.x, p.y);
}

class StillScreenTest : public ::testing::Test {
protected:
    void launch(bool reduceMotion, float w = 270, float h = 585) {
        ht::HeadlessOptions o;
        o.screenWidth = w;
        o.screenHeight = h;
        o.render = true;
        ht::start(o);
        DesktopHost::reset();
        DesktopHost::configure("reduce_motion", reduceMotion ? "1" : "0");
        ht::launchApp();
    }
    void TearDown() override {
        ht::runScene(engine::Scene::create().get());
        DesktopHost::reset();
        ht::stop();
    }
    // Frames drawn while `seconds` pass.
    static uint64_t framesDrawnIn(double seconds) {
        const uint64_t before = director()->getFramesDrawn();
        ht::advance(seconds);
        return director()->getFramesDrawn() - before;
    }
};

TEST_F(StillScreenTest, AStillMenuDrawsNothingUnlessItsStarsFloat) {
    launch(true);
    ASSERT_NE(sceneChild<MenuLayer>(), nullptr);
    ht::advance(1);
    EXPECT_EQ(framesDrawnIn(8), 0u);
    // The record carousel turns its page at 10 s, without sliding: a frame or two, then nothing.
    const uint64_t turn = framesDrawnIn(2);
    EXPECT_GE(turn, 1u);
    EXPECT_LE(turn, 3u);
    EXPECT_EQ(framesDrawnIn(5), 0u);
    ht::stop();

    launch(false);
    ht::advance(1);
    EXPECT_EQ(framesDrawnIn(2), 60u);  // the float stars move every frame
}

TEST_F(StillScreenTest, AGameWaitingForThePlayerDrawsNothing) {
    launch(true);
    GameData::getInstance()->finishedGuideGame();
    ht::runScene(GameScene::create().get());
    ht::advance(2);  // the first piece is handed out
    GameLayer* layer = sceneChild<GameLayer>();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->getCurGroup()->isEmpty());
    EXPECT_EQ(framesDrawnIn(10), 0u);
}

// The device's battery saver rests the ambient motion of the open screen: the stars in the air
// land, no new ones rise, and the screen stands still until saving ends; a screen built while
// saving starts resting.
TEST_F(StillScreenTest, WhileTheDeviceSavesPowerTheStarsRestAndTheScreenStandsStill) {
    launch(false);
    GameData::getInstance()->finishedGuideGame();
    ht::runScene(GameScene::create().get());
    ht::advance(2);
    EXPECT_EQ(framesDrawnIn(1), 30u);
    ASSERT_TRUE(DesktopHost::configure("power_save", "1"));
    ht::advance(2.5);  // the longest a star lives: 1.8 + 0.6 s
    EXPECT_EQ(framesDrawnIn(10), 0u);
    ASSERT_TRUE(DesktopHost::configure("power_save", "0"));
    ht::advance(0.5);
    EXPECT_EQ(framesDrawnIn(1), 30u);

    ASSERT_TRUE(DesktopHost::configure("power_save", "1"));
    ht::runScene(MenuScene::create().get());
    ht::advance(1);
    EXPECT_EQ(framesDrawnIn(5), 0u);
}

// Steps frames and checks each one the engine would skip against the last one it drew.
class FrameAudit {
public:
    void frames(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) frame();
    }
    int skipped() const { return skipped_; }

private:
    void frame() {
        director()->stepFrame(kFrame);
        const bool dirty = director()->needsRedraw();
        director()->drawScene();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(engine::FrameRenderer::readPixels(px, w, h));
        if (dirty || last_.empty()) {
            last_ = std::move(px);
            return;
        }
        ++skipped_;
        EXPECT_TRUE(px == last_) << "a change was not marked, " << engine::testing::dumpJson().substr(0, 400);
    }
    std::vector<uint8_t> last_;
    int skipped_ = 0;
};

TEST_F(StillScreenTest, EveryFrameLeftUndrawnLooksLikeTheLastDrawnOne) {
    launch(true);
    GameData::getInstance()->finishedGuideGame();
    FrameAudit audit;
    audit.frames(1);
    MenuLayer* menu = sceneChild<MenuLayer>();
    ASSERT_NE(menu, nullptr);
    for (engine::Node* button :
         {static_cast<engine::Node*>(menu->getDailyBtn()), static_cast<engine::Node*>(menu->getWheelBtn()),
          static_cast<engine::Node*>(menu->getColorThemeBtn()), static_cast<engine::Node*>(menu->getHelpBtn())}) {
        tap(button);
        audit.frames(1.5);
        ht::keyBack();  // closes the panel
        audit.frames(0.5);
    }
    tap(menu->getStartBtn());
    audit.frames(1);
    GameLayer* layer = sceneChild<GameLayer>();
    ASSERT_NE(layer, nullptr);
    for (int drop = 0; drop < 4; ++drop) {
        const engine::Rect& band = layer->getTouchRect();
        const engine::Vec2 from(band.getMidX() + (drop - 2) * layer->getGridWidth(),
                                band.getMaxY() - layer->getGridWidth());
        ht::touchDown(from.x, from.y);
        ht::touchMove(from.x, from.y - 75);
        ht::touchMove(from.x, from.y - 150);
        ht::touchUp(from.x, from.y - 150);
        audit.frames(1.5);
    }
    ht::keyBack();  // the pause panel
    audit.frames(1);
    ht::keyBack();
    audit.frames(1);
    EXPECT_GT(audit.skipped(), 100);
}

}  // namespace
