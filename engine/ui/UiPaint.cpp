/*
 * Keeps two small textures, built on first use and shared until release() drops them, and queues
 * flat rectangles and clip boxes on the renderer. fillRect() colours the white texture through its
 * vertices, so one texture serves every colour. A clip pushed by beginClip() holds until endClip()
 * pops it, so the calls must be paired around the children's drawing.
 */
#include "engine/ui/UiPaint.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Singletons.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

namespace {

RefPtr<Texture2D> g_white, g_dot;

// Called each time a texture is built, so one made again after release() is registered for release
// too.
void registerRelease() { registerSingletonRelease(&UiPaint::release); }

}  // namespace

Texture2D* UiPaint::whiteTexture() {
    if (!g_white) {
        RefPtr<Image> img = Image::create(4, 4);
        std::fill(img->pixels().begin(), img->pixels().end(), 255);
        g_white = Texture2D::createWithImage(img);
        registerRelease();
    }
    return g_white.get();
}

Texture2D* UiPaint::dotTexture() {
    if (!g_dot) {
        RefPtr<Image> img = Image::create(kDotSize, kDotSize);
        const float r = kDotSize / 2.0f;
        for (int y = 0; y < kDotSize; ++y) {
            for (int x = 0; x < kDotSize; ++x) {
                // Distances run from pixel centres. With r = 16, pixel (0, 15) lies 15.51 from the
                // middle, so its cover is 0.49 and its alpha 125; a corner pixel is 21.9 away and
                // clamps to 0.
                float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
                float cover = std::min(1.0f, std::max(0.0f, r - d));  // one pixel of soft edge
                uint8_t* p = &img->pixels()[(static_cast<size_t>(y) * kDotSize + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(cover * 255));
            }
        }
        g_dot = Texture2D::createWithImage(img);
        registerRelease();
    }
    return g_dot.get();
}

void UiPaint::release() {
    g_white.reset();
    g_dot.reset();
}

void UiPaint::fillRect(Renderer* renderer, const Mat4& transform, const Rect& rect, Color3B color, uint8_t opacity) {
    if (!renderer || opacity == 0 || rect.size.width <= 0 || rect.size.height <= 0) return;
    Texture2D* tex = whiteTexture();
    Quad q;
    quads::setRect(q, rect);
    // The blend function below expects premultiplied colour, so the opacity must be multiplied in
    // here.
    quads::setColor(q, quads::premultiplied(color, opacity));
    quads::setTexCoords(q, tex, Rect(0, 0, 4, 4), false, Rect(1, 1, 2, 2));
    renderer->addQuads({tex, nullptr, BlendFunc::ALPHA_PREMULTIPLIED}, &q, 1, transform);
}

void UiPaint::beginClip(Renderer* renderer, const Node* node, const Mat4& parentTransform) {
    if (!renderer || !node) return;
    const Size& s = node->getContentSize();
    renderer->pushClip(parentTransform.timesAffine(node->getNodeToParentTransform()), {0, 0, s.width, s.height});
}

void UiPaint::endClip(Renderer* renderer) {
    if (renderer) renderer->popClip();
}

}  // namespace engine
