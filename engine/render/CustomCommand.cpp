/*
 * Keeps a CPU copy of a node's vertices and draws it with the node's own program and layout. The
 * setters only store state; GL is first touched in execute, which applies the uniforms, makes or
 * refills the buffer, sets the attribute pointers and draws. Because the bytes are kept, the
 * buffer can be rebuilt after the render context has been replaced.
 */
#include "engine/render/CustomCommand.h"

#include <cstring>

#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/RenderContext.h"

namespace engine {

CustomCommand::~CustomCommand() {
    // A buffer name means something only in the context that made it. After a context change the
    // same number may belong to another buffer, so it is left alone.
    if (vbo_ && RenderContext::isActive() && vboGeneration_ == RenderContext::generation()) {
        GlState::forgetBuffer(vbo_);
        Gl::deleteBuffers(1, &vbo_);
    }
}

void CustomCommand::init(float globalZ, const Mat4& transform, uint32_t flags) {
    globalZ_ = globalZ;
    transform_ = transform;
    flags_ = flags;
}

void CustomCommand::setVertexLayout(std::vector<Attribute> attributes, unsigned stride) {
    attributes_ = std::move(attributes);
    stride_ = stride;
}

void CustomCommand::setVertexData(const void* data, size_t bytes, int vertexCount) {
    data_.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    vertexCount_ = vertexCount;
    vboDirty_ = true;
}

bool CustomCommand::execute(const std::vector<UniformValue>& uniforms) {
    if (!state_ || vertexCount_ <= 0 || data_.empty()) return false;
    Program* program = state_->getProgram();
    if (!ProgramState::apply(program, uniforms)) return false;
    if (vbo_ && vboGeneration_ != RenderContext::generation()) vbo_ = 0;
    if (!vbo_) {
        Gl::genBuffers(1, &vbo_);
        vboGeneration_ = RenderContext::generation();
        // A new buffer has no storage, so the data goes up again even if an earlier buffer already
        // had it.
        vboDirty_ = true;
    }
    // Needed even without an upload, since vertexAttribPointer ties each attribute to the buffer
    // bound at that moment.
    GlState::bindArrayBuffer(vbo_);
    if (vboDirty_) {
        Gl::bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size()), data_.data(), GL_STATIC_DRAW);
        vboDirty_ = false;
    }
    uint32_t arrays = 0;
    for (const Attribute& a : attributes_) {
        int loc = program->getAttribLocation(a.name);
        // An attribute the program does not have is skipped. The others set one bit each:
        // locations 0 and 2 give the mask 5.
        if (loc < 0 || loc >= 8) continue;
        Gl::vertexAttribPointer(static_cast<GLuint>(loc), a.components, a.unsignedByte ? GL_UNSIGNED_BYTE : GL_FLOAT,
                                a.normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride_),
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset)));
        arrays |= 1u << loc;
    }
    // The pointers now describe this command's buffer, no layout the renderer knows.
    GlState::setVertexLayout(0);
    GlState::enableVertexArrays(arrays);
    GlState::setBlend(blend_);
    GLenum mode = primitive_ == Primitive::TRIANGLE_STRIP ? GL_TRIANGLE_STRIP
                  : primitive_ == Primitive::LINES        ? GL_LINES
                                                          : GL_TRIANGLES;
    Gl::drawArrays(mode, 0, vertexCount_);
    return true;
}

}  // namespace engine
