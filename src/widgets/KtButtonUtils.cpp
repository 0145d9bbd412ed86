/*
 * Builds menu buttons from atlas frames, or from a label alone, by making the normal, pressed and
 * optional disabled pictures and handing them to one menu item. The helpers at the top answer a
 * missing frame with null, and that null travels up through makeItem and withCaption, so a factory
 * gives a whole button or none. The captioned factories make the plain button first and the
 * caption second, because the caption's place and size limit come from the finished button's size.
 * Nothing is kept between calls.
 */
#include "widgets/KtButtonUtils.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "widgets/KtLabelUtils.h"

namespace {

// For createScaleBtnWithColorAndLabel, whose parameters have no disabled colour;
// createScaleBtnWithColor itself takes one from its caller.
const engine::Color3B kDisabledTint{180, 180, 180};

// A sprite of an atlas frame, or null with a log line naming the frame.
engine::RefPtr<engine::Sprite> frameSprite(const std::string& name) {
    // Looking the frame up first means the sprite is only asked for by a name the cache knows. An
    // empty name is logged as missing too, so callers with an optional frame must test for it
    // beforehand, as optionalSprite does.
    if (name.empty() || !engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        engine::log("KtButtonUtils: sprite frame '%s' is missing; no button", name.c_str());
        return {};
    }
    return engine::Sprite::createWithSpriteFrameName(name);
}

// Passes a null through, so it can wrap frameSprite or shrunkSprite directly and leave the null
// check to the caller.
engine::RefPtr<engine::Sprite> tinted(engine::RefPtr<engine::Sprite> sprite, const engine::Color3B& color) {
    if (sprite) sprite->setColor(color);
    return sprite;
}

// The pressed look of a shrink button: the same frame at 0.9, moved in so that it stays centred in the
// button's area (the item anchors its pictures at their lower-left corner).
engine::RefPtr<engine::Sprite> shrunkSprite(const std::string& name) {
    engine::RefPtr<engine::Sprite> sprite = frameSprite(name);
    if (!sprite) return {};
    const engine::Size size = sprite->getContentSize();
    sprite->setScale(KtButtonUtils::SHRINK_SCALE);
    // A 100 by 60 frame is drawn at 90 by 54 and moved by (5, 3), which leaves 5 points free at
    // the left and right and 3 at the top and bottom. The offset has to stay half of 1 -
    // SHRINK_SCALE, or the picture jumps sideways when pressed.
    sprite->setPosition(size.width * KtButtonUtils::SHRINK_OFFSET, size.height * KtButtonUtils::SHRINK_OFFSET);
    return sprite;
}

// The pressed look of a flash button: the normal frame with the flash frame centred on top.
engine::RefPtr<engine::Sprite> flashedSprite(const std::string& normalFrame, const std::string& flashFrame) {
    // A second sprite of the normal frame, not the button's own normal picture: the flash becomes
    // its child and must not show while the button is at rest.
    engine::RefPtr<engine::Sprite> base = frameSprite(normalFrame);
    engine::RefPtr<engine::Sprite> flash = frameSprite(flashFrame);
    if (!base || !flash) return {};
    const engine::Size size = base->getContentSize();
    flash->setPosition(size.width * 0.5f, size.height * 0.5f);
    base->addChild(flash);
    return base;
}

// An optional picture: none for an empty name; `ok` turns false when a name was given but not found.
engine::RefPtr<engine::Sprite> optionalSprite(const std::string& name, bool& ok) {
    // Leaves `ok` as it was, so callers start it at true. A null with `ok` true means that no
    // picture was asked for; a null with `ok` false means that a named one is missing.
    if (name.empty()) return {};
    engine::RefPtr<engine::Sprite> sprite = frameSprite(name);
    ok = static_cast<bool>(sprite);
    return sprite;
}

engine::RefPtr<engine::MenuItemSprite> makeItem(engine::Node* normal, engine::Node* selected, engine::Node* disabled) {
    // The normal and pressed pictures are required, while a null disabled picture is passed on as
    // it is. A factory that insists on a disabled picture has to check it before calling.
    if (!normal || !selected) return {};
    return engine::MenuItemSprite::create(normal, selected, disabled);
}

engine::RefPtr<engine::MenuItemSprite> withCaption(engine::RefPtr<engine::MenuItemSprite> button,
                                                   const std::string& text, float fontSize,
                                                   const engine::Color4B& color, int outlineWidth,
                                                   const engine::Color4B& outlineColor, const engine::Vec2& ratio) {
    // The result of addCaption is dropped on purpose of the null rule: only a null button makes
    // this return null, and a failed caption still leaves a usable button.
    if (button) KtButtonUtils::addCaption(button.get(), text, fontSize, color, outlineWidth, outlineColor, ratio);
    return button;
}

engine::RefPtr<engine::Scale9Sprite> ninePanel(const std::string& frame, const engine::Size& size,
                                               const engine::Color3B& color) {
    return KtButtonUtils::createTinted9Sprite(frame, size, color);
}

}  // namespace

engine::RefPtr<engine::Scale9Sprite> KtButtonUtils::createTinted9Sprite(const std::string& frame,
                                                                        const engine::Size& size,
                                                                        const engine::Color3B& color) {
    // Panels do not go through frameSprite, so the name is checked here as well.
    if (frame.empty() || !engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        engine::log("KtButtonUtils: sprite frame '%s' is missing; no nine-slice panel", frame.c_str());
        return {};
    }
    engine::RefPtr<engine::Scale9Sprite> panel = engine::Scale9Sprite::create(frame, size);
    if (panel) panel->setColor(color);
    return panel;
}

engine::Label* KtButtonUtils::addCaption(engine::Node* button, const std::string& text, float fontSize,
                                         const engine::Color4B& color, int outlineWidth,
                                         const engine::Color4B& outlineColor, const engine::Vec2& ratio) {
    // An empty text means that no caption is wanted and returns without a log line, unlike a label
    // that fails to be made below.
    if (!button || text.empty()) return nullptr;
    engine::RefPtr<engine::Label> label =
        KtLabelUtils::createLabelWithSizeColorAndOutline(text, fontSize, color, outlineWidth, outlineColor, "");
    if (!label) {
        engine::log("KtButtonUtils: no caption \"%s\"; the button goes on without it", text.c_str());
        return nullptr;
    }
    const engine::Size size = button->getContentSize();
    // On a 200 by 80 button a ratio of (0.5, 0.5) gives (100, 40), and (0.5, -0.2) gives (100,
    // -16), below the lower edge.
    label->setPosition(size.width * ratio.x, size.height * ratio.y);
    // Only a place strictly inside the button gets a size limit, and only one at or below the
    // lower edge is checked against the picture. A caption beside or above the button keeps its
    // place and size.
    if (ratio.x > 0 && ratio.x < 1 && ratio.y > 0 && ratio.y < 1) {
        // A caption on the button shrinks rather than run over its edges.
        const float room = 2.0f * std::min(ratio.x, 1.0f - ratio.x) * size.width;
        // The room is twice the distance to the nearer side, the widest span centred on the
        // caption that stays inside the button. With a width of 200 and ratio.x of 0.3 it is 2 *
        // 0.3 * 200 = 120, so the text may be 103.2 wide. The height limit comes from the full
        // height: 68.8 for a button 80 high.
        label->setFitBox({CAPTION_FILL * room, CAPTION_FILL * size.height});
    } else if (ratio.y <= 0) {
        // Must follow setPosition, since it corrects that place. It can run before addChild
        // because the label's position is already meant in the button's coordinates.
        keepBelowPicture(button, label.get());
    }
    // The button's hold on its child keeps the label alive after the local RefPtr ends, so the
    // returned pointer is good only while the label stays there.
    button->addChild(label, 0, BUTTON_LABEL_TAG);
    return label.get();
}

// A caption under a button stands below what the button's picture shows, whatever the font's
// line height puts above its letters.
void KtButtonUtils::keepBelowPicture(engine::Node* button, engine::Label* caption) {
    auto* item = dynamic_cast<engine::MenuItemSprite*>(button);
    auto* picture = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
    // Without a sprite frame there is no trimmed rectangle to measure, so the caption stays where
    // its ratio put it.
    if (!picture || !picture->getSpriteFrame()) return;
    // The picture and the caption are both placed in the button's space, so their node-to-parent
    // transforms bring the two rectangles into the same coordinates. The trimmed rectangle leaves
    // out the frame's empty border, which would push the caption too far down.
    const engine::Rect shown =
        picture->getNodeToParentTransform().applyToRect(picture->getSpriteFrame()->getTrimmedRectInOriginal());
    const engine::Rect ink = caption->getNodeToParentTransform().applyToRect(caption->getInkBounds());
    // Y grows upwards. If the drawn picture ends at 6 and the letters reach up to 10, the highest
    // place allowed is 6 - 2 = 4, so `over` is 6 and the caption goes down by 6.
    const float over = ink.getMaxY() - (shown.getMinY() - CAPTION_GAP);
    // A caption already clear of the picture is not pulled up towards it, and one with no ink has
    // nothing to clear.
    if (ink.size.height > 0 && over > 0) caption->setPositionY(caption->getPositionY() - over);
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createFlashBtn(const std::string& normalFrame,
                                                                     const std::string& flashFrame,
                                                                     const std::string& disabledFrame) {
    bool ok = true;
    engine::RefPtr<engine::Sprite> disabled = optionalSprite(disabledFrame, ok);
    // A disabled frame that was named but not found ends the build here, since makeItem would take
    // the null for a button without a disabled look.
    if (!ok) return {};
    engine::RefPtr<engine::Sprite> normal = frameSprite(normalFrame);
    engine::RefPtr<engine::Sprite> selected = flashedSprite(normalFrame, flashFrame);
    return makeItem(normal.get(), selected.get(), disabled.get());
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createFlashBtnWithLabel(
    const std::string& normalFrame, const std::string& flashFrame, const std::string& text, float fontSize,
    const engine::Color4B& color, int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio) {
    // The disabled frame keeps its default empty name, so this button has no disabled picture of
    // its own.
    return withCaption(createFlashBtn(normalFrame, flashFrame), text, fontSize, color, outlineWidth, outlineColor,
                       ratio);
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createIconFlashBtnWithLabel(
    const std::string& normalFrame, const std::string& flashFrame, const std::string& iconFrame,
    const std::string& text, float fontSize, const engine::Color4B& color, int outlineWidth,
    const engine::Color4B& outlineColor, const engine::Vec2& ratio) {
    engine::RefPtr<engine::Sprite> icon = frameSprite(iconFrame);
    // The icon is checked before the button is built: a missing icon means no button, whereas a
    // missing caption does not.
    if (!icon) return {};
    engine::RefPtr<engine::MenuItemSprite> button = createFlashBtn(normalFrame, flashFrame);
    if (!button) return {};
    const engine::Size size = button->getContentSize();
    icon->setPosition(size.width * 0.5f, size.height * 0.5f);
    // A child of the item rather than of one picture, so the icon stays in place when the pressed
    // picture takes over from the normal one.
    button->addChild(icon);
    return withCaption(button, text, fontSize, color, outlineWidth, outlineColor, ratio);
}

engine::RefPtr<engine::MenuItemLabel> KtButtonUtils::createLabelBtn(const std::string& text, float fontSize,
                                                                    const engine::Color4B& color, int outlineWidth,
                                                                    const engine::Color4B& outlineColor) {
    engine::RefPtr<engine::Label> label =
        KtLabelUtils::createLabelWithSizeColorAndOutline(text, fontSize, color, outlineWidth, outlineColor, "");
    // Here the label is the whole button, so failing to make it means no button. It gets neither a
    // fit box nor BUTTON_LABEL_TAG, as it does not go through addCaption.
    if (!label) return {};
    return engine::MenuItemLabel::create(label.get());
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createIconBtn(const std::string& normalFrame,
                                                                    const std::string& selectedFrame,
                                                                    const std::string& disabledFrame) {
    bool ok = true;
    engine::RefPtr<engine::Sprite> disabled = optionalSprite(disabledFrame, ok);
    if (!ok) return {};
    engine::RefPtr<engine::Sprite> normal = frameSprite(normalFrame);
    // The pressed frame is used at its own size and without an offset, so its artwork has to line
    // up with the normal frame from the lower-left corner.
    engine::RefPtr<engine::Sprite> selected = frameSprite(selectedFrame);
    return makeItem(normal.get(), selected.get(), disabled.get());
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createIconBtnWithLabel(
    const std::string& normalFrame, const std::string& selectedFrame, const std::string& text, float fontSize,
    const engine::Color4B& color, int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio) {
    return withCaption(createIconBtn(normalFrame, selectedFrame), text, fontSize, color, outlineWidth, outlineColor,
                       ratio);
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createScaleBtn(const std::string& frame,
                                                                     const std::string& disabledFrame) {
    bool ok = true;
    engine::RefPtr<engine::Sprite> disabled = optionalSprite(disabledFrame, ok);
    if (!ok) return {};
    engine::RefPtr<engine::Sprite> normal = frameSprite(frame);
    // A separate sprite of the same frame, so the scale and offset do not touch the normal
    // picture.
    engine::RefPtr<engine::Sprite> selected = shrunkSprite(frame);
    return makeItem(normal.get(), selected.get(), disabled.get());
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createScaleBtnWithLabel(
    const std::string& frame, const std::string& text, float fontSize, const engine::Color4B& color, int outlineWidth,
    const engine::Color4B& outlineColor, const engine::Vec2& ratio) {
    return withCaption(createScaleBtn(frame), text, fontSize, color, outlineWidth, outlineColor, ratio);
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createScaleBtnWithColor(const std::string& frame,
                                                                              const engine::Color3B& color,
                                                                              const engine::Color3B& disabledColor) {
    engine::RefPtr<engine::Sprite> normal = tinted(frameSprite(frame), color);
    engine::RefPtr<engine::Sprite> selected = tinted(shrunkSprite(frame), color);
    engine::RefPtr<engine::Sprite> disabled = tinted(frameSprite(frame), disabledColor);
    // makeItem lets a null disabled picture through, so a failed one has to be turned away here.
    if (!disabled) return {};
    return makeItem(normal.get(), selected.get(), disabled.get());
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::createScaleBtnWithColorAndLabel(
    const std::string& frame, const engine::Color3B& tint, const std::string& text, float fontSize,
    const engine::Color4B& color, int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio) {
    // `tint` colours the button's picture, `color` only the caption.
    return withCaption(createScaleBtnWithColor(frame, tint, kDisabledTint), text, fontSize, color, outlineWidth,
                       outlineColor, ratio);
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::create9SpriteBtn(const std::string& frame,
                                                                       const engine::Size& size,
                                                                       const engine::Color3B& normalColor,
                                                                       const engine::Color3B& selectedColor,
                                                                       const engine::Color3B& disabledColor) {
    engine::RefPtr<engine::Scale9Sprite> normal = ninePanel(frame, size, normalColor);
    // All three panels use the same frame, so stopping after the first keeps a missing one to a
    // single log line.
    if (!normal) return {};
    engine::RefPtr<engine::Scale9Sprite> selected = ninePanel(frame, size, selectedColor);
    engine::RefPtr<engine::Scale9Sprite> disabled = ninePanel(frame, size, disabledColor);
    if (!disabled) return {};
    // The pressed panel has the same size as the normal one, so only `selectedColor` shows the
    // press; passing the normal colour again would leave no visible change.
    return makeItem(normal.get(), selected.get(), disabled.get());
}

engine::RefPtr<engine::MenuItemSprite> KtButtonUtils::create9SpriteBtnWithLabel(
    const std::string& frame, const engine::Size& size, const engine::Color3B& normalColor,
    const engine::Color3B& selectedColor, const std::string& text, float fontSize, const engine::Color4B& color,
    int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio) {
    // The caption is a child of the item, not of a panel, so the panels' tints, the disabled grey
    // included, do not colour it.
    return withCaption(create9SpriteBtn(frame, size, normalColor, selectedColor, engine::Color3B::GRAY), text, fontSize,
                       color, outlineWidth, outlineColor, ratio);
}
