#include "app/MenuScene.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "menu/MenuLayer.h"

engine::RefPtr<MenuScene> MenuScene::create() {
    return engine::makeRef<MenuScene>([](MenuScene& s) { return s.init(); });
}

MenuScene::MenuScene() {
    bgmName = BGM_NAME;
    // Loaded once and never removed: the game scene and every panel take their frames from them.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {TILE_ATLAS, GAME_ATLAS}) {
        if (!frames->isSpriteFramesWithFileLoaded(atlas) && !frames->addSpriteFramesWithFile(atlas)) {
            engine::log("MenuScene: atlas '%s' could not be read; its pictures will be missing", atlas);
        }
    }
}

bool MenuScene::init() {
    if (!BaseScene::init()) return false;
    engine::RefPtr<MenuLayer> layer = MenuLayer::create();
    if (!layer) {
        // The scene still plays its music and can be left; there is no other screen to fall back to.
        engine::log("MenuScene: the main menu could not be made");
        return true;
    }
    addChild(layer.get());
    return true;
}
