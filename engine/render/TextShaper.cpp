#include "engine/render/TextShaper.h"

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

namespace engine {

namespace {

struct Run {
    size_t start = 0, length = 0;
    FriBidiLevel level = 0;
    FT_Face face = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
};

std::vector<FriBidiLevel> embeddingLevels(const std::vector<uint32_t>& cps, bool rightToLeft) {
    const auto n = static_cast<FriBidiStrIndex>(cps.size());
    std::vector<FriBidiCharType> types(cps.size());
    std::vector<FriBidiBracketType> brackets(cps.size());
    std::vector<FriBidiLevel> levels(cps.size(), rightToLeft ? 1 : 0);
    const auto* text = reinterpret_cast<const FriBidiChar*>(cps.data());
    fribidi_get_bidi_types(text, n, types.data());
    fribidi_get_bracket_types(text, n, types.data(), brackets.data());
    FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), rightToLeft ? 1 : 0);
    return levels;
}

// Each character's script; neutral ones (spaces, digits, punctuation, marks) take the script of
// the text before them, or after them at the start.
std::vector<hb_script_t> scripts(const std::vector<uint32_t>& cps) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> out(cps.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    size_t firstReal = cps.size();
    for (size_t i = 0; i < cps.size(); ++i) {
        hb_script_t s = hb_unicode_script(unicode, cps[i]);
        bool neutral = s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
        if (!neutral) {
            last = s;
            firstReal = std::min(firstReal, i);
        }
        out[i] = last;
    }
    for (size_t i = 0; i < firstReal && firstReal < cps.size(); ++i) out[i] = out[firstReal];
    return out;
}

// Maximal runs of one level, one face and one script, in logical order.
std::vector<Run> itemize(const std::vector<FriBidiLevel>& levels, const std::vector<FT_Face>& faces,
                         const std::vector<hb_script_t>& script) {
    std::vector<Run> runs;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (runs.empty() || runs.back().level != levels[i] || runs.back().face != faces[i] ||
            runs.back().script != script[i]) {
            runs.push_back({i, 0, levels[i], faces[i], script[i]});
        }
        ++runs.back().length;
    }
    return runs;
}

// The bidi rule L2: from the highest level down to the lowest odd one, every sequence of runs at
// that level or above is reversed.
void reorder(std::vector<Run>& runs) {
    int highest = 0, lowestOdd = 255;
    for (const Run& r : runs) {
        highest = std::max(highest, static_cast<int>(r.level));
        if (r.level % 2) lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level) ++j;
            std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
            i = j;
        }
    }
}

// The face's HarfBuzz font, made the first time the face shapes and kept with it: HarfBuzz keeps
// its shaping plans on the font's face, so a label laid out again (a score counting up) finds its
// plan made. FreeType ends the font with the face (the face's own finalizer slot, unused else).
hb_font_t* shapingFont(FT_Face face) {
    if (face->generic.data) return static_cast<hb_font_t*>(face->generic.data);
    hb_font_t* font = hb_ft_font_create(face, nullptr);
    face->generic.data = font;
    face->generic.finalizer = [](void* object) {
        auto* ended = static_cast<FT_Face>(object);
        hb_font_destroy(static_cast<hb_font_t*>(ended->generic.data));
        ended->generic.data = nullptr;
    };
    return font;
}

// Shapes one run with the whole line as context; HarfBuzz gives the glyphs in visual order.
void shapeRun(const std::vector<uint32_t>& cps, const Run& run, TextShaper::Line& line) {
    if (!run.face) return;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, cps.data(), static_cast<int>(cps.size()), static_cast<unsigned>(run.start),
                        static_cast<int>(run.length));
    hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(shapingFont(run.face), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        TextShaper::Glyph g;
        g.face = run.face;
        g.index = info[i].codepoint;
        g.x = line.width + static_cast<float>(pos[i].x_offset) / 64.0f;
        g.y = static_cast<float>(pos[i].y_offset) / 64.0f;
        g.character = info[i].cluster;
        line.width += static_cast<float>(pos[i].x_advance) / 64.0f;
        line.glyphs.push_back(g);
    }
    hb_buffer_destroy(buffer);
}

}  // namespace

TextShaper::Line TextShaper::shape(const std::vector<uint32_t>& codepoints, const std::vector<FT_Face>& faces,
                                   bool rightToLeft) {
    Line line;
    if (codepoints.empty() || faces.size() != codepoints.size()) return line;
    std::vector<Run> runs = itemize(embeddingLevels(codepoints, rightToLeft), faces, scripts(codepoints));
    reorder(runs);
    for (const Run& run : runs) shapeRun(codepoints, run, line);
    return line;
}

}  // namespace engine
