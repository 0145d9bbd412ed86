#pragma once
#include "engine/render/ProgramState.h"
#include "engine/scene/Node.h"

namespace engine {

// Draws its children only where its stencil node draws (or, inverted, only where it does not),
// on the stencil buffer. With an alpha threshold below 1, stencil pixels at or below it do not
// count, so a picture's transparent parts stay outside the window. Each nested clipping node takes
// one of the eight stencil bits. The stencil is positioned in the clipping node's coordinates and
// runs its actions while the clipping node is in the scene.
class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool on) {
        inverted_ = on;
        markDirty();
    }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float t) {
        alphaThreshold_ = t;
        markDirty();
    }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
    RefPtr<ProgramState> alphaTest_;
};

}  // namespace engine
