#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"

// Text labels in the game's fonts. An empty font file name means the font of the device language;
// a named font file that is missing gives a log line and no label, so callers go on without it.
class KtLabelUtils {
public:
    static constexpr float DEFAULT_FONT_SIZE = 32.0f;

    // Chinese "fonts/font_fzcyt.ttf", Spanish and Arabic "fonts/arial.ttf", English and every
    // language without a table of its own (which reads the English one) "fonts/font_dosis.ttf".
    static std::string getDefaultFontFile();

    static engine::RefPtr<engine::Label> createLabel(const std::string& text, const std::string& fontFile = "");
    static engine::RefPtr<engine::Label> createLabelWithFontSize(const std::string& text, float size,
                                                                 const std::string& fontFile = "");
    static engine::RefPtr<engine::Label> createLabelWithFontSizeAndColor(const std::string& text, float size,
                                                                         const engine::Color4B& color,
                                                                         const std::string& fontFile = "");
    // The outline is drawn only for a width > 0.
    static engine::RefPtr<engine::Label> createLabelWithSizeColorAndOutline(const std::string& text, float size,
                                                                            const engine::Color4B& color,
                                                                            int outlineWidth,
                                                                            const engine::Color4B& outlineColor,
                                                                            const std::string& fontFile = "");
    // Moves a node already added (a label placed over the board) as little as needed for its box to
    // stay inside the window, where it stands and after a move by `travel` (in its parent's
    // coordinates) it is about to make. A box wider or taller than the window is centred on it.
    static void keepInsideWindow(engine::Node* node, const engine::Vec2& travel = engine::Vec2::ZERO);
};
