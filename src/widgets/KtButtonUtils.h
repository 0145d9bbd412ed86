#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"

// Tag of every caption the button factories add, so screens can find it to retext or recolour it.
inline constexpr int BUTTON_LABEL_TAG = 1046801;

// Menu buttons made of atlas frames, with one of three pressed looks: a flash overlay, a shrink, or a
// nine-slice panel in another tint. A caption (language font) is added only for a non-empty text, at the
// button's size times `ratio` ((0.5, 0.5) is the centre). A missing frame gives a log line and no button;
// a caption that cannot be made gives a log line and a button without it.
class KtButtonUtils {
public:
    // Pressed look of the shrink buttons: 0.9 of the size, moved in by 0.05 of it on each side.
    static constexpr float SHRINK_SCALE = 0.9f;
    static constexpr float SHRINK_OFFSET = 0.05f;

    // ---- flash overlay ----
    static engine::RefPtr<engine::MenuItemSprite> createFlashBtn(const std::string& normalFrame,
                                                                 const std::string& flashFrame,
                                                                 const std::string& disabledFrame = "");
    static engine::RefPtr<engine::MenuItemSprite> createFlashBtnWithLabel(
        const std::string& normalFrame, const std::string& flashFrame, const std::string& text, float fontSize,
        const engine::Color4B& color, int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio);
    // The icon is centred on the button, above both pictures.
    static engine::RefPtr<engine::MenuItemSprite> createIconFlashBtnWithLabel(
        const std::string& normalFrame, const std::string& flashFrame, const std::string& iconFrame,
        const std::string& text, float fontSize, const engine::Color4B& color, int outlineWidth,
        const engine::Color4B& outlineColor, const engine::Vec2& ratio);

    // ---- a label alone ----
    static engine::RefPtr<engine::MenuItemLabel> createLabelBtn(const std::string& text, float fontSize,
                                                                const engine::Color4B& color, int outlineWidth,
                                                                const engine::Color4B& outlineColor);

    // ---- two or three frames ----
    static engine::RefPtr<engine::MenuItemSprite> createIconBtn(const std::string& normalFrame,
                                                                const std::string& selectedFrame,
                                                                const std::string& disabledFrame = "");
    static engine::RefPtr<engine::MenuItemSprite> createIconBtnWithLabel(
        const std::string& normalFrame, const std::string& selectedFrame, const std::string& text, float fontSize,
        const engine::Color4B& color, int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio);

    // ---- shrink ----
    static engine::RefPtr<engine::MenuItemSprite> createScaleBtn(const std::string& frame,
                                                                 const std::string& disabledFrame = "");
    static engine::RefPtr<engine::MenuItemSprite> createScaleBtnWithLabel(
        const std::string& frame, const std::string& text, float fontSize, const engine::Color4B& color,
        int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio);
    static engine::RefPtr<engine::MenuItemSprite> createScaleBtnWithColor(const std::string& frame,
                                                                          const engine::Color3B& color,
                                                                          const engine::Color3B& disabledColor);
    // Disabled: the frame tinted (180, 180, 180).
    static engine::RefPtr<engine::MenuItemSprite> createScaleBtnWithColorAndLabel(
        const std::string& frame, const engine::Color3B& tint, const std::string& text, float fontSize,
        const engine::Color4B& color, int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio);

    // ---- nine-slice ----
    static engine::RefPtr<engine::MenuItemSprite> create9SpriteBtn(const std::string& frame, const engine::Size& size,
                                                                   const engine::Color3B& normalColor,
                                                                   const engine::Color3B& selectedColor,
                                                                   const engine::Color3B& disabledColor);
    // Disabled: the panel in the engine's grey (166, 166, 166).
    static engine::RefPtr<engine::MenuItemSprite> create9SpriteBtnWithLabel(
        const std::string& frame, const engine::Size& size, const engine::Color3B& normalColor,
        const engine::Color3B& selectedColor, const std::string& text, float fontSize, const engine::Color4B& color,
        int outlineWidth, const engine::Color4B& outlineColor, const engine::Vec2& ratio);

    // A nine-slice panel of the frame at that size (corners keep their size), tinted; not a button.
    static engine::RefPtr<engine::Scale9Sprite> createTinted9Sprite(const std::string& frame, const engine::Size& size,
                                                                    const engine::Color3B& color);

    // Adds a caption tagged BUTTON_LABEL_TAG at the button's size times `ratio`; nothing for an empty
    // text. A caption on the button shrinks to fit inside it (CAPTION_FILL of the room about its
    // place); one under the button is moved down, when it must, to clear the drawn picture.
    // Returns the caption, or null when none was added.
    static engine::Label* addCaption(engine::Node* button, const std::string& text, float fontSize,
                                     const engine::Color4B& color, int outlineWidth,
                                     const engine::Color4B& outlineColor, const engine::Vec2& ratio);
    static constexpr float CAPTION_FILL = 0.86f;
    static constexpr float CAPTION_GAP = 2.0f;  // points between a picture and the caption under it

private:
    static void keepBelowPicture(engine::Node* button, engine::Label* caption);
};
