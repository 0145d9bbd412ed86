/*
 * Loads the tile atlas and then shows one shader-drawn sprite from it; the atlas goes first
 * because the sprite is found by its frame name.
 */
#include "devtools/TestScene.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "widgets/KtShaderSprite.h"

engine::RefPtr<TestScene> TestScene::create() {
    return engine::makeRef<TestScene>([](TestScene& scene) { return scene.init(); });
}

bool TestScene::init() {
    if (!engine::Scene::init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    shaderSprite = KtShaderSprite::createWithSpriteFrameName(kFrame);
    if (!shaderSprite) {
        // An empty scene is still a scene to look at; the log says what is missing.
        engine::log("TestScene: no frame %s in %s", kFrame, kAtlas);
        return true;
    }
    // Centred across and fairly low: on a 1000 x 2000 window the position is (500, 600).
    shaderSprite->setPosition(0.5f * win.width, 0.3f * win.height);
    addChild(shaderSprite.get());
    return true;
}
