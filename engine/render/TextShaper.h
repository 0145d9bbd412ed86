#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace engine {

// One line of text in visual order: FriBidi resolves the embedding levels of the line (so numbers
// inside Arabic keep their order) and the runs are reordered by the bidi rules; HarfBuzz shapes
// each run (joining, marks, mirrored brackets) in the face given for its characters.
class TextShaper {
public:
    struct Glyph {
        FT_Face face = nullptr;
        unsigned index = 0;
        float x = 0, y = 0;  // pen position from the line's left end and baseline, points
        size_t character = 0;  // index of its first character in the line
    };
    struct Line {
        std::vector<Glyph> glyphs;  // left to right
        float width = 0;
    };

    // faces[i] shapes codepoints[i]; both have the same length.
    static Line shape(const std::vector<uint32_t>& codepoints, const std::vector<FT_Face>& faces, bool rightToLeft);
};

}  // namespace engine
