#pragma once
#include <functional>

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

// Ambient motion (the float stars, the goal panel's turning sun) rests while the device saves
// power (engine::Device::isPowerSave, the host key power_save): it is asked to rest when it is
// made during saving and whenever saving begins, and to move again when saving ends. A device that
// asks for less motion gets none at all: its screens do not make it.
class KtAmbientMotion {
public:
    // rest(true) stops the motion, rest(false) starts it again; called at once with the device's
    // state, then on each change of the device's settings while the node is in the running scene.
    static void follow(engine::Node* node, const std::function<void(bool rest)>& rest);
    // Float stars: no new ones while resting (those in the air finish their flight).
    static void followStars(engine::ParticleSystem* stars);
};
