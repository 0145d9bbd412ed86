/*
 * Ties a motion callback to the device's power-save state: the callback runs once at once, then on
 * each settings event the node's listener hears. The star variant turns that into stopping or
 * resetting a particle system.
 */
#include "widgets/KtAmbientMotion.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/Device.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"

void KtAmbientMotion::follow(engine::Node* node, const std::function<void(bool rest)>& rest) {
    if (!node || !rest) return;
    rest(engine::Device::isPowerSave());
    engine::RefPtr<engine::EventListenerCustom> listener = engine::EventListenerCustom::create(
        engine::kEventDeviceSettingsChanged, [rest](engine::Event*) { rest(engine::Device::isPowerSave()); });
    // Bound to the node: heard while it is in the running scene, gone with it.
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (listener && events) events->addEventListenerWithSceneGraphPriority(listener.get(), node);
}

void KtAmbientMotion::followStars(engine::ParticleSystem* stars) {
    if (!stars) return;
    follow(stars, [stars](bool rest) {
        // The same state can be reported twice in a row, so isActive lets only a real change
        // through and running stars are not restarted.
        if (rest && stars->isActive()) stars->stopSystem();
        if (!rest && !stars->isActive()) stars->resetSystem();
    });
}
