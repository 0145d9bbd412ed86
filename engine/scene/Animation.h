#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// A frame animation: sprite frames shown one after another, delayPerUnit seconds each, played
// `loops` times. Whether the sprite gets its first picture back at the end is the animation's
// choice (off by default).
class Animation : public Ref {
public:
    static RefPtr<Animation> create();
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                                    unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // A picture file as a frame of its own texture; false (and a log line) when unreadable.
    bool addSpriteFrameWithFile(const std::string& file);
    const RefVector<SpriteFrame>& getFrames() const { return frames_; }
    void setDelayPerUnit(float d) { delayPerUnit_ = d > 0 ? d : 0; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned n) { loops_ = n; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool on) { restoreOriginalFrame_ = on; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getDuration() const {
        return delayPerUnit_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_);
    }

private:
    RefVector<SpriteFrame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
