/*
 * Lets the user pick a whole number from 0 to a maximum by dragging a ball along a bar. The value
 * is the single source for the picture: layout derives the progress cut and the ball's place from
 * it, and is run again whenever the value, the maximum or a bar image changes. A touch goes
 * through dragTo, which turns the finger's position into a value, stores it and then tells the
 * listener. Values set from code take the same path through setPercent but send no event. The ball
 * is three stacked sprites, of which updateBall shows one.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/DumpWriter.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine::ui {

RefPtr<Slider> Slider::create() {
    return makeRef<Slider>([](Slider& s) { return s.init(); });
}

RefPtr<Slider> Slider::create(const std::string& bar, const std::string& ball, TextureResType type) {
    RefPtr<Slider> s = create();
    if (!s) return s;
    s->loadBarTexture(bar, type);
    s->loadSlidBallTextures(ball, "", "", type);
    return s;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    bar_ = Sprite::create();
    progress_ = Sprite::create();
    progressClip_ = Layout::create();
    ball_ = Node::create();
    ballNormal_ = Sprite::create();
    ballPressed_ = Sprite::create();
    ballDisabled_ = Sprite::create();
    if (!bar_ || !progress_ || !progressClip_ || !ball_ || !ballNormal_ || !ballPressed_ || !ballDisabled_)
        return false;
    progressClip_->setClippingEnabled(true);
    progressClip_->addChild(progress_);
    // With its origin at the lower-left corner, the progress image stays fixed while the clip's
    // right edge moves, so it is revealed and not stretched.
    progress_->setAnchorPoint(Vec2::ZERO);
    // The ball node draws nothing itself; tint and opacity set on it must reach the three sprites.
    ball_->setCascadeColorEnabled(true);
    ball_->setCascadeOpacityEnabled(true);
    for (Sprite* s : {ballNormal_.get(), ballPressed_.get(), ballDisabled_.get()}) ball_->addChild(s);
    addChild(bar_, -2);
    addChild(progressClip_, -1);
    addChild(ball_, 1);
    setTouchEnabled(true);
    layout();
    return true;
}

bool Slider::loadInto(Sprite* sprite, const std::string& name, TextureResType type) {
    // On an empty name or a failed load the sprite keeps its former image, and the false result
    // tells the caller not to count on a new one.
    if (name.empty()) return false;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) {
            log("Slider: no sprite frame named %s", name.c_str());
            return false;
        }
        sprite->setSpriteFrame(frame);
        return true;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(name);  // logs an unreadable file
    if (!texture) return false;
    sprite->setTexture(texture);
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    loadInto(bar_, name, type);
    layout();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    loadInto(progress_, name, type);
    layout();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type) {
    loadInto(ballNormal_, name, type);
    updateBall();
}
void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type) {
    // When this is false, updateBall shows the normal ball in place of the pressed one.
    hasPressed_ = loadInto(ballPressed_, name, type);
    updateBall();
}
void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type) {
    hasDisabled_ = loadInto(ballDisabled_, name, type);
    updateBall();
}

void Slider::setMaxPercent(int maxPercent) {
    // A maximum of at least 1 keeps the division in layout valid.
    maxPercent_ = std::max(1, maxPercent);
    // Lowering the maximum to 50 pulls a value of 80 down to 50. Raising it keeps the value, so
    // the ball moves left.
    percent_ = std::min(percent_, maxPercent_);
    layout();
}

void Slider::setPercent(int percent) {
    percent_ = std::max(0, std::min(maxPercent_, percent));
    layout();
}

void Slider::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    updateBall();
}

// The slider is as big as its bar; the progress bar is cut at the value and the ball sits on it.
void Slider::layout() {
    Size s = bar_ ? bar_->getContentSize() : Size();
    setContentSize(s);
    if (!bar_) return;
    bar_->setPosition(s.width / 2, s.height / 2);
    // A value of 30 out of 120 gives 0.25: a quarter of the progress image shows, and on a bar 200
    // wide the ball is centred at 50.
    float fraction = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    Size p = progress_->getContentSize();
    progressClip_->setPosition(0, (s.height - p.height) / 2);
    progressClip_->setContentSize({p.width * fraction, p.height});
    ball_->setPosition(s.width * fraction, s.height / 2);
}

void Slider::updateBall() {
    // Pressed needs the slider enabled and disabled needs the opposite, so the two can't both hold
    // and one sprite is visible.
    bool pressed = highlighted_ && hasPressed_ && enabled_;
    bool disabled = !enabled_ && hasDisabled_;
    ballNormal_->setVisible(!pressed && !disabled);
    ballPressed_->setVisible(pressed);
    ballDisabled_->setVisible(disabled);
}

bool Slider::hitTest(const Vec2& world) const {
    Vec2 local = convertToNodeSpace(world);
    // The ball may stand above and below a thin bar: its height counts too.
    float h = std::max(contentSize_.height, ballNormal_->getContentSize().height);
    float halfBall = ballNormal_->getContentSize().width / 2;
    // At either end half the ball hangs over the bar, so the area is widened on both sides. A 200
    // by 10 bar with a 40 by 40 ball accepts x from -20 to 220 and y from -15 to 25.
    Rect area(-halfBall, contentSize_.height / 2 - h / 2, contentSize_.width + 2 * halfBall, h);
    return area.containsPoint(local) && isClippingParentContaining(world);
}

int Slider::percentAt(const Vec2& world) const {
    // Avoids dividing by zero while the bar has no image.
    float w = std::max(1.0f, contentSize_.width);
    // A finger beyond an end gives that end's value. With a width of 200 and a maximum of 10, x =
    // 75 gives 3.75, which rounds to 4.
    float fraction = std::max(0.0f, std::min(1.0f, convertToNodeSpace(world).x / w));
    return static_cast<int>(std::lround(fraction * static_cast<float>(maxPercent_)));
}

void Slider::addDumpFields(DumpWriter& out) const {
    out.field("percent", percent_);
    out.field("maxPercent", maxPercent_);
}

void Slider::emit(EventType type) {
    if (!callback_) return;
    // Holds the slider and a copy of the function through the call, as the callback may release
    // one or replace the other.
    RefPtr<Slider> keep(this);
    Callback fn = callback_;
    fn(this, type);
}

void Slider::dragTo(Touch* touch) {
    if (!touch) return;
    int p = percentAt(touch->getLocation());
    // Small movements that round to the same value send no event.
    if (p == percent_) return;
    setPercent(p);
    emit(EventType::ON_PERCENTAGE_CHANGED);
}

bool Slider::onTouchBegan(Touch* touch) {
    highlighted_ = true;
    updateBall();
    // Sent before the ball jumps to the finger, so the listener still sees the old value here.
    emit(EventType::ON_SLIDEBALL_DOWN);
    dragTo(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) { dragTo(touch); }

void Slider::onTouchEnded(Touch* touch) {
    // The final position is applied first, so the value is settled when ON_SLIDEBALL_UP arrives.
    dragTo(touch);
    updateBall();
    emit(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch*) {
    // The value reached by the drag stays; the one from before the touch isn't restored.
    updateBall();
    emit(EventType::ON_SLIDEBALL_CANCEL);
}

}  // namespace engine::ui
