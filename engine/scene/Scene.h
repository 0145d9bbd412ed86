#pragma once
#include "engine/scene/Node.h"

namespace engine {

// The root of one screen: a node the size of the window.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
};

}  // namespace engine
