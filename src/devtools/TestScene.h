#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

class KtShaderSprite;

// A bare scene with one tile picture drawn through KtShaderSprite, for trying a fragment effect
// on a device: attach one with getShaderSprite()->setEffect(...).
class TestScene : public engine::Scene {
public:
    static constexpr const char* kAtlas = "res/tilefuse.plist";
    static constexpr const char* kFrame = "block_red_swap.png";

    static engine::RefPtr<TestScene> create();
    bool init() override;

    // Null when the frame is missing.
    KtShaderSprite* getShaderSprite() const { return shaderSprite.get(); }

private:
    engine::RefPtr<KtShaderSprite> shaderSprite;
};
