#pragma once
// A headless engine with the game's atlases, a running scene and a layer in it, for the panel tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "support/LogCapture.h"
#include "ui/BaseLayer.h"
#include "ui/BasePanel.h"

namespace uitest {

using ::LogCapture;  // the shared one, tests/support/LogCapture.h

// A screen that counts the Back presses that reach it.
class CountingLayer : public BaseLayer {
public:
    static engine::RefPtr<CountingLayer> create(bool listen) {
        return engine::makeRef<CountingLayer>([listen](CountingLayer& layer) {
            layer.listenKeyBack = listen;
            return layer.init();
        });
    }
    void setListen(bool on) { listenKeyBack = on; }
    void onLayerKeyBack() override { ++backs; }
    int backs = 0;
};

// A bare panel of any background style, with or without a close button.
class TestPanel : public BasePanel {
public:
    static engine::RefPtr<TestPanel> create(int style, bool closeButton, const engine::Size& size) {
        return engine::makeRef<TestPanel>([&](TestPanel& panel) {
            panel.bgType = style;
            panel.showCloseBtn = closeButton;
            return panel.initWithSize(size);
        });
    }
    TestPanel() { ++alive(); }
    ~TestPanel() override { --alive(); }
    // Test panels not yet destroyed.
    static int& alive() {
        static int count = 0;
        return count;
    }
};

inline engine::Size winSize() { return engine::Director::getInstance()->getWinSize(); }

// The centre of a node in window coordinates.
inline engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

inline void tap(const engine::Vec2& p) {
    engine::testing::touchDown(p.x, p.y);
    engine::testing::touchUp(p.x, p.y);
}

inline bool inScene(const engine::Node* node) {
    engine::Node* scene = engine::testing::currentScene();
    for (engine::Node* child : scene->getChildren())
        if (child == node) return true;
    return false;
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override { startScene(false); }
    void TearDown() override {
        layer.reset();
        scene.reset();
        engine::testing::stop();
    }
    void startScene(bool render) {
        engine::testing::HeadlessOptions options;
        options.render = render;
        engine::testing::start(options);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
        scene = engine::Scene::create();
        engine::testing::runScene(scene.get());
    }
    // A layer in the scene; listening to Back or not.
    CountingLayer* addLayer(bool listen) {
        layer = CountingLayer::create(listen);
        scene->addChild(layer.get());
        return layer.get();
    }
    engine::Size dialogSize() const { return {0.8f * winSize().width, 0.5f * winSize().width}; }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<CountingLayer> layer;
};

}  // namespace uitest
