/*
 * Builds text labels and moves placed nodes back inside the window. The plainer creation functions
 * pass their defaults on to createLabelWithFontSizeAndColor, which picks the font, makes the label
 * and colours it; the outline variant decorates what that returns. A null result travels back to
 * the caller unchanged. No state is kept between calls, and keepInsideWindow works on its own, on
 * a node that already has a parent.
 */
#include "widgets/KtLabelUtils.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Device.h"
#include "engine/render/FontCache.h"
#include "widgets/RightToLeft.h"

std::string KtLabelUtils::getDefaultFontFile() {
    const std::string language = engine::Device::getLanguageCode();
    if (language == "zh") return "fonts/font_fzcyt.ttf";
    if (language == "sp" || language == "ar") return "fonts/arial.ttf";
    // Any other language reads the English table, so it gets the English font.
    return "fonts/font_dosis.ttf";
}

engine::RefPtr<engine::Label> KtLabelUtils::createLabel(const std::string& text, const std::string& fontFile) {
    return createLabelWithFontSizeAndColor(text, DEFAULT_FONT_SIZE, engine::Color4B::WHITE, fontFile);
}

engine::RefPtr<engine::Label> KtLabelUtils::createLabelWithFontSize(const std::string& text, float size,
                                                                    const std::string& fontFile) {
    return createLabelWithFontSizeAndColor(text, size, engine::Color4B::WHITE, fontFile);
}

engine::RefPtr<engine::Label> KtLabelUtils::createLabelWithFontSizeAndColor(const std::string& text, float size,
                                                                            const engine::Color4B& color,
                                                                            const std::string& fontFile) {
    const std::string font = fontFile.empty() ? getDefaultFontFile() : fontFile;
    engine::RefPtr<engine::Label> label;
    if (font.empty()) {
        label = engine::Label::createWithSystemFont(text, "", size);
    } else if (!engine::FontCache::getInstance()->hasFontFile(font)) {
        engine::log("KtLabelUtils: font file '%s' is missing; no label for \"%s\"", font.c_str(), text.c_str());
        return {};
    } else {
        label = engine::Label::createWithTTF(text, font, size, engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                             engine::TextVAlignment::TOP);
    }
    if (!label) {
        engine::log("KtLabelUtils: cannot make a label of \"%s\"", text.c_str());
        return {};
    }
    label->setTextColor(color);
    // Lines of right-to-left text end flush right.
    if (RightToLeft::isActive()) label->setHorizontalAlignment(engine::TextHAlignment::RIGHT);
    return label;
}

engine::RefPtr<engine::Label> KtLabelUtils::createLabelWithSizeColorAndOutline(const std::string& text, float size,
                                                                               const engine::Color4B& color,
                                                                               int outlineWidth,
                                                                               const engine::Color4B& outlineColor,
                                                                               const std::string& fontFile) {
    engine::RefPtr<engine::Label> label = createLabelWithFontSizeAndColor(text, size, color, fontFile);
    // The label is null when its font file is missing, so it is tested before the outline is
    // added.
    if (label && outlineWidth > 0) label->enableOutline(outlineColor, outlineWidth);
    return label;
}

namespace {
// How far a span [low, high] must move to lie within [0, limit]; centred when it is longer.
float shiftInto(float low, float high, float limit) {
    // Equal overhang on both sides: a span of 0 to 120 in a limit of 100 gives 0.5 * (100 - 0 -
    // 120) = -10, so it ends at -10 to 110.
    if (high - low > limit) return 0.5f * (limit - low - high);
    // The span fits from here on, so it can stick out at one end only: -15 to 40 moves by 15, and
    // 70 to 130 in a limit of 100 moves by -30.
    if (low < 0) return -low;
    if (high > limit) return limit - high;
    return 0;
}
}  // namespace

void KtLabelUtils::keepInsideWindow(engine::Node* node, const engine::Vec2& travel) {
    engine::Node* parent = node ? node->getParent() : nullptr;
    if (!parent || !engine::Director::hasInstance()) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 start = parent->convertToWorldSpace(node->getPosition());
    // Subtracting two converted points cancels the parent's offset and keeps its scale and
    // rotation: under a parent scaled by 2, a travel of (10, 0) becomes (20, 0) in world
    // coordinates.
    const engine::Vec2 moved = parent->convertToWorldSpace(node->getPosition() + travel) - start;
    float left = start.x, right = start.x, bottom = start.y, top = start.y;
    // All four corners are needed, because under rotation or a negative scale any of them can be
    // the outermost.
    for (const engine::Vec2& corner : {engine::Vec2(0, 0), engine::Vec2(size.width, 0), engine::Vec2(0, size.height),
                                       engine::Vec2(size.width, size.height)}) {
        const engine::Vec2 p = node->convertToWorldSpace(corner);
        // Each corner counts at rest and after the travel, so one shift serves both: a right edge
        // at 90 that travels 20 in a window 100 wide reaches 110 and gives a shift of -10.
        for (const engine::Vec2& q : {p, p + moved}) {
            left = std::min(left, q.x);
            right = std::max(right, q.x);
            bottom = std::min(bottom, q.y);
            top = std::max(top, q.y);
        }
    }
    const engine::Vec2 shift(shiftInto(left, right, win.width), shiftInto(bottom, top, win.height));
    // A box that already fits keeps its exact position, without rounding from a trip through world
    // coordinates.
    if (shift.x == 0 && shift.y == 0) return;
    // The shift is in world coordinates but setPosition takes the parent's, hence the conversion
    // back.
    node->setPosition(parent->convertToNodeSpace(start + shift));
}
