#include "engine/render/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>

#include <algorithm>

#include "engine/base/Utf8.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextShaper.h"

namespace engine {

namespace {

struct Char {
    uint32_t cp = 0;
    size_t offset = 0, length = 0;  // bytes in the text
};

// Decodes UTF-8; malformed sequences become U+FFFD.
std::vector<Char> decode(const std::string& s) {
    std::vector<Char> out;
    for (size_t i = 0; i < s.size();) {
        Utf8::Char c = Utf8::decodeAt(s, i);
        out.push_back({c.codePoint, i, c.length});
        i += c.length;
    }
    return out;
}

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// The usual rule of Chinese and Japanese line breaking: no line starts with closing punctuation
// (or a small mark that belongs to the character before), and none ends with opening punctuation.
bool mayNotStartLine(uint32_t cp) {
    static const char32_t closing[] =
        U"\uFF1F\uFF01\uFF0C\u3002\u3001\uFF1A\uFF1B\uFF09\uFF3D\uFF5D\u300D\u300F"
        U"\u3011\u3009\u300B\u3015\u3017\u3019\u201D\u2019\u30FC\uFF0E\u2026\u00B7"
        U"\u30FB\uFF5E)]}?!,.:;%";
    for (const char32_t* c = closing; *c; ++c)
        if (*c == cp) return true;
    return false;
}

bool mayNotEndLine(uint32_t cp) {
    static const char32_t opening[] =
        U"\uFF08\uFF3B\uFF5B\u300C\u300E\u3010\u3008\u300A\u3014\u3016\u3018\u201C\u2018([{";
    for (const char32_t* c = opening; *c; ++c)
        if (*c == cp) return true;
    return false;
}

// A break between two characters that both belong to CJK text, unless punctuation forbids it.
bool isCjkBreak(uint32_t before, uint32_t after) {
    return TextLayout::isCjk(before) && TextLayout::isCjk(after) && !mayNotStartLine(after) && !mayNotEndLine(before);
}

// The paragraph's direction from its first strong character.
bool paragraphIsRtl(const std::vector<Char>& chars, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        FriBidiCharType t = fribidi_get_bidi_type(chars[i].cp);
        if (t == FRIBIDI_TYPE_LTR) return false;
        if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL) return true;
    }
    return false;
}

// Shapes chars [from, to) as one line.
TextLayout::Line shape(const std::vector<Char>& chars, size_t from, size_t to, FT_Face primary, float size, bool rtl) {
    TextLayout::Line line;
    line.rightToLeft = rtl;
    if (from >= to || !primary) return line;
    // Characters the primary face lacks go to a fallback face; spaces and marks stay with the
    // character before them.
    FontCache* fonts = FontCache::getInstance();
    std::vector<uint32_t> cps;
    std::vector<FT_Face> faces;
    cps.reserve(to - from);
    faces.reserve(to - from);
    for (size_t i = from; i < to; ++i) {
        uint32_t cp = chars[i].cp;
        bool follows = !faces.empty() && (isSpace(cp) || fribidi_get_bidi_type(cp) == FRIBIDI_TYPE_NSM);
        cps.push_back(cp);
        faces.push_back(follows ? faces.back() : fonts->faceForCodepoint(primary, size, cp));
    }
    TextShaper::Line shaped = TextShaper::shape(cps, faces, rtl);
    for (const TextShaper::Glyph& s : shaped.glyphs) {
        TextLayout::Glyph g;
        g.face = s.face;
        g.index = s.index;
        g.x = s.x;
        g.y = s.y;
        g.cluster = static_cast<uint32_t>(chars[from + std::min(s.character, to - from - 1)].offset);
        line.glyphs.push_back(g);
    }
    line.width = shaped.width;
    return line;
}

float measure(const std::vector<Char>& chars, size_t from, size_t to, FT_Face primary, float size, bool rtl) {
    while (to > from && isSpace(chars[to - 1].cp)) --to;
    return shape(chars, from, to, primary, size, rtl).width;
}

}  // namespace

bool TextLayout::isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FA1F);
}

std::string TextLayout::sanitizeUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const Char& c : decode(text)) Utf8::append(out, c.cp);
    return out;
}

TextLayout::Result TextLayout::layout(const std::string& utf8, FT_Face primary, float size, float maxWidth) {
    Result r;
    r.text = sanitizeUtf8(utf8);
    if (!primary) return r;
    r.lineHeight = primary->size->metrics.height / 64.0f;
    r.ascender = primary->size->metrics.ascender / 64.0f;
    r.descender = primary->size->metrics.descender / 64.0f;
    std::vector<Char> chars = decode(r.text);
    size_t paraStart = 0;
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i].cp != '\n') continue;
        size_t paraEnd = i;
        bool rtl = paragraphIsRtl(chars, paraStart, paraEnd);
        size_t lineStart = paraStart;
        if (maxWidth > 0) {
            // Greedy: take break opportunities while the line still fits.
            size_t lastBreak = lineStart;
            for (size_t k = paraStart + 1; k <= paraEnd; ++k) {
                bool opportunity = k == paraEnd || (isSpace(chars[k - 1].cp) && !isSpace(chars[k].cp)) ||
                                   isCjkBreak(chars[k - 1].cp, chars[k].cp);
                if (!opportunity) continue;
                if (measure(chars, lineStart, k, primary, size, rtl) <= maxWidth) {
                    lastBreak = k;
                    continue;
                }
                if (lastBreak == lineStart) {
                    // One word wider than the line: cut it between characters.
                    size_t cut = lineStart + 1;
                    while (cut < k && measure(chars, lineStart, cut + 1, primary, size, rtl) <= maxWidth) ++cut;
                    // Even a forced cut keeps closing punctuation with the character before it.
                    while (cut > lineStart + 1 && cut < paraEnd && mayNotStartLine(chars[cut].cp)) --cut;
                    lastBreak = cut;
                }
                size_t end = lastBreak;
                while (end > lineStart && isSpace(chars[end - 1].cp)) --end;
                r.lines.push_back(shape(chars, lineStart, end, primary, size, rtl));
                lineStart = lastBreak;
                k = lineStart;  // the loop's ++k looks at the next character
                lastBreak = lineStart;
            }
        }
        size_t end = paraEnd;
        while (maxWidth > 0 && end > lineStart && isSpace(chars[end - 1].cp)) --end;
        if (lineStart < paraEnd || paraStart == paraEnd)
            r.lines.push_back(shape(chars, lineStart, end, primary, size, rtl));
        paraStart = i + 1;
    }
    if (r.text.empty()) r.lines.clear();
    for (const Line& l : r.lines) r.width = std::max(r.width, l.width);
    return r;
}

}  // namespace engine
