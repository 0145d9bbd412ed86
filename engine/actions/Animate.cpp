#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {

RefPtr<Animate> Animate::create(Animation* animation) {
    if (!animation) return {};
    auto a = makeRef<Animate>();
    if (a) {
        a->animation_ = animation;
        a->setDuration(animation->getDuration());
    }
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Sprite* sprite = dynamic_cast<Sprite*>(target);
    // Started again on its sprite without a stop (a repeat's next round), it keeps the picture
    // the sprite had before the first round, which is the one to restore.
    if (sprite != sprite_ || !original_) original_ = sprite ? sprite->getSpriteFrame() : nullptr;
    sprite_ = sprite;
    current_ = -1;
    update(0);
}

void Animate::update(double t) {
    if (!sprite_ || !animation_) return;
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    size_t n = frames.size();
    double units = static_cast<double>(n) * std::max(1u, animation_->getLoops());
    // A frame boundary reached by summed 1/30 s steps counts as reached.
    auto unit = static_cast<long>(std::floor(t * units + 1e-6));
    if (unit >= static_cast<long>(units)) unit = static_cast<long>(units) - 1;
    int index = static_cast<int>(static_cast<size_t>(unit < 0 ? 0 : unit) % n);
    if (index == current_) return;
    current_ = index;
    sprite_->setSpriteFrame(frames[static_cast<size_t>(index)]);
}

void Animate::stop() {
    if (sprite_ && animation_ && animation_->getRestoreOriginalFrame() && original_)
        sprite_->setSpriteFrame(original_.get());
    sprite_ = nullptr;
    original_.reset();
    ActionInterval::stop();
}

}  // namespace engine
