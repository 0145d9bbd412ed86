#pragma once
#include "app/BaseScene.h"
#include "engine/base/RefPtr.h"

class GameLayer;

// The scene of a game: no music of its own (entering it silences the menu's), and the game screen
// as its only child.
class GameScene : public BaseScene {
public:
    static engine::RefPtr<GameScene> create();
    bool init() override;

    GameLayer* getGameLayer() const { return gameLayer; }

private:
    GameLayer* gameLayer = nullptr;
};
