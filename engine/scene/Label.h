#pragma once
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text on FreeType, FriBidi and HarfBuzz: a TrueType file (or the default font, the first of the app package's
// fonts, when the name is empty or not a readable file) at a size in points, text colour, an outline drawn with FreeType's stroker,
// wrapping at a maximum line width, alignment. The content size is the measured text (plus the
// outline on each side), known without GL; the glyphs go to the shared glyph atlas only when the
// label draws. Anchor (0.5, 0.5).
class Label : public Node {
public:
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                              const Size& dimensions = Size::ZERO,
                                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                                              TextVAlignment vAlignment = TextVAlignment::TOP);
    static RefPtr<Label> create();  // empty, default font, size 12

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& color) {
        textColor_ = color;
        markDirty();
    }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int width);  // width <= 0 turns it off
    void disableOutline() { enableOutline(outlineColor_, 0); }
    int getOutlineSize() const { return outline_; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // A text that wraps onto two or more lines is broken as evenly as its line count allows (the
    // narrowest wrap that keeps that count), so no short word stands alone on the last line.
    void setBalancedWrapping(bool on);
    bool isBalancedWrapping() const { return balanced_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }  // the size asked for
    // Keeps the text inside `box`: a label that wraps (a maximum line width or dimensions) wraps
    // no wider than the box; text still wider or taller than the box is laid out at a smaller font
    // size, in whole points, down to `minFontSize` (<= 0: half the font size). A zero box stops
    // fitting. The content size stays that of the text as laid out.
    void setFitBox(const Size& box, float minFontSize = 0);
    const Size& getFitBox() const { return fitBox_; }
    float getLaidOutFontSize() const { return laidOutSize_; }  // the size the text is drawn at
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }  // the file in use
    int getStringNumLines() const { return static_cast<int>(layout_.lines.size()); }

    // Where each glyph lands, in the label's own coordinates (pen position on the baseline), in
    // visual order line by line; cluster is the byte offset of its character in getString().
    struct PlacedGlyph {
        float x = 0, y = 0;
        uint32_t cluster = 0;
        unsigned glyphIndex = 0;
        int line = 0;
    };
    std::vector<PlacedGlyph> getGlyphPlacement() const;
    // The rectangle the drawn glyphs (outline included) cover, in the label's own coordinates;
    // empty without text. Tighter than the content size, which holds whole line heights.
    Rect getInkBounds() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void addDumpFields(DumpWriter& out) const override;

private:
    bool initWith(const std::string& text, const std::string& fontFile, float size, const Size& dimensions,
                  TextHAlignment h, TextVAlignment v);
    void relayout();
    void layOutAt(float size, float wrap);
    void balance(float wrap);
    bool fitsBox() const;
    void buildRuns();
    float lineLeft(size_t line) const;
    float baseline(size_t line) const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    float laidOutSize_ = 12;
    Size fitBox_;
    float minFitSize_ = 0;
    Size dimensions_;
    float maxLineWidth_ = 0;
    bool balanced_ = false;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outline_ = 0;
    TextLayout::Result layout_;
    float textHeight_ = 0;
    uint32_t fontGeneration_ = 0;

    // The glyph quads of the last draw, by atlas page, outlines first, and what they were made
    // from: most labels draw the same quads frame after frame.
    struct GlyphRun {
        Texture2D* page = nullptr;
        std::vector<Quad> quads;
    };
    struct RunsKey {
        uint64_t layout = 0;
        Color4B fill, outline;
        int outlineWidth = 0;
        Size size;
        TextHAlignment hAlign = TextHAlignment::LEFT;
        TextVAlignment vAlign = TextVAlignment::TOP;
        bool operator==(const RunsKey& o) const;
    };
    uint64_t layoutVersion_ = 0;
    std::vector<GlyphRun> runs_;
    RunsKey runsKey_;
    bool runsBuilt_ = false;
};

}  // namespace engine
