#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A picture in a texture: the rectangle it occupies (texture pixels; for a rotated frame the size
// before rotation), whether the packer turned it a quarter turn clockwise, and how the trimmed
// picture sits in its original untrimmed size (offset of its centre from the original centre, y up).
class SpriteFrame : public Ref {
public:
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect);
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                      const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    // Where the trimmed picture lies inside the original size, in points (y up).
    Rect getTrimmedRectInOriginal() const;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
