/*
 * Turns a string into positioned glyph quads in two stages. Setters that affect the shape of the
 * text end in relayout, which picks a wrap width and font size, gets a layout through layOutAt and
 * sets the content size from it; no quads are made there. draw compares a key of layout version,
 * colours, outline width, size and alignment with the one last used, calls buildRuns only on a
 * difference, and hands the stored runs to the renderer. Each layOutAt raises layoutVersion_,
 * which stands in that key for text, font, size and wrap.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/DumpWriter.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayoutCache.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

namespace {
// Beyond these a glyph no longer fits the atlas and rasterising it would only burn memory.
constexpr float kMaxFontSize = 512;
constexpr int kMaxOutline = 32;

// Written as !(size > 0) so that NaN falls to 12 as zero and negative sizes do; 600 comes back as
// 512.
float saneFontSize(float size) {
    if (!(size > 0)) return 12;
    if (size > kMaxFontSize) {
        log("Label: font size %.0f is too large; %.0f is used", size, kMaxFontSize);
        return kMaxFontSize;
    }
    return size;
}
}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    return makeRef<Label>([&](Label& l) { return l.initWith(text, fontFile, fontSize, dimensions, h, v); });
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                          const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // A family name is not a file: the default font then (the package has no system fonts).
    std::string file = FontCache::getInstance()->hasFontFile(fontName) ? fontName : std::string();
    return createWithTTF(text, file, fontSize, dimensions, h, v);
}

RefPtr<Label> Label::create() { return createWithSystemFont("", "", 12); }

bool Label::initWith(const std::string& text, const std::string& fontFile, float size, const Size& dimensions,
                     TextHAlignment h, TextVAlignment v) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text_ = text;
    fontSize_ = saneFontSize(size);
    dimensions_ = dimensions;
    hAlign_ = h;
    vAlign_ = v;
    // Last, because it ends in relayout, which reads the fields set above.
    setFontFile(fontFile);
    return true;
}

void Label::setFontFile(const std::string& fontFile) {
    FontCache* fonts = FontCache::getInstance();
    fontFile_ = fontFile;
    if (fontFile_.empty() || !fonts->face(fontFile_, fontSize_)) {
        if (!fontFile_.empty()) log("Label: font '%s' unusable; the default font stands in", fontFile_.c_str());
        fontFile_ = FontCache::defaultFontFile();
    }
    relayout();
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
    // A new colour only needs new quads, which the key in draw notices; a new width changes the
    // room round the text and so the layout.
    outlineColor_ = color;
    markDirty();
    int w = width > 0 ? std::min(width, kMaxOutline) : 0;
    if (w == outline_) return;
    outline_ = w;
    relayout();
}

void Label::setBalancedWrapping(bool on) {
    if (balanced_ == on) return;
    balanced_ = on;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = width > 0 ? width : 0;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width > 0 ? width : 0, height > 0 ? height : 0);
    relayout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

void Label::setFontSize(float size) {
    if (!(size > 0) || size == fontSize_) return;
    fontSize_ = saneFontSize(size);
    setFontFile(fontFile_);
}

void Label::setFitBox(const Size& box, float minFontSize) {
    fitBox_ = Size(box.width > 0 ? box.width : 0, box.height > 0 ? box.height : 0);
    minFitSize_ = minFontSize;
    relayout();
}

void Label::relayout() {
    fontGeneration_ = FontCache::generation();
    // dimensions_ include the outline on both sides: a width of 200 with an outline of 2 leaves
    // 196 for the lines, and a maximum line width of 150 lowers that to 150. With neither set wrap
    // is 0, and the fit box below does not make such a label wrap.
    float wrap = dimensions_.width > 0 ? dimensions_.width - 2.0f * outline_ : maxLineWidth_;
    if (dimensions_.width > 0 && maxLineWidth_ > 0) wrap = std::min(wrap, maxLineWidth_);
    const bool fitting = fitBox_.width > 0 && fitBox_.height > 0;
    if (fitting && wrap > 0) wrap = std::min(wrap, fitBox_.width - 2.0f * outline_);
    layOutAt(fontSize_, wrap);
    if (!fitting || fitsBox()) {
        balance(wrap);
        return;
    }
    // The largest whole-point size that fits, found by halving: a wrapped text breaks anew at
    // every size, so each size tried is laid out. Below the floor it stays at the floor.
    const float floor = std::max(1.0f, minFitSize_ > 0 ? std::min(minFitSize_, fontSize_) : 0.5f * fontSize_);
    // The asked size has just failed, so the search ends one point below it. For size 24 with no
    // minimum it covers 12 to 23: if 18 is the largest that fits, it tries 17, 20, 18 and 19.
    int low = static_cast<int>(std::ceil(floor)), high = static_cast<int>(std::ceil(fontSize_)) - 1;
    int best = -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        layOutAt(static_cast<float>(mid), wrap);
        if (fitsBox()) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    const float chosen = best > 0 ? static_cast<float>(best) : floor;
    // The last size tried need not be the best one, as with 19 above, so the layout may have to be
    // made again.
    if (laidOutSize_ != chosen) layOutAt(chosen, wrap);
    // Balancing narrows the lines without adding any, so a text that fits still does.
    balance(wrap);
}

// The narrowest wrap, to a point, that keeps the line count of the greedy one at `wrap`: lines as
// even as the words allow, in a box no wider.
void Label::balance(float wrap) {
    const size_t lines = layout_.lines.size();
    if (!balanced_ || wrap <= 0 || lines < 2) return;
    const float size = laidOutSize_;
    // high stays a width that keeps the line count; low starts at the widest line divided by that
    // count. With three lines and a widest of 300 the search runs from 100 to 300 and tries 200
    // first.
    float low = layout_.width / static_cast<float>(lines), high = layout_.width;
    while (high - low > 1.0f) {
        const float mid = 0.5f * (low + high);
        layOutAt(size, mid);
        (layout_.lines.size() == lines ? high : low) = mid;
    }
    // The last width tried may have broken into more lines, so the layout is made once more at
    // high.
    layOutAt(size, high);
}

void Label::layOutAt(float size, float wrap) {
    laidOutSize_ = size;
    ++layoutVersion_;
    FT_Face face = FontCache::getInstance()->face(fontFile_, size);
    layout_ = TextLayoutCache::getInstance()->layout(text_, face, size, wrap);
    textHeight_ = layout_.lines.empty() ? 0 : layout_.lineHeight * static_cast<float>(layout_.lines.size());
    // A fixed dimension wins over the measured text; otherwise text 100 wide with an outline of 2
    // gives 104, and a text without lines gives 0.
    float w = dimensions_.width > 0 ? dimensions_.width : (layout_.lines.empty() ? 0 : layout_.width + 2.0f * outline_);
    float h = dimensions_.height > 0 ? dimensions_.height : (layout_.lines.empty() ? 0 : textHeight_ + 2.0f * outline_);
    setContentSize({w, h});
    markDirty();  // new glyphs, even where the size stays
}

bool Label::fitsBox() const {
    const float w = layout_.width + 2.0f * outline_, h = textHeight_ + 2.0f * outline_;
    // The 0.01 absorbs float rounding, so a text exactly as wide as the box counts as fitting.
    return w <= fitBox_.width + 0.01f && h <= fitBox_.height + 0.01f;
}

// Shares out the space left beside the line by alignment. For a content width of 200, an outline
// of 2 and a line of 100, free is 96: left gives 2, centre 50, right 98.
float Label::lineLeft(size_t line) const {
    float inner = contentSize_.width - 2.0f * outline_;
    float free = inner - layout_.lines[line].width;
    switch (hAlign_) {
        case TextHAlignment::CENTER: return outline_ + free * 0.5f;
        case TextHAlignment::RIGHT: return outline_ + free;
        case TextHAlignment::LEFT: break;
    }
    return static_cast<float>(outline_);
}

// y points up, so lines go down from the top by subtraction. With content height 100, outline 2,
// text height 40 and centre alignment, top is 98 - 28 = 70; an ascender of 16 and a line height of
// 20 then put the baselines at 54 and 34.
float Label::baseline(size_t line) const {
    float inner = contentSize_.height - 2.0f * outline_;
    float top = contentSize_.height - outline_;
    if (vAlign_ == TextVAlignment::CENTER) top -= (inner - textHeight_) * 0.5f;
    if (vAlign_ == TextVAlignment::BOTTOM) top -= inner - textHeight_;
    return top - layout_.ascender - layout_.lineHeight * static_cast<float>(line);
}

std::vector<Label::PlacedGlyph> Label::getGlyphPlacement() const {
    std::vector<PlacedGlyph> out;
    for (size_t i = 0; i < layout_.lines.size(); ++i) {
        float left = lineLeft(i), base = baseline(i);
        for (const TextLayout::Glyph& g : layout_.lines[i].glyphs)
            out.push_back({left + g.x, base + g.y, g.cluster, g.index, static_cast<int>(i)});
    }
    return out;
}

Rect Label::getInkBounds() const {
    FontCache* fonts = FontCache::getInstance();
    float l = 0, b = 0, r = 0, t = 0;
    bool any = false;
    for (size_t i = 0; i < layout_.lines.size(); ++i) {
        float left = lineLeft(i), base = baseline(i);
        for (const TextLayout::Glyph& g : layout_.lines[i].glyphs) {
            const FontCache::Glyph* gl = fonts->glyph(g.face, g.index, outline_);
            if (!gl || gl->width <= 0 || gl->height <= 0) continue;
            // The bitmap's top is measured up from the baseline: with base 10, top 12 and height
            // 15 the lower edge is at 7, which is 3 below the baseline.
            float x = left + g.x + gl->left, y = base + g.y + gl->top - gl->height;
            // The first glyph sets the rectangle; starting from the zeros would pull the origin
            // into it.
            l = any ? std::min(l, x) : x;
            b = any ? std::min(b, y) : y;
            r = any ? std::max(r, x + gl->width) : x + gl->width;
            t = any ? std::max(t, y + gl->height) : y + gl->height;
            any = true;
        }
    }
    return any ? Rect(l, b, r - l, t - b) : Rect();
}

// What the glyph quads depend on besides the layout: drawn again only when one of them changes.
bool Label::RunsKey::operator==(const RunsKey& o) const {
    return layout == o.layout && fill == o.fill && outline == o.outline && outlineWidth == o.outlineWidth &&
           size == o.size && hAlign == o.hAlign && vAlign == o.vAlign;
}

void Label::buildRuns() {
    runs_.clear();
    FontCache* fonts = FontCache::getInstance();
    // Outlines first, under every fill; quads grouped by atlas page so that each page is one batch.
    for (int p = outline_ > 0 ? 0 : 1; p < 2; ++p) {
        int stroke = p == 0 ? outline_ : 0;
        const Color4B& c = p == 0 ? runsKey_.outline : runsKey_.fill;
        quads::VertexColor color = quads::premultiplied(c.rgb(), c.a);
        // The page search starts at this pass's first run, so fills never join an outline run on
        // the same page and end up under later outlines.
        const size_t passStart = runs_.size();
        for (size_t i = 0; i < layout_.lines.size(); ++i) {
            float left = lineLeft(i), base = baseline(i);
            for (const TextLayout::Glyph& g : layout_.lines[i].glyphs) {
                const FontCache::Glyph* gl = fonts->glyph(g.face, g.index, stroke);
                if (!gl || !gl->page) continue;
                Quad q;
                float x = left + g.x + gl->left;
                float y = base + g.y + gl->top - gl->height;
                quads::setRect(q, Rect(x, y, gl->width, gl->height));
                quads::setTexCoords(q, gl->page, Rect(0, 0, 0, 0), false, gl->rect);
                quads::setColor(q, color);
                size_t run = passStart;
                while (run < runs_.size() && runs_[run].page != gl->page) ++run;
                if (run == runs_.size()) runs_.push_back({gl->page, {}});
                runs_[run].quads.push_back(q);
            }
        }
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // A label kept across an engine restart lays itself out again with the new faces.
    if (fontGeneration_ != FontCache::generation()) relayout();
    if (!renderer || layout_.lines.empty()) return;
    RunsKey key;
    key.layout = layoutVersion_;
    // Channels multiply as fractions of 255: 200 under a displayed 128 gives 200 * 128 / 255 =
    // 100. The outline below takes the node's opacity but not its colour.
    key.fill = Color4B(static_cast<uint8_t>(textColor_.r * displayedColor_.r / 255),
                       static_cast<uint8_t>(textColor_.g * displayedColor_.g / 255),
                       static_cast<uint8_t>(textColor_.b * displayedColor_.b / 255),
                       static_cast<uint8_t>(displayedOpacity_ * textColor_.a / 255));
    key.outline = Color4B(outlineColor_.rgb(), static_cast<uint8_t>(displayedOpacity_ * outlineColor_.a / 255));
    key.outlineWidth = outline_;
    key.size = contentSize_;
    key.hAlign = hAlign_;
    key.vAlign = vAlign_;
    // runsBuilt_ covers the first draw, when runsKey_ holds only defaults.
    if (!runsBuilt_ || !(key == runsKey_)) {
        // Stored before buildRuns, which reads its two colours from runsKey_.
        runsKey_ = key;
        buildRuns();
        runsBuilt_ = true;
    }
    for (const GlyphRun& run : runs_)
        renderer->addQuads({run.page, nullptr, BlendFunc::ALPHA_PREMULTIPLIED}, run.quads.data(), run.quads.size(),
                           transform);
}

void Label::addDumpFields(DumpWriter& out) const { out.field("text", text_); }

}  // namespace engine
