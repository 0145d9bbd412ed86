#pragma once
#include "engine/actions/ScaleTo.h"

namespace engine {

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(double duration, float factor);
    static RefPtr<ScaleBy> create(double duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

private:
    float factorX_ = 1, factorY_ = 1;
};

}  // namespace engine
