/*
 * Puts a CPU-side record in front of the GL calls for program, blending, textures, scissor,
 * buffers and vertex arrays, and drops requests that the record says are already in force. The
 * setters fetch the record through known(), compare, call GL on a difference and store the new
 * value. The record is one file-wide object, so it stays true only while these states change
 * through here or invalidate() follows an outside change.
 */
#include "engine/render/GlState.h"

#include <algorithm>

#include "engine/render/Gl.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {

constexpr int kUnits = 8;
constexpr GLuint kArrays = 8;
// All ones rather than 0 marks an unknown value, because 0 is a real request (unbinding) and must
// reach GL the first time.
constexpr unsigned kUnknown = ~0u;

struct Known {
    uint32_t generation = 0;
    unsigned program = kUnknown;
    int blendOn = -1;  // -1 unknown
    BlendFunc blend{kUnknown, kUnknown};
    int activeUnit = -1;
    unsigned textures[kUnits] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
    unsigned arrayBuffer = kUnknown, elementBuffer = kUnknown;
    uint32_t arrays = 0;
    bool arraysKnown = false;
    uintptr_t layout = 0;
    int scissorOn = -1;
    int scissor[4] = {-1, -1, -1, -1};
};
Known g_known;

// What is known is about the current context only.
Known& known() {
    // Checked on each call, so nobody has to announce a new context: the first setter after a
    // generation change finds everything unknown and goes through to GL.
    if (g_known.generation != RenderContext::generation()) {
        g_known = Known();
        g_known.generation = RenderContext::generation();
    }
    return g_known;
}

}  // namespace

void GlState::useProgram(unsigned program) {
    Known& k = known();
    if (k.program == program) return;
    Gl::useProgram(program);
    k.program = program;
}

void GlState::setBlend(const BlendFunc& b) {
    Known& k = known();
    const bool on = !(b == BlendFunc::DISABLE);
    // blendOn is -1 until known, which equals neither 0 nor 1, so the first request reaches GL
    // whichever way it goes.
    if (k.blendOn != static_cast<int>(on)) {
        if (on)
            Gl::enable(GL_BLEND);
        else
            Gl::disable(GL_BLEND);
        k.blendOn = on;
    }
    // The factors stay recorded while blending is off, so turning it back on with the same ones
    // costs just the enable.
    if (!on || k.blend == b) return;
    Gl::blendFuncSeparate(b.src, b.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    k.blend = b;
}

void GlState::bindTexture(int unit, unsigned texture) {
    Known& k = known();
    if (unit < 0 || unit >= kUnits) return;
    if (k.textures[unit] == texture) return;
    // glBindTexture acts on the active unit, so that has to be switched first.
    if (k.activeUnit != unit) {
        Gl::activeTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        k.activeUnit = unit;
    }
    Gl::bindTexture(GL_TEXTURE_2D, texture);
    k.textures[unit] = texture;
}

void GlState::setScissor(bool on, int x, int y, int width, int height) {
    Known& k = known();
    if (k.scissorOn != static_cast<int>(on)) {
        if (on)
            Gl::enable(GL_SCISSOR_TEST);
        else
            Gl::disable(GL_SCISSOR_TEST);
        k.scissorOn = on;
    }
    if (!on) return;
    // GL rejects a negative width or height. Clamping before the comparison also makes -5 and 0
    // the same box.
    const int box[4] = {x, y, std::max(0, width), std::max(0, height)};
    if (std::equal(box, box + 4, k.scissor)) return;
    Gl::scissor(box[0], box[1], box[2], box[3]);
    std::copy(box, box + 4, k.scissor);
}

void GlState::bindArrayBuffer(unsigned buffer) {
    Known& k = known();
    if (k.arrayBuffer == buffer) return;
    Gl::bindBuffer(GL_ARRAY_BUFFER, buffer);
    k.arrayBuffer = buffer;
}

void GlState::bindElementBuffer(unsigned buffer) {
    Known& k = known();
    if (k.elementBuffer == buffer) return;
    Gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    k.elementBuffer = buffer;
}

void GlState::enableVertexArrays(uint32_t mask) {
    Known& k = known();
    // The engine's attributes sit at locations below 8, the least a GLES 2 device offers.
    for (GLuint i = 0; i < kArrays; ++i) {
        const uint32_t bit = 1u << i;
        const bool want = (mask & bit) != 0;
        // Going from mask 0b011 to 0b101 leaves location 0 alone, disables 1 and enables 2. Until
        // arraysKnown is set, no location is skipped.
        if (k.arraysKnown && ((k.arrays & bit) != 0) == want) continue;
        if (want)
            Gl::enableVertexAttribArray(i);
        else
            Gl::disableVertexAttribArray(i);
    }
    k.arrays = mask;
    k.arraysKnown = true;
}

uintptr_t GlState::vertexLayout() { return known().layout; }
void GlState::setVertexLayout(uintptr_t layout) { known().layout = layout; }

void GlState::forgetProgram(unsigned program) {
    Known& k = known();
    if (k.program == program) k.program = kUnknown;
}

void GlState::forgetTexture(unsigned texture) {
    Known& k = known();
    // One texture may be bound to several units, so the search does not stop at the first match.
    for (unsigned& t : k.textures)
        if (t == texture) t = kUnknown;
}

void GlState::forgetBuffer(unsigned buffer) {
    Known& k = known();
    if (k.arrayBuffer == buffer) k.arrayBuffer = kUnknown;
    if (k.elementBuffer == buffer) k.elementBuffer = kUnknown;
    // Pointers into a deleted buffer describe nothing any more.
    k.layout = 0;
}

void GlState::invalidate() {
    g_known = Known();
    g_known.generation = RenderContext::generation();
}

}  // namespace engine
