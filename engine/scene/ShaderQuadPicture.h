#pragma once
#include <array>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RenderTexture.h"

namespace engine {

// A shader quad whose picture does not change with time, drawn once into a texture at the size
// it has on screen, pixel for pixel, and from then on drawn as that texture: moved, turned or
// shown again without running its shader over every pixel of every frame. The picture is drawn
// again when what its shader sees changes (size, colour, parameters, its scale on screen, the
// screen, a new GL context) and when it comes to rest at a place that falls differently on the
// pixel grid, so that a still picture is the shader's own.
class ShaderQuadPicture {
public:
    ShaderQuadPicture() = default;
    ShaderQuadPicture(const ShaderQuadPicture&) = delete;
    ShaderQuadPicture& operator=(const ShaderQuadPicture&) = delete;

    // Queues the picture (transform as a node's draw() receives it: projection x model-view,
    // onto a frame of framePixels). False when no picture can be made here (no GL context, a
    // picture above RenderTexture::MAX_SIDE): the caller then draws the quad itself.
    bool draw(Renderer* renderer, const ShaderQuad& quad, const Mat4& transform, const Size& framePixels,
              float globalZ = 0);
    void release();  // the texture goes; the next draw makes it again
    int timesDrawn() const { return timesDrawn_; }  // how often the shader itself has run
    bool holdsPicture() const { return picture_ != nullptr; }

private:
    // Everything the shader's output depends on, as last drawn.
    struct Key {
        const Program* program = nullptr;
        std::array<float, 14> values{};
        uint32_t generation = 0;
        bool operator==(const Key& o) const {
            return program == o.program && values == o.values && generation == o.generation;
        }
    };

    RefPtr<RenderTexture> picture_;
    Key key_;
    float fractionX_ = 0, fractionY_ = 0;  // where the picture's pixel grid lay, within a pixel
    bool upright_ = false;
    Mat4 lastTransform_;
    int timesDrawn_ = 0;
};

}  // namespace engine
