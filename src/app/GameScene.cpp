/*
 * Builds the game scene around one child layer; when the layer cannot be made, init() still
 * succeeds, leaving an empty scene and getGameLayer() null.
 */
#include "app/GameScene.h"

#include "engine/base/Log.h"
#include "game/GameLayer.h"

engine::RefPtr<GameScene> GameScene::create() {
    return engine::makeRef<GameScene>([](GameScene& scene) { return scene.init(); });
}

bool GameScene::init() {
    if (!BaseScene::init()) return false;
    engine::RefPtr<GameLayer> layer = GameLayer::create();
    if (!layer) {
        engine::log("GameScene: the game screen could not be built");
        return true;
    }
    addChild(layer.get());
    gameLayer = layer.get();
    return true;
}
