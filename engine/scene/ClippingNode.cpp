/*
 * Clips a subtree with the stencil buffer by queuing GL state changes around two ordinary scene
 * walks. A visit takes a clip layer from the renderer, marks that layer's bit by visiting the
 * stencil node with colour writes off, visits the node itself under a test of that bit, then
 * restores the outer test and gives the layer back. The stencil node is not a child, so its
 * life-cycle calls are forwarded by hand, after the node's own on entry and before them on exit.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/base/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr int kStencilBits = 8;
}

RefPtr<ClippingNode> ClippingNode::create() {
    return makeRef<ClippingNode>([](ClippingNode& c) { return c.init(); });
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    auto c = create();
    if (c) c->setStencil(stencil);
    return c;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ == stencil) return;
    markDirty();
    // A running clipping node owes its stencil the enter and exit calls a child would get, so a
    // swap ends the old one before the reference is replaced and starts the new one after.
    if (stencil_ && running_) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    if (stencil_ && running_) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t flags) {
    if (!visible_ || !renderer) return;
    if (!stencil_ || !stencil_->isVisible()) {
        // No window at all: an inverted clip shows everything, a plain one nothing.
        if (inverted_) Node::visit(renderer, parentTransform, flags);
        return;
    }
    int layer = renderer->pushClipLayer();
    // Layers count from 0, so 0 to 7 have a bit; a ninth nested node gets layer 8, draws its
    // content under the outer test and still pops the layer it pushed.
    if (layer >= kStencilBits) {
        static bool told = false;
        if (!told) log("ClippingNode: more than %d nested clipping nodes; the inner ones do not clip", kStencilBits);
        told = true;
        Node::visit(renderer, parentTransform, flags);
        renderer->popClipLayer();
        return;
    }
    // For layer 2, bit is 4, below is 3 and upTo is 7, so the content test asks for all three
    // levels at once.
    const GLuint bit = 1u << layer, below = bit - 1, upTo = bit | below;
    // A local copy, so that the queued callbacks capture values and not the node.
    const bool inverted = inverted_;
    // What each step does is told by the layer and the inversion alone (for frames drawn over
    // the last one, which compare them).
    const uint64_t same = (static_cast<uint64_t>(layer) << 1) | (inverted ? 1u : 0u);
    // 1. This layer's bit: all pass (inverted) or none; then the stencil's pixels flip it.
    renderer->addCallback(
        [=] {
            Gl::enable(GL_STENCIL_TEST);
            // Confines the clear and the writes to this layer's bit, so the outer layers' bits
            // survive.
            Gl::stencilMask(bit);
            Gl::clearStencil(inverted ? 0xFF : 0);
            Gl::clear(GL_STENCIL_BUFFER_BIT);
            Gl::colorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            // GL_NEVER fails each fragment, so only the first stencilOp argument acts: it writes
            // the bit, or zeroes it when inverted.
            Gl::stencilFunc(GL_NEVER, bit, bit);
            Gl::stencilOp(inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
        },
        0, (1ull << 40) | same);
    Mat4 own = parentTransform.timesAffine(getNodeToParentTransform());
    bool alphaTest = alphaThreshold_ < 1;
    if (alphaTest) {
        if (!alphaTest_)
            alphaTest_ = ProgramState::create(Program::getBuiltin(Program::POSITION_TEXTURE_COLOR_ALPHA_TEST));
        alphaTest_->setUniformFloat(alphaTest_->getUniformLocation("u_alphaThreshold"), alphaThreshold_);
        renderer->pushStateOverride(alphaTest_.get());
    }
    stencil_->visit(renderer, own, flags);
    if (alphaTest) renderer->popStateOverride();
    // 2. The content: where this bit and every outer clipping bit are set.
    renderer->addCallback(
        [=] {
            Gl::colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            Gl::stencilMask(0);
            Gl::stencilFunc(GL_EQUAL, upTo, upTo);
            Gl::stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        },
        0, (2ull << 40) | same);
    Node::visit(renderer, parentTransform, flags);
    // 3. Back to the outer clipping node's test, or none.
    renderer->addCallback(
        [=] {
            if (layer == 0) {
                Gl::disable(GL_STENCIL_TEST);
            } else {
                Gl::stencilFunc(GL_EQUAL, below, below);
            }
            Gl::stencilMask(0xFF);
        },
        0, (3ull << 40) | same);
    renderer->popClipLayer();
}

}  // namespace engine
