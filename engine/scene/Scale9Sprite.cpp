/*
 * Draws a sprite frame as a three by three grid whose corners keep their size while the edges and
 * centre stretch to the content size. The insets as asked for are kept apart from the clamped ones
 * used in drawing, so each new frame derives its own from the original request. Drawing cuts the
 * frame and the node at matching places and emits a quad for each cell that has an area.
 */
#include "engine/scene/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/QuadBuilder.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& name, const Size& size, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Scale9Sprite: no sprite frame '%s'", name.c_str());
        return {};
    }
    return create(frame, size, capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::create(SpriteFrame* frame, const Size& size, const Rect& capInsets) {
    return makeRef<Scale9Sprite>([&](Scale9Sprite& s) { return s.initWith(frame, size, capInsets); });
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Scale9Sprite: no sprite frame '%s'", name.c_str());
        return {};
    }
    return create(frame, frame->getRect().size, capInsets);
}

bool Scale9Sprite::initWith(SpriteFrame* frame, const Size& size, const Rect& capInsets) {
    if (!frame) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Stored before setSpriteFrame(), which passes the stored request to setCapInsets().
    requestedInsets_ = capInsets;
    setSpriteFrame(frame);
    // One positive side is enough for the size to be taken as given: (100, 0) keeps its zero
    // height and draws nothing, while (0, 0) takes the frame's size.
    setContentSize(size.width > 0 || size.height > 0 ? size : frame->getRect().size);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    setCapInsets(requestedInsets_);
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    requestedInsets_ = insets;
    if (!frame_) return;
    Size fs = frame_->getRect().size;
    // An all-zero rectangle means thirds: a 30 x 30 frame gets a 10 x 10 middle at (10, 10).
    bool none = insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2::ZERO;
    Rect r = none ? Rect(fs.width / 3, fs.height / 3, fs.width / 3, fs.height / 3) : insets;
    // Insets that reach outside the frame are clamped to it.
    r.origin.x = std::min(std::max(r.origin.x, 0.0f), fs.width);
    r.origin.y = std::min(std::max(r.origin.y, 0.0f), fs.height);
    // The origin is clamped first because the room left depends on it: in a frame 40 wide, x 30
    // with width 20 is cut to width 10, leaving no right end.
    r.size.width = std::min(std::max(r.size.width, 0.0f), fs.width - r.origin.x);
    r.size.height = std::min(std::max(r.size.height, 0.0f), fs.height - r.origin.y);
    insets_ = r;
    markDirty();
}

namespace {
// Splits a target length into the two fixed ends and the stretched middle.
void spans(float frameLen, float first, float middle, float target, float out[4]) {
    float last = frameLen - first - middle;
    float ends = first + last;
    float a = first, b = last;
    // A target shorter than both ends shrinks them in proportion and leaves no middle. With ends
    // of 10 and 10, a target of 100 cuts at 0, 10, 90, 100, and a target of 10 at 0, 5, 5, 10.
    if (target < ends && ends > 0) {
        a = first * target / ends;
        b = last * target / ends;
    }
    out[0] = 0;
    out[1] = a;
    out[2] = target - b;
    out[3] = target;
}
}  // namespace

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !frame_ || !frame_->getTexture()) return;
    Size fs = frame_->getRect().size;
    // Frame cuts: x from the left, y from the top (frame pixels).
    float fx[4] = {0, insets_.getMinX(), insets_.getMaxX(), fs.width};
    float fy[4] = {0, insets_.getMinY(), insets_.getMaxY(), fs.height};
    // Node cuts: x from the left, y from the top down (converted to y up below).
    float nx[4], ny[4];
    // Only the node cuts follow the content size; the frame cuts stay fixed, and that difference
    // is what stretches the middle cells.
    spans(fs.width, insets_.getMinX(), insets_.size.width, contentSize_.width, nx);
    spans(fs.height, insets_.getMinY(), insets_.size.height, contentSize_.height, ny);
    quads::VertexColor color = quads::premultiplied(displayedColor_, displayedOpacity_);
    Quad qs[9];
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float w = nx[col + 1] - nx[col], h = ny[row + 1] - ny[row];
            // Empty cells are skipped, so n may end below nine, even at zero.
            if (w <= 0 || h <= 0) continue;
            Quad& q = qs[n++];
            // Rows count down from the top but node y goes up: at height 100, a first row 10 high
            // spans y 90 to 100.
            float top = contentSize_.height - ny[row];
            quads::setRect(q, Rect(nx[col], top - h, w, h));
            quads::setTexCoords(q, frame_->getTexture(), frame_->getRect(), frame_->isRotated(),
                                Rect(fx[col], fy[row], fx[col + 1] - fx[col], fy[row + 1] - fy[row]));
            quads::setColor(q, color);
        }
    }
    renderer->addQuads({frame_->getTexture(), nullptr, blend_}, qs, static_cast<size_t>(n), transform);
}

}  // namespace engine
