#pragma once
#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Layer.h"

// A full-screen layer of the game (the main menu, the game screen). When `listenKeyBack` is true
// as the layer enters the running scene, the Back key closes the earliest open panel of the scene,
// or, with no panel open, calls onLayerKeyBack().
class BaseLayer : public engine::Layer {
public:
    void onEnter() override;
    void onExit() override;

    // What the layer does on Back when no panel is open; nothing here.
    virtual void onLayerKeyBack() {}

    // The Back key as the layer's key listener hears it: the first panel of the running scene, in
    // its child order, or the layer itself.
    void handleKeyBack();

protected:
    // Set by a subclass in its constructor; read when the layer enters the scene.
    bool listenKeyBack = false;

private:
    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
};
