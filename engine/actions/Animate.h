#pragma once
#include "engine/actions/Action.h"
#include "engine/scene/Animation.h"

namespace engine {

class Sprite;

// Plays a frame animation on a sprite: frame i shows from i x delay on. On a node that is not a
// sprite it only takes its time.
class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(Animation* animation);  // null for a missing animation
    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;
    int getCurrentFrameIndex() const { return current_; }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    Sprite* sprite_ = nullptr;
    int current_ = -1;
};

}  // namespace engine
