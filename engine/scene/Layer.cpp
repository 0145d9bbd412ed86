/*
 * Takes the window size from the Director as the layer's content size when init runs.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return makeRef<Layer>([](Layer& l) { return l.init(); });
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
