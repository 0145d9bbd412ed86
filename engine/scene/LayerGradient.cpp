/*
 * Draws a linear gradient as one quad: the blend of the two colours is worked out at the corners
 * only, and the GPU interpolates between them.
 */
#include "engine/scene/LayerGradient.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

RefPtr<LayerGradient> LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0, -1));
}

RefPtr<LayerGradient> LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    Size win = Director::getInstance()->getWinSize();
    // White as the node's own colour leaves both gradient colours untinted, since draw multiplies
    // them by it.
    auto l =
        makeRef<LayerGradient>([&](LayerGradient& g) { return g.initWith(Color4B::WHITE, win.width, win.height); });
    if (l) {
        l->start_ = start;
        l->end_ = end;
        l->direction_ = direction;
    }
    return l;
}

void LayerGradient::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    Texture2D* white = TextureCache::getInstance()->getWhiteTexture();
    Quad q;
    quads::setRect(q, Rect(Vec2::ZERO, contentSize_));
    quads::setTexCoords(q, white, Rect(0, 0, 2, 2), false, Rect(0.5f, 0.5f, 1, 1));
    // Dividing by |x| + |y| makes t span exactly 0 to 1 over the corners. For (1, 1) d is (0.5,
    // 0.5): bottom left gets 0, top right 1 and the other two 0.5. A zero direction falls back to
    // downwards.
    float len = std::fabs(direction_.x) + std::fabs(direction_.y);
    Vec2 d = len > 0 ? direction_ / len : Vec2(0, -1);
    auto colorAt = [&](float ux, float uy) {
        // ux, uy in [-1, 1] from the centre; t = 0 where the direction starts, 1 where it ends.
        float t = 0.5f + 0.5f * (ux * d.x + uy * d.y);
        auto mix = [t](uint8_t a, uint8_t b) { return a + (b - a) * t; };
        float o = displayedOpacity_ / 255.0f;
        // Mixed and tinted with straight alpha, then premultiplied last, as the default blend
        // function expects.
        Color4F c(mix(start_.r, end_.r) / 255.0f * displayedColor_.r / 255.0f,
                  mix(start_.g, end_.g) / 255.0f * displayedColor_.g / 255.0f,
                  mix(start_.b, end_.b) / 255.0f * displayedColor_.b / 255.0f, mix(start_.a, end_.a) / 255.0f * o);
        return quads::premultiplied(c);
    };
    auto put = [](Vertex& v, quads::VertexColor c) {
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
        v.a = c.a;
    };
    put(q.bl, colorAt(-1, -1));
    put(q.br, colorAt(1, -1));
    put(q.tl, colorAt(-1, 1));
    put(q.tr, colorAt(1, 1));
    renderer->addQuads({white, nullptr, blend_}, &q, 1, transform);
}

}  // namespace engine
