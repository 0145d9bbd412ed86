#pragma once
#include <cstdint>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace engine {

// Lays text out on the CPU (TextShaper: FriBidi for the order of mixed directions, HarfBuzz for
// shaping): lines broken at spaces and between two CJK characters to fit a width (never before
// closing punctuation such as ？，。） nor after opening punctuation such as （), each line's
// glyphs in visual order with their pen positions. No GL is involved, so labels are measured in
// headless runs. Characters the font lacks come from the fallback fonts.
class TextLayout {
public:
    struct Glyph {
        FT_Face face = nullptr;
        unsigned index = 0;
        float x = 0, y = 0;  // pen position from the line's left end and baseline, points
        uint32_t cluster = 0;  // byte offset of its character in the (cleaned) text
    };
    struct Line {
        std::vector<Glyph> glyphs;
        float width = 0;
        bool rightToLeft = false;
    };
    struct Result {
        std::vector<Line> lines;
        float lineHeight = 0, ascender = 0, descender = 0;
        float width = 0;  // widest line
        std::string text;  // the text laid out: invalid UTF-8 replaced by U+FFFD
    };

    // maxWidth <= 0: no wrapping (lines only at '\n').
    static Result layout(const std::string& utf8, FT_Face primary, float size, float maxWidth);
    static std::string sanitizeUtf8(const std::string& text);
    static bool isCjk(uint32_t codepoint);
};

}  // namespace engine
