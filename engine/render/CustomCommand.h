#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A draw of its own: a program state, a vertex buffer with a declared layout and a primitive.
// The node that owns it fills it in draw() and queues it with Renderer::addCommand; it counts as
// one draw call and its vertex count in the frame's statistics. The vertex data is copied and
// uploaded to a static buffer the first time it is drawn (again only after setVertexData).
class CustomCommand {
public:
    enum class Primitive { TRIANGLES, TRIANGLE_STRIP, LINES };
    struct Attribute {
        std::string name;  // e.g. "a_position"
        int components = 2;  // floats per vertex, or bytes for unsigned-byte attributes
        unsigned offset = 0;  // bytes from the start of a vertex
        bool normalized = false;
        bool unsignedByte = false;
    };

    CustomCommand() = default;
    CustomCommand(const CustomCommand&) = delete;
    CustomCommand& operator=(const CustomCommand&) = delete;
    ~CustomCommand();

    // transform: projection x model-view, as the node's draw() receives it.
    void init(float globalZ, const Mat4& transform, uint32_t flags);
    void setProgramState(ProgramState* state) { state_ = state; }
    ProgramState* getProgramState() const { return state_.get(); }
    void setVertexLayout(std::vector<Attribute> attributes, unsigned stride);
    void setVertexData(const void* data, size_t bytes, int vertexCount);
    void setPrimitive(Primitive p) { primitive_ = p; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }

    float getGlobalZ() const { return globalZ_; }
    const Mat4& getTransform() const { return transform_; }
    uint32_t getFlags() const { return flags_; }
    int getVertexCount() const { return vertexCount_; }
    BlendFunc getBlendFunc() const { return blend_; }

    // Renderer side: draws with the given uniform values (a copy made at queue time).
    bool execute(const std::vector<UniformValue>& uniforms);

private:
    RefPtr<ProgramState> state_;
    std::vector<Attribute> attributes_;
    unsigned stride_ = 8;
    std::vector<uint8_t> data_;
    int vertexCount_ = 0;
    Primitive primitive_ = Primitive::TRIANGLES;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    float globalZ_ = 0;
    Mat4 transform_;
    uint32_t flags_ = 0;
    unsigned vbo_ = 0;
    uint32_t vboGeneration_ = 0;
    bool vboDirty_ = true;
};

}  // namespace engine
