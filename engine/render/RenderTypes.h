#pragma once
#include <cstdint>

namespace engine {

// One vertex of a textured, coloured quad: position, colour (premultiplied by alpha), texture
// coordinate. Four make a quad: bottom-left, bottom-right, top-left, top-right.
struct Vertex {
    float x = 0, y = 0, z = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

struct Quad {
    Vertex bl, br, tl, tr;
};

// One vertex of a shader quad: where it lands (clip space), where it is in its node, and the
// node's shader inputs, the same at all four corners.
struct ShaderVertex {
    float x = 0, y = 0;  // clip space
    float localX = 0, localY = 0;  // v_position: node coordinates
    float width = 0, height = 0;  // u_resolution
    float mvpTx = 0, mvpTy = 0;  // the transform's translation (its last column)
    float r = 0, g = 0, b = 0, a = 0;  // u_mainColor
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;  // the transform's 2-D part, column by column
    float time0 = 0, time1 = 0;  // u_time.xy
    float e0 = 0, e1 = 0, e2 = 0, e3 = 0;  // u_extraData
};

struct ShaderQuadVertices {
    ShaderVertex bl, br, tl, tr;
};

// GL blend factors (GL_ONE = 1, GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303, ...).
struct BlendFunc {
    unsigned src = 1, dst = 0x0303;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc ALPHA_PREMULTIPLIED;  // ONE, ONE_MINUS_SRC_ALPHA: our textures
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;  // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;  // ONE, ZERO
};

}  // namespace engine
