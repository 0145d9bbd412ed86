/*
 * Renders a node into an off-screen texture and reads the result back as an image. The first
 * capture does the work and returns null on failure; the callback and file forms are built on it.
 */
#include "engine/scene/NodeCapture.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/RenderTexture.h"

namespace engine {

RefPtr<Image> NodeCapture::capture(Node* node, float scale) {
    if (!node) return {};
    if (!RenderContext::isActive()) {
        log("NodeCapture: no GL context; nothing captured");
        return {};
    }
    // Written as a negation so that NaN is caught too; such a scale, like zero, a negative or
    // infinity, becomes 1.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    Size s = node->getContentSize();
    // Rounded up so a partly covered last pixel is kept: width 10.5 at scale 1.5 is 15.75, which
    // gives 16.
    const double pw = std::ceil(static_cast<double>(s.width) * scale);
    const double ph = std::ceil(static_cast<double>(s.height) * scale);
    // Checked before it becomes an int: a size read from a file may be anything.
    if (!(pw >= 1 && ph >= 1 && pw <= RenderTexture::MAX_SIDE && ph <= RenderTexture::MAX_SIDE)) {
        log("NodeCapture: a %g x %g picture cannot be made; nothing captured", pw, ph);
        return {};
    }
    const int w = static_cast<int>(pw), h = static_cast<int>(ph);
    RefPtr<RenderTexture> rt = RenderTexture::create(w, h);
    if (!rt) return {};
    // Undo the node's own placement, so that its content rectangle fills the picture.
    Mat4 place = Mat4::fromAffine(AffineTransform{scale, 0, 0, scale, 0, 0}) *
                 Mat4::fromAffine(node->getNodeToParentTransform().inverse());
    if (!rt->drawNode(node, place)) return {};
    return rt->newImage();
}

void NodeCapture::capture(Node* node, const std::function<void(Image*)>& done, float scale) {
    RefPtr<Image> img = capture(node, scale);
    if (done) done(img.get());
}

bool NodeCapture::captureToFile(Node* node, const std::string& pngPath, float scale) {
    RefPtr<Image> img = capture(node, scale);
    // A null image stops the test here, so savePng is not called on it.
    return img && img->savePng(pngPath);
}

}  // namespace engine
