/*
 * Makes text labels through one chain of calls. The shorter factories fill in the default size or
 * white and pass everything to createLabelWithFontSizeAndColor, which settles the font, builds the
 * label, colours it and sets its alignment. The outline variant calls the same method and adds its
 * outline to the finished label. A failure is logged where it happens and comes back as an empty
 * reference, which the other factories hand on unchanged, so callers have to test the result
 * before using it.
 */
#include "widgets/KtLabelUtils.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/FontCache.h"
#include "widgets/KtRtl.h"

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
    // The device language is asked for on each call that names no font, so labels that already
    // exist keep the font they were made with.
    const std::string font = fontFile.empty() ? getDefaultFontFile() : fontFile;
    engine::RefPtr<engine::Label> label;
    if (font.empty()) {
        label = engine::Label::createWithSystemFont(text, "", size);
    } else if (!engine::FontCache::getInstance()->hasFontFile(font)) {
        // Looking for the file before the engine is asked for a label lets the log tell a missing
        // font from a label that could not be made.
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
    if (KtRtl::isActive()) label->setHorizontalAlignment(engine::TextHAlignment::RIGHT);
    return label;
}

engine::RefPtr<engine::Label> KtLabelUtils::createLabelWithSizeColorAndOutline(const std::string& text, float size,
                                                                               const engine::Color4B& color,
                                                                               int outlineWidth,
                                                                               const engine::Color4B& outlineColor,
                                                                               const std::string& fontFile) {
    engine::RefPtr<engine::Label> label = createLabelWithFontSizeAndColor(text, size, color, fontFile);
    // The label may be empty here, its failure already logged. A width of 0 or less leaves the
    // plain coloured label.
    if (label && outlineWidth > 0) label->enableOutline(outlineColor, outlineWidth);
    return label;
}
