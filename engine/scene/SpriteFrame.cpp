/*
 * Describes a picture inside a texture and works out where its trimmed part lies in the untrimmed
 * size.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2::ZERO, rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize) {
    auto f = makeRef<SpriteFrame>();
    if (!f) return {};
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // An original size that is not positive both ways means untrimmed, so the rectangle's size
    // stands in.
    f->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return f;
}

Rect SpriteFrame::getTrimmedRectInOriginal() const {
    // Original 100 x 80, picture 60 x 40, offset (5, -10): x = 20 + 5 = 25 and y = 20 - 10 = 10.
    float x = (originalSize_.width - rect_.size.width) * 0.5f + offset_.x;
    float y = (originalSize_.height - rect_.size.height) * 0.5f + offset_.y;
    return {x, y, rect_.size.width, rect_.size.height};
}

}  // namespace engine
