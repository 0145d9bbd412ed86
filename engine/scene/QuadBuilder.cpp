/*
 * Turns colours, rectangles and frame regions into the values of a quad's four vertices. The three
 * setters each write separate fields, so they can run in any order or alone, and none keeps state
 * between calls.
 */
#include "engine/scene/QuadBuilder.h"

#include <algorithm>
#include <utility>

namespace engine::quads {

VertexColor premultiplied(Color3B c, uint8_t opacity) {
    // Adding 127 before the integer division rounds to nearest: 200 at opacity 128 gives 25727 /
    // 255 = 100.
    auto mul = [opacity](uint8_t v) { return static_cast<uint8_t>((v * opacity + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), opacity};
}

VertexColor premultiplied(const Color4F& c) {
    auto clamp01 = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
    float a = clamp01(c.a);
    auto to8 = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
    return {to8(clamp01(c.r) * a), to8(clamp01(c.g) * a), to8(clamp01(c.b) * a), to8(a)};
}

void setRect(Quad& q, const Rect& r) {
    q.bl.x = r.getMinX();
    q.bl.y = r.getMinY();
    q.br.x = r.getMaxX();
    q.br.y = r.getMinY();
    q.tl.x = r.getMinX();
    q.tl.y = r.getMaxY();
    q.tr.x = r.getMaxX();
    q.tr.y = r.getMaxY();
    q.bl.z = q.br.z = q.tl.z = q.tr.z = 0;
}

void setColor(Quad& q, VertexColor c) {
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->r = c.r;
        v->g = c.g;
        v->b = c.b;
        v->a = c.a;
    }
}

void setTexCoords(Quad& q, const Texture2D* texture, const Rect& f, bool rotated, const Rect& sub, bool flipX,
                  bool flipY) {
    float W = texture ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    float H = texture ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    // A texture reporting no size would otherwise divide by zero below.
    if (W <= 0) W = 1;
    if (H <= 0) H = 1;
    // A frame point (px, py), y down from its top-left, in texture pixels. A rotated frame was
    // turned a quarter clockwise by the packer: its left edge lies along the top.
    auto at = [&](float px, float py) -> std::pair<float, float> {
        // For a frame at (10, 20) of unrotated size 30 x 50, its top-left (0, 0) maps to pixel
        // (60, 20) and its bottom-left (0, 50) to (10, 20).
        if (rotated) return {(f.origin.x + f.size.height - py) / W, (f.origin.y + px) / H};
        return {(f.origin.x + px) / W, (f.origin.y + py) / H};
    };
    float l = sub.getMinX(), r = sub.getMaxX(), t = sub.getMinY(), b = sub.getMaxY();
    // Flipping swaps only the sampled edges; the vertex positions stay as they are.
    if (flipX) std::swap(l, r);
    if (flipY) std::swap(t, b);
    auto put = [](Vertex& v, std::pair<float, float> uv) {
        v.u = uv.first;
        v.v = uv.second;
    };
    put(q.tl, at(l, t));
    put(q.tr, at(r, t));
    put(q.bl, at(l, b));
    put(q.br, at(r, b));
}

}  // namespace engine::quads
