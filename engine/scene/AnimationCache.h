#pragma once
#include <map>
#include <string>

#include "engine/scene/Animation.h"

namespace engine {

// Animations by name, for the life of the process (released when the engine stops).
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    size_t size() const { return animations_.size(); }

private:
    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
