#pragma once
// A headless engine with the game's atlases and a running game scene, for the game screen tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "board/BlockGroup.h"
#include "board/GridPanel.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "game/GameLayer.h"
#include "host/DesktopHost.h"

namespace gametest {

constexpr double kFrame = 1.0 / 30.0;

// The running scene's children of one type, in child order.
template <class T>
std::vector<T*> sceneChildren() {
    std::vector<T*> out;
    for (engine::Node* child : engine::testing::currentScene()->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
    return out;
}

template <class T>
T* firstSceneChild() {
    std::vector<T*> found = sceneChildren<T>();
    return found.empty() ? nullptr : found.front();
}

// A tap at the centre of a node.
inline void tapNode(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    const engine::Vec2 p = node->convertToWorldSpace({s.width / 2, s.height / 2});
    engine::testing::touchDown(p.x, p.y);
    engine::testing::touchUp(p.x, p.y);
}

class GameScreenTest : public ::testing::Test {
protected:
    // The game scene ends while the data sources still live: its screen leaves them on exit, and a
    // source reached after the engine released it would be made anew and outlive the test.
    void TearDown() override {
        if (scene) engine::testing::runScene(engine::Scene::create().get());
        scene.reset();
        DesktopHost::reset();
        engine::testing::stop();
    }

    // Starts the engine on a screen of that many device pixels and builds a game scene on it.
    // The player has seen the first-game guide unless `firstGame` says otherwise.
    void startGame(float screenW = 1080, float screenH = 2340, bool render = false, unsigned seed = 1,
                   bool firstGame = false) {
        startEngine(screenW, screenH, render);
        if (!firstGame) GameData::getInstance()->finishedGuideGame();
        buildScene(seed);
    }
    void startEngine(float screenW = 1080, float screenH = 2340, bool render = false) {
        engine::testing::HeadlessOptions options;
        options.screenWidth = screenW;
        options.screenHeight = screenH;
        options.render = render;
        engine::testing::start(options);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
    }
    void buildScene(unsigned seed = 1) {
        engine::seedRandom(seed);
        scene = GameScene::create();
        ASSERT_TRUE(scene);
        engine::testing::runScene(scene.get());
        layer = scene->getGameLayer();
        ASSERT_NE(layer, nullptr);
    }

    GridPanel* board() const { return layer->getGridPanel(); }
    BlockGroup* piece() const { return layer->getCurGroup(); }

    // The current piece replaced by two tiles side by side (left, right).
    void setPiece(int left, int right) {
        piece()->cleanAllBlocks();
        engine::RefPtr<BlockGroup> g = BlockGroup::create(layer->getGridWidth(), 2, 1);
        g->addABlock(left, 0, 0);
        g->addABlock(right, 1, 0);
        piece()->setBlockPropertyByGroup(g.get());
        layer->initCurGroupPosX();
    }

    // A game under way with the piece 1-2 lying at column 2 of 7, and no sound heard yet.
    void startWithAPiece() {
        startGame();
        engine::testing::advance(kFrame);
        ASSERT_EQ(layer->getGridCountX(), 7);
        setPiece(1, 2);
        ASSERT_EQ(layer->getCurGroupPosX(), 2);
        engine::testing::takePlayedSounds();
    }
    // Where the piece went: dropped onto the board, or waiting at column posX, turned upright or not.
    void expectPiece(bool dropped, int posX, bool turned) {
        if (dropped) {
            EXPECT_TRUE(piece()->isEmpty());
            EXPECT_EQ(board()->getBlocks().size(), 2u);
            return;
        }
        EXPECT_TRUE(board()->getBlocks().empty());
        EXPECT_EQ(layer->getCurGroupPosX(), posX);
        EXPECT_EQ(piece()->getXBlockCount(), turned ? 1 : 2);
        EXPECT_FLOAT_EQ(piece()->getPositionX(), layer->getGridWidth() * posX);
    }

    // A point in the middle of the band, where gestures start.
    engine::Vec2 bandCentre() const {
        const engine::Rect& r = layer->getTouchRect();
        return {r.getMidX(), r.getMaxY() - layer->getGridWidth()};
    }

    void swipe(const engine::Vec2& from, const engine::Vec2& to) {
        engine::testing::touchDown(from.x, from.y);
        engine::testing::touchMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        engine::testing::touchMove(to.x, to.y);
        engine::testing::touchUp(to.x, to.y);
    }
    void swipeDown() { swipe(bandCentre(), bandCentre() + engine::Vec2(0, -150)); }

    // Fills the first column to the top with pieces of 2 and 4, which never merge.
    void fillGrid() {
        const int rows = board()->getGridCountY();
        for (int i = 0; i * 2 < rows + 1; ++i) {
            engine::RefPtr<BlockGroup> g = BlockGroup::create(board()->getGridWidth(), 1, 2);
            g->addABlock(1, 0, 0);
            g->addABlock(2, 0, 1);
            board()->fallABlockGroup(g.get(), 0);
        }
    }
    // Fills the grid and runs the loop until the end of the game is decided.
    void playUntilOver() {
        fillGrid();
        int frames = 0;
        while (layer->getGameState() != GAME_STATE_OVER && frames++ < 300) engine::testing::advance(kFrame);
    }

    // Frames until a new piece is handed out; answers the frames it took, or -1.
    int waitForPiece(int maxFrames = 600) {
        for (int i = 1; i <= maxFrames; ++i) {
            engine::testing::advance(kFrame);
            if (!piece()->isEmpty()) return i;
            if (layer->getGameState() != GAME_STATE_PLAYING) return -1;
        }
        return -1;
    }

    static int count(const std::vector<std::string>& sounds, const std::string& name) {
        int n = 0;
        for (const std::string& s : sounds) n += s == name ? 1 : 0;
        return n;
    }

    engine::RefPtr<GameScene> scene;
    GameLayer* layer = nullptr;
};

}  // namespace gametest
