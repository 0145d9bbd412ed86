#pragma once
#include "engine/scene/Node.h"

namespace engine {

// A full-window node, the base of screens.
class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;
};

}  // namespace engine
