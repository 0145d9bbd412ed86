/*
 * One-shot changes to the target node: leaving its parent, or switching its visibility.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<RemoveSelf> RemoveSelf::create() { return makeRef<RemoveSelf>(); }
void RemoveSelf::update(double) {
    // Stopping the node's actions clears target_, so nothing here follows the call.
    if (target_) target_->removeFromParent();
}

RefPtr<Show> Show::create() { return makeRef<Show>(); }
void Show::update(double) {
    if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() { return makeRef<Hide>(); }
void Hide::update(double) {
    if (target_) target_->setVisible(false);
}

}  // namespace engine
