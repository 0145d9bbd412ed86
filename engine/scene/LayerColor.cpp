/*
 * Fills the node's content rectangle with one quad of the shared white texture, tinted through its
 * vertex colours. The create() overloads meet in initWith(), and draw() builds the quad afresh
 * from the current size, so resizing leaves no stale geometry behind.
 */
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    return makeRef<LayerColor>([&](LayerColor& l) { return l.initWith(color, width, height); });
}

bool LayerColor::initWith(const Color4B& color, float width, float height) {
    // Sets the window size, which setContentSize() below replaces with the size asked for.
    Layer::init();
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    Texture2D* white = TextureCache::getInstance()->getWhiteTexture();
    Quad q;
    quads::setRect(q, Rect(Vec2::ZERO, contentSize_));
    quads::setTexCoords(q, white, Rect(0, 0, 2, 2), false, Rect(0.5f, 0.5f, 1, 1));
    // Displayed values, so what a cascading parent passes down is included.
    quads::setColor(q, quads::premultiplied(displayedColor_, displayedOpacity_));
    renderer->addQuads({white, nullptr, blend_}, &q, 1, transform);
}

}  // namespace engine
