#pragma once
#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// A nine-slice picture: the frame is cut by its cap insets (the stretchable centre, in frame
// pixels from the top-left corner) into corners that keep their size, edges stretched along one
// axis and a centre stretched along both. Without insets the cuts are a third of the frame each
// way. A size smaller than the two corners together shrinks the corners to fit. Anchor (0.5, 0.5).
class Scale9Sprite : public Node {
public:
    static RefPtr<Scale9Sprite> create(const std::string& spriteFrameName, const Size& size,
                                       const Rect& capInsets = Rect());
    static RefPtr<Scale9Sprite> create(SpriteFrame* frame, const Size& size, const Rect& capInsets = Rect());
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return insets_; }  // the insets in use
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return contentSize_; }
    void setBlendFunc(const BlendFunc& b) {
        blend_ = b;
        markDirty();
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    bool initWith(SpriteFrame* frame, const Size& size, const Rect& capInsets);
    RefPtr<SpriteFrame> frame_;
    Rect requestedInsets_;
    Rect insets_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
