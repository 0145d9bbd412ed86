/*
 * A container widget that can paint a solid background and clip its drawing. The setters store a
 * value and mark the node dirty; visit() puts the clip around the whole widget visit, and draw()
 * fills the content rectangle.
 */
#include "engine/ui/Layout.h"

#include "engine/ui/UiPaint.h"

namespace engine::ui {

RefPtr<Layout> Layout::create() {
    return makeRef<Layout>([](Layout& l) { return l.init(); });
}

void Layout::setClippingEnabled(bool enabled) {
    clipping_ = enabled;
    markDirty();
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    backgroundType_ = type;
    markDirty();
}

void Layout::setBackGroundColor(const Color3B& color) {
    backgroundColor_ = color;
    markDirty();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    backgroundOpacity_ = opacity;
    markDirty();
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!clipping_) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Begin and end must stay paired; the hidden case has returned before the clip is opened.
    UiPaint::beginClip(renderer, this, parentTransform);
    Widget::visit(renderer, parentTransform, parentFlags);
    UiPaint::endClip(renderer);
}

void Layout::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (backgroundType_ != BackGroundColorType::SOLID) return;
    // Scales one opacity by the other, rounding down: 128 under a displayed 128 gives 16384 / 255
    // = 64.
    uint8_t opacity = static_cast<uint8_t>(backgroundOpacity_ * getDisplayedOpacity() / 255);
    UiPaint::fillRect(renderer, transform, {0, 0, contentSize_.width, contentSize_.height}, backgroundColor_, opacity);
}

}  // namespace engine::ui
