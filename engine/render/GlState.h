#pragma once
#include <cstdint>

#include "engine/render/RenderTypes.h"

namespace engine {

// The GL state the renderer changes most, remembered on the CPU so that a call that would change
// nothing is never made: the program in use, blending, the texture of each unit, the bound
// buffers, which vertex arrays are on and which vertex layout their pointers describe. Everything
// in the engine that changes these goes through here. What it knows belongs to the current
// context: a new context (RenderContext's generation) starts from nothing known.
class GlState {
public:
    static void useProgram(unsigned program);
    // DISABLE turns blending off. The alpha channel always composes as "over", so offscreen
    // captures keep a correct alpha.
    static void setBlend(const BlendFunc& blend);
    static void bindTexture(int unit, unsigned texture);
    // Drawing cut to a rectangle of the framebuffer, in pixels from its lower left; or not.
    static void setScissor(bool on, int x = 0, int y = 0, int width = 0, int height = 0);
    static void bindArrayBuffer(unsigned buffer);
    static void bindElementBuffer(unsigned buffer);
    // Exactly the vertex arrays of this mask (bit n: attribute location n, n < 8) are on.
    static void enableVertexArrays(uint32_t mask);
    // The layout the attribute pointers describe now: whoever sets pointers says which (any
    // value of its own), and may skip setting them again while it is still the same.
    static uintptr_t vertexLayout();
    static void setVertexLayout(uintptr_t layout);

    // A deleted object's name may come back for a new one: what was bound under it is forgotten.
    static void forgetProgram(unsigned program);
    static void forgetTexture(unsigned texture);
    static void forgetBuffer(unsigned buffer);
    // Nothing is known any more (GL was changed behind the cache's back).
    static void invalidate();
};

}  // namespace engine
