#pragma once
#include "app/BaseScene.h"
#include "engine/base/RefPtr.h"

// The menu's scene: the menu music, the two atlases every later screen draws from, and the main
// menu as its only child.
class MenuScene : public BaseScene {
public:
    static constexpr const char* BGM_NAME = "sounds/bgm_menu.mp3";
    static constexpr const char* TILE_ATLAS = "res/tilefuse.plist";
    static constexpr const char* GAME_ATLAS = "res/game_res.plist";

    static engine::RefPtr<MenuScene> create();
    MenuScene();

    bool init() override;
};
