#pragma once
#include <string>

#include "engine/render/ProgramState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// A picture: a whole texture or a sprite frame of an atlas. Anchor (0.5, 0.5); content size is the
// frame's original (untrimmed) size. Colour and opacity tint the picture; sprites of one atlas
// with the standard program batch into one draw call.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> create(const std::string& file);  // null + log when unreadable
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);  // from the cache

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);  // from the cache; unknown names log and keep the frame
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame_.get() == frame; }
    void setTexture(Texture2D* texture);  // the whole texture
    Texture2D* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect);  // part of the current texture, not rotated
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setFlippedX(bool on);
    void setFlippedY(bool on);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(const BlendFunc& b);
    const BlendFunc& getBlendFunc() const { return blend_; }
    // A program of one's own (it should take the standard position-texture-colour attributes).
    void setProgramState(ProgramState* state);
    ProgramState* getProgramState() const { return state_.get(); }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    Quad makeQuad() const;  // the quad draw() queues, in node coordinates

protected:
    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Rect trimmed_;  // where the picture sits inside the content size
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<ProgramState> state_;

private:
    bool drawsNothing() const;
};

}  // namespace engine
