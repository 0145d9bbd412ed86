#include "engine/scene/ShaderQuadPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/RenderContext.h"

namespace engine {

namespace {

// Below this a difference in place or scale is not seen.
constexpr float kPixelEpsilon = 1e-3f;

bool sameTransform(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

}  // namespace

void ShaderQuadPicture::release() {
    picture_.reset();
    key_ = {};
}

bool ShaderQuadPicture::draw(Renderer* renderer, const ShaderQuad& quad, const Mat4& transform, const Size& framePixels,
                             float globalZ) {
    if (!renderer || !quad.program || !RenderContext::isActive()) return false;
    const float* m = transform.m;
    const float halfW = 0.5f * framePixels.width, halfH = 0.5f * framePixels.height;
    // The node's axes and origin in frame pixels.
    const float axX = m[0] * halfW, axY = m[1] * halfH, ayX = m[4] * halfW, ayY = m[5] * halfH;
    const float originX = (m[12] + 1) * halfW, originY = (m[13] + 1) * halfH;
    const float sx = std::hypot(axX, axY), sy = std::hypot(ayX, ayY);
    const float w = quad.size.width, h = quad.size.height;
    if (sx <= 0 || sy <= 0 || w <= 0 || h <= 0) return true;  // nothing to see
    // Not turned: the picture's pixels are laid on the frame's, starting where the node does.
    const bool upright =
        std::fabs(axY) < kPixelEpsilon * sx && std::fabs(ayX) < kPixelEpsilon * sy && axX > 0 && ayY > 0;
    // (A place a rounding error short of a whole pixel is on it.)
    const float fx = upright ? std::max(0.0f, originX - std::floor(originX + kPixelEpsilon)) : 0.0f;
    const float fy = upright ? std::max(0.0f, originY - std::floor(originY + kPixelEpsilon)) : 0.0f;
    const int width = static_cast<int>(std::ceil(fx + w * sx - kPixelEpsilon));
    const int height = static_cast<int>(std::ceil(fy + h * sy - kPixelEpsilon));
    if (width < 1 || height < 1) return true;
    if (width > RenderTexture::MAX_SIDE || height > RenderTexture::MAX_SIDE) return false;

    Key key;
    key.program = quad.program;
    key.values = {{w, h, quad.color[0], quad.color[1], quad.color[2], quad.color[3], quad.extra[0], quad.extra[1],
                   quad.extra[2], quad.extra[3], sx, sy, framePixels.width, framePixels.height}};
    key.generation = RenderContext::generation();
    const bool moved = std::fabs(fx - fractionX_) > kPixelEpsilon || std::fabs(fy - fractionY_) > kPixelEpsilon;
    // A picture that moves keeps its pixels (drawn between the frame's); once at rest it is drawn
    // again on the grid it rests on.
    const bool resting = sameTransform(transform, lastTransform_);
    lastTransform_ = transform;
    const bool sizeChanged =
        !picture_ || picture_->getPixelsWide() != width || picture_->getPixelsHigh() != height || upright != upright_;
    if (sizeChanged || !(key == key_) || (moved && resting)) {
        if (sizeChanged) {
            picture_ = RenderTexture::create(width, height, false);  // a shader quad needs no stencil
            if (!picture_) return false;
            // Upright, its pixels fall on the frame's one for one: the nearest is exact, and
            // costs a software renderer less than filtering. Turned, it is filtered.
            picture_->getTexture()->setAntiAlias(!upright);
            upright_ = upright;
        }
        // The viewport is at least the frame, so that the shader sees the screen it is drawn on:
        // its idea of a pixel and of the screen's width are those of the frame.
        const int viewW = std::max(width, static_cast<int>(std::lround(framePixels.width)));
        const int viewH = std::max(height, static_cast<int>(std::lround(framePixels.height)));
        Mat4 place;
        place.m[0] = 2 * sx / static_cast<float>(viewW);
        place.m[5] = 2 * sy / static_cast<float>(viewH);
        place.m[12] = 2 * fx / static_cast<float>(viewW) - 1;
        place.m[13] = 2 * fy / static_cast<float>(viewH) - 1;
        ShaderQuad q = quad;
        q.screen[0] = static_cast<float>(viewW);
        q.screen[1] = static_cast<float>(viewH);
        // Drawn over transparent, straight into the texture: premultiplied, as textures are here.
        q.blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        const bool drawn = picture_->drawQueued([&](Renderer& r) { r.addShaderQuad(q, place); }, viewW, viewH);
        if (!drawn) {
            release();
            return false;
        }
        key_ = key;
        fractionX_ = fx;
        fractionY_ = fy;
        ++timesDrawn_;
    }

    // The texture's extent in node coordinates, and a rectangle of the node as a textured quad.
    const float x0 = -fractionX_ / sx, y0 = -fractionY_ / sy;
    const float x1 = (static_cast<float>(width) - fractionX_) / sx, y1 = (static_cast<float>(height) - fractionY_) / sy;
    auto rect = [&](float left, float bottom, float right, float top) {
        auto u = [&](float x) { return (x - x0) / (x1 - x0); };
        auto v = [&](float y) { return (y - y0) / (y1 - y0); };  // the texture's rows start at the bottom
        Quad q;
        q.bl = {left, bottom, 0, 255, 255, 255, 255, u(left), v(bottom)};
        q.br = {right, bottom, 0, 255, 255, 255, 255, u(right), v(bottom)};
        q.tl = {left, top, 0, 255, 255, 255, 255, u(left), v(top)};
        q.tr = {right, top, 0, 255, 255, 255, 255, u(right), v(top)};
        return q;
    };
    QuadMaterial material;
    material.texture = picture_->getTexture();
    material.blend = quad.blend == BlendFunc::ALPHA_NON_PREMULTIPLIED ? BlendFunc::ALPHA_PREMULTIPLIED : quad.blend;
    const float e = quad.band;
    if (e > 0 && 2 * e < std::min(w, h)) {
        // Only the band along the edges, as the shader quad itself would be drawn.
        const Quad strips[4] = {rect(x0, y0, x1, e), rect(x0, h - e, x1, y1), rect(x0, e, e, h - e),
                                rect(w - e, e, x1, h - e)};
        renderer->addQuads(material, strips, 4, transform, globalZ);
    } else {
        const Quad whole = rect(x0, y0, x1, y1);
        renderer->addQuads(material, &whole, 1, transform, globalZ);
    }
    return true;
}

}  // namespace engine
