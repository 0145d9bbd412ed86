#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "widgets/KtButtonUtils.h"

// Tag of the icon that GameLogic::createNormalBtnWithIcon adds to its button.
inline constexpr int BUTTON_ICON_TAG = 33;

// The game's own look on top of the kit: level colours, the styled buttons and the celebration
// effects. Static operations only.
class GameLogic {
public:
    // ---- tile colours ----
    // The colour of a tile level; successive levels step round the hue circle by the golden ratio,
    // at saturation 0.698 and value 0.778. With the device's high-contrast setting on, a colour too
    // light for white digits is darkened (same hue and saturation) until they stand out by
    // BLOCK_DIGIT_CONTRAST. Alpha is always 255. A null `out` is left alone.
    static void getBlockColor(int level, engine::Color4B* out);
    // The colour of a level by the formula alone, whatever the device asks for.
    static engine::Color4B formulaBlockColor(int level);
    // The HSV colour (hue in degrees) as it is, or darkened as above when `highContrast` is set.
    static engine::Color4B blockColorFromHsv(double hue, double saturation, double value, bool highContrast);
    static constexpr double BLOCK_SATURATION = 0.698;
    static constexpr double BLOCK_VALUE = 0.778;
    // A little above 3:1, the usual least contrast for large text, for the shading of the tile face.
    static constexpr double BLOCK_DIGIT_CONTRAST = 3.1;
    // The least contrast the high-contrast setting gives text on its background.
    static constexpr double HIGH_CONTRAST_TEXT = 3.0;
    // `colour` darkened, hue and saturation kept, until it stands out from `against` by `ratio`
    // (the lightest such colour; black when none lighter is); unchanged when it already does.
    static engine::Color3B darkenedFor(const engine::Color3B& colour, const engine::Color3B& against, double ratio);
    // The digits of the menu's record tile on a block tinted `block`: black, or with high contrast
    // on and black too faint there, white.
    static engine::Color4B recordDigitColor(const engine::Color3B& block);
    // The caption of a normal (white, theme-captioned) button: the theme's main colour; disabled
    // with high contrast on, darkened until it reads on the disabled grey
    // (engine::Color3B::GRAY).
    static engine::Color4B normalCaptionColor(bool enabled);
    // Enables or disables a button of createNormalBtn / createNormalBtnWithIcon and gives its
    // caption the colour above.
    static void setNormalBtnEnabled(engine::MenuItemSprite* button, bool enabled);
    // The captions of every such button at or under `root` take the colour above (after a change
    // of the device's high-contrast setting).
    static void refreshNormalCaptions(engine::Node* root);

    // ---- buttons ----
    // A rounded button in white with the caption in the theme's main colour at its centre.
    static engine::RefPtr<engine::MenuItemSprite> createNormalBtn(const std::string& text, const engine::Size& size,
                                                                  float fontSize);
    // The same with an icon on the left (centred when the text is empty), tagged BUTTON_ICON_TAG; the icon
    // is scaled down to 0.8 of the button's height only when it is taller than that.
    static engine::RefPtr<engine::MenuItemSprite> createNormalBtnWithIcon(const std::string& iconFrame,
                                                                          const std::string& text,
                                                                          const engine::Size& size, float fontSize,
                                                                          bool tintIcon);
    // A white shrinking button with the localised text of `textKey` just below it (none for an empty key).
    static engine::RefPtr<engine::MenuItemSprite> createIconBtn(const std::string& frame, const std::string& textKey);
    // Index 0 shows the on frame and text, index 1 the off frame and text.
    static engine::RefPtr<engine::MenuItemToggle> createSoundBtn(const std::string& onText, const std::string& offText,
                                                                 const std::string& onFrame,
                                                                 const std::string& offFrame);
    // A tinted nine-slice panel of that size (not a button).
    static engine::RefPtr<engine::Scale9Sprite> createScale9Spite(const std::string& frame, const engine::Size& size,
                                                                  const engine::Color3B& color);
    // Nine-slice button whose pressed look is a 0.9-size panel, so its corners keep their size.
    static engine::RefPtr<engine::MenuItemSprite> createScale9BtnWithLabel(
        const std::string& frame, const engine::Size& size, const engine::Color3B& normalColor,
        const engine::Color3B& disabledColor, const std::string& text, int fontSize, const engine::Color4B& textColor);

    // ---- celebrations (fire and forget; nothing without a running scene) ----
    // Fireworks from both sides of the window.
    static void showFullSceneFireworks();
    // Confetti of six colours from both sides.
    static void showFullSceneColorRibbon();
    // Six coins jump one after another from `from` to `to` (window coordinates).
    static void showFlyCoins(float scale, const engine::Vec2& from, const engine::Vec2& to);
};
