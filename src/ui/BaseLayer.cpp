#include "ui/BaseLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "ui/KtKeyBackListener.h"

void BaseLayer::onEnter() {
    engine::Layer::onEnter();
    if (!listenKeyBack || keyListener_) return;
    keyListener_ = engine::EventListenerKeyboard::create();
    if (!keyListener_) return;
    keyListener_->onKeyReleased = [this](int keyCode, engine::Event*) {
        if (keyCode == engine::KEY_BACK) handleKeyBack();
    };
    eventDispatcher_->addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
}

void BaseLayer::onExit() {
    // A listening layer leaves with none of its listeners behind; the rest keep theirs.
    if (keyListener_) {
        eventDispatcher_->removeEventListenersForTarget(this);
        keyListener_.reset();
    }
    engine::Layer::onExit();
}

void BaseLayer::handleKeyBack() {
    engine::RefPtr<BaseLayer> keep(this);  // the handler may take this layer out of the scene
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) {
        // Panels all stand at the same z-order, so the first one found is the earliest opened.
        for (engine::Node* child : scene->getChildren()) {
            if (child->getTag() != PANEL_TAG) continue;
            auto* panel = dynamic_cast<KtKeyBackListener*>(child);
            if (!panel) {
                engine::log("BaseLayer: a %s carries the panel tag but takes no Back key",
                            child->getTypeName().c_str());
                continue;
            }
            engine::RefPtr<engine::Node> keepPanel(child);
            panel->onKeyBackHandle();
            return;
        }
    }
    onLayerKeyBack();
}
