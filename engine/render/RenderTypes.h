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

// GL blend factors (GL_ONE = 1, GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303, ...).
struct BlendFunc {
    unsigned src = 1, dst = 0x0303;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA: our textures
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;                  // ONE, ZERO
};

}  // namespace engine
