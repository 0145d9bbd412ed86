/*
 * Turns a picture, or part of one, into a textured quad and queues it with the renderer. The
 * create functions go through makeRef and an init function, and a picture from any of them ends in
 * setSpriteFrame(SpriteFrame*), which copies the frame's texture, rectangle, rotation and trimming
 * into the sprite. A bare texture or rectangle is first wrapped in a new SpriteFrame. draw() works
 * from those copies together with the flips, tint and blend, not from the frame itself.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/QuadBuilder.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

RefPtr<Sprite> Sprite::create() {
    return makeRef<Sprite>([](Sprite& s) { return s.init(); });
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    return makeRef<Sprite>([&](Sprite& s) { return s.initWithFile(file); });
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    // Checked here because the next line asks the texture for its size; the form with a rectangle
    // leaves the null check to initWithTexture.
    if (!texture) return {};
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeRef<Sprite>([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeRef<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame '%s'", name.c_str());
        return {};
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    // A texture without width counts as a failed load, just as a null one does.
    if (!t || t->getPixelsWide() <= 0) {
        log("Sprite: cannot make a sprite of '%s'", file.c_str());
        return false;
    }
    return initWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    init();
    setSpriteFrame(SpriteFrame::create(texture, rect).get());
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    setSpriteFrame(frame);
    return true;
}

// Null is ignored and the current picture stays; setTexture(nullptr) is the way to drop it. The
// values are copied, so giving the frame another texture later does not reach this sprite until
// the frame is set again.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    trimmed_ = frame->getTrimmedRectInOriginal();
    // The untrimmed size, so that frames trimmed differently from equal originals give the node
    // the same size.
    setContentSize(frame->getOriginalSize());
    markDirty();
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame '%s'", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        // Only the texture goes. The frame, rectangle and content size stay, and draw() and
        // setTextureRect() return early until a new picture is set.
        texture_.reset();
        markDirty();
        return;
    }
    setSpriteFrame(SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize())).get());
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!texture_) return;
    setSpriteFrame(SpriteFrame::create(texture_.get(), rect).get());
}

void Sprite::setFlippedX(bool on) {
    if (on == flippedX_) return;
    flippedX_ = on;
    markDirty();
}

void Sprite::setFlippedY(bool on) {
    if (on == flippedY_) return;
    flippedY_ = on;
    markDirty();
}

void Sprite::setBlendFunc(const BlendFunc& b) {
    blend_ = b;
    markDirty();
}

void Sprite::setProgramState(ProgramState* state) {
    state_ = state;
    markDirty();
}

Quad Sprite::makeQuad() const {
    Quad q;
    Rect place = trimmed_;
    // A flipped, trimmed picture sits mirrored inside its original size.
    if (flippedX_) place.origin.x = contentSize_.width - trimmed_.getMaxX();
    // With a content height of 100 and a trimmed picture from y 10 to 40, the origin becomes 100 -
    // 40 = 60, so the picture fills 60 to 90: the gap of 10 moves from the bottom to the top.
    if (flippedY_) place.origin.y = contentSize_.height - trimmed_.getMaxY();
    quads::setRect(q, place);
    quads::setTexCoords(q, texture_.get(), rect_, rotated_, Rect(Vec2::ZERO, rect_.size), flippedX_, flippedY_);
    quads::setColor(q, quads::premultiplied(displayedColor_, displayedOpacity_));
    return q;
}

// A sprite faded to nothing leaves the frame as it was when drawn with the standard program (its
// colour is premultiplied to zero) and a blend that keeps the destination; sending it would only
// cost a draw call, for instance between two tiles whose hidden icons wait to fade in.
bool Sprite::drawsNothing() const {
    // A program of one's own may put out something even at opacity 0, so a sprite with a program
    // state is not skipped.
    if (displayedOpacity_ != 0 || state_) return false;
    return blend_.dst == BlendFunc::ALPHA_PREMULTIPLIED.dst || blend_.dst == BlendFunc::ADDITIVE.dst;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !texture_ || drawsNothing()) return;
    Quad q = makeQuad();
    renderer->addQuads({texture_.get(), state_.get(), blend_}, &q, 1, transform);
}

}  // namespace engine
