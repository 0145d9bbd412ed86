/*
 * Turns a font file and size into a FreeType face, and a face with a glyph index into pixels on
 * shared alpha pages. face() gets its data from fontBytes(), faceForCodepoint() looks for a face
 * that has the character, and glyph() renders it where place() finds room. Answers are kept in
 * maps, many failures included, so repeated requests are cheap. Faces and glyph pointers belong to
 * the cache and must not be used after destroyInstance(); generation() tells their holders when to
 * ask again.
 */
#include "engine/render/FontCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
FontCache* g_fonts = nullptr;
// Kept outside the cache so that it goes on counting when one cache is destroyed and another made;
// a member would start over and could match an old layout's number.
uint32_t g_generation = 0;
constexpr int kPageSize = 1024;
// Pixels left free to the right of and below each glyph, so that neighbours on a page do not
// touch.
constexpr int kPadding = 1;

// A function-local static: the test suite sets it before main, while globals may still be unmade.
FontCache::FileWatcher& watcher() {
    static FontCache::FileWatcher w;
    return w;
}

// The app package's fonts, by asset name: Latin and Arabic, then Chinese, then the rounded Latin
// face. Only these are read: a phone has no system font paths, and a desktop's differ by machine.
const std::vector<std::string>& packageFonts() {
    static const std::vector<std::string> files = {
        "fonts/arial.ttf",
        "fonts/font_fzcyt.ttf",
        "fonts/font_dosis.ttf",
    };
    return files;
}

}  // namespace

FontCache* FontCache::getInstance() {
    if (!g_fonts) {
        ++g_generation;
        g_fonts = new FontCache();
        registerSingletonRelease(&FontCache::destroyInstance);
    }
    return g_fonts;
}

uint32_t FontCache::generation() {
    // Makes the cache first, because making it raises the number; a number read before that would
    // be out of date at once.
    getInstance();
    return g_generation;
}

void FontCache::destroyInstance() {
    delete g_fonts;
    g_fonts = nullptr;
}

FontCache::FontCache() {
    if (FT_Init_FreeType(&library_) != 0) {
        log("FontCache: FreeType does not start; labels stay empty");
        // A null library makes face() answer null for every request.
        library_ = nullptr;
    }
}

FontCache::~FontCache() {
    glyphs_.clear();
    pages_.clear();
    // Faces go before the library that made them. The bytes they read from, in fontData_, are a
    // member and so are freed only after this body has run.
    for (auto& file : faces_)
        for (auto& kv : file.second) FT_Done_Face(kv.second);
    if (library_) FT_Done_FreeType(library_);
}

std::string FontCache::defaultFontFile() {
    for (const std::string& f : packageFonts())
        if (getInstance()->hasFontFile(f)) return f;
    return "";
}

const std::vector<std::string>& FontCache::fallbackFontFiles() { return packageFonts(); }

void FontCache::fontArrived(const std::string& fontFile) {
    present_.erase(fontFile);
    unreadable_.erase(fontFile);
    // Cleared whole, since the new font may hold any character that was answered without it.
    fallbackFor_.clear();
    ++g_generation;
}

void FontCache::setFileWatcher(FileWatcher w) { watcher() = std::move(w); }

bool FontCache::hasFontFile(const std::string& fontFile) {
    auto known = present_.find(fontFile);
    if (known != present_.end()) return known->second;
    const bool there = FileUtils::getInstance()->isFileExist(fontFile);
    present_[fontFile] = there;
    return there;
}

FT_Face FontCache::face(const std::string& fontFile, float size) {
    // Written as !(size > 0) so that NaN is turned away too.
    if (!library_ || fontFile.empty() || !(size > 0)) return nullptr;
    // FreeType counts sizes in 1/64 points, and a whole number makes a steady key: 12.5 becomes
    // 800, and 12.501 rounds to 800 as well and shares the face.
    int size64 = static_cast<int>(std::lround(size * 64));
    // Asked for by every label laid out: found without copying the name.
    auto byFile = faces_.find(fontFile);
    if (byFile != faces_.end()) {
        auto bySize = byFile->second.find(size64);
        if (bySize != byFile->second.end()) return bySize->second;
    }
    // A file marked here is neither tried nor logged again until fontArrived() clears the mark.
    // Faces already made from it were returned above.
    if (unreadable_.count(fontFile)) return nullptr;
    const std::string* bytes = fontBytes(fontFile);
    FT_Face f = nullptr;
    if (!bytes ||
        FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes->data()),
                           static_cast<FT_Long>(bytes->size()), 0, &f) != 0 ||
        !f) {
        log("FontCache: cannot read font '%s'", fontFile.c_str());
        unreadable_[fontFile] = true;
        return nullptr;
    }
    // At 72 dots per inch a point is a pixel, so size 24 gives an em of 24 pixels. The width of 0
    // means the same as the height.
    if (FT_Set_Char_Size(f, 0, size64, 72, 72) != 0) {
        log("FontCache: font '%s' has no size %.1f", fontFile.c_str(), size);
        FT_Done_Face(f);
        unreadable_[fontFile] = true;
        return nullptr;
    }
    faces_[fontFile][size64] = f;
    return f;
}

// A font file's bytes, read once through the app package and kept while faces made from them live.
const std::string* FontCache::fontBytes(const std::string& fontFile) {
    auto known = fontData_.find(fontFile);
    if (known != fontData_.end()) return &known->second;
    FileUtils* files = FileUtils::getInstance();
    if (watcher() && files->isFileExist(fontFile)) {
        const std::string path = files->fullPathForFilename(fontFile);
        watcher()(path.empty() ? fontFile : path);
    }
    std::string bytes;
    if (!files->getContents(fontFile, bytes) || bytes.empty()) return nullptr;
    // FreeType does not copy a memory face's bytes, so they must stay where they are; entries of a
    // std::map do not move when others are added.
    return &fontData_.emplace(fontFile, std::move(bytes)).first->second;
}

FT_Face FontCache::faceForCodepoint(FT_Face primary, float size, uint32_t cp) {
    if (primary && FT_Get_Char_Index(primary, cp) != 0) return primary;
    auto key = std::make_pair(primary, cp);
    auto known = fallbackFor_.find(key);
    if (known != fallbackFor_.end()) return known->second;
    FT_Face chosen = primary;
    for (const std::string& file : fallbackFontFiles()) {
        if (!hasFontFile(file)) continue;
        FT_Face f = face(file, size);
        if (f && FT_Get_Char_Index(f, cp) != 0) {
            chosen = f;
            break;
        }
    }
    // When no font has the character, the primary face itself is remembered, so the search through
    // the package is not repeated.
    fallbackFor_[key] = chosen;
    return chosen;
}

// Packs glyphs left to right on shelves as high as their tallest glyph. On a new page a 30 x 40
// glyph goes to (0, 0) and a 20 x 50 one to (31, 0); the shelf is then 51 high, so the next shelf
// starts at y = 51.
bool FontCache::place(int w, int h, int& page, int& x, int& y) {
    // A glyph over 1023 pixels either way would not fit even on an empty page, so it is refused
    // before one is made.
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    if (pages_.empty() || shelfX_ + w + kPadding > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfH_;
        shelfH_ = 0;
    }
    // Only the last page is ever filled; room left on earlier ones is not looked at again.
    if (pages_.empty() || shelfY_ + h + kPadding > kPageSize) {
        RefPtr<Texture2D> fresh = Texture2D::createAlphaPage(kPageSize, kPageSize);
        if (!fresh) return false;
        pages_.push_back(fresh);
        shelfX_ = shelfY_ = shelfH_ = 0;
    }
    page = static_cast<int>(pages_.size()) - 1;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    if (h + kPadding > shelfH_) shelfH_ = h + kPadding;
    return true;
}

const FontCache::Glyph* FontCache::glyph(FT_Face f, unsigned index, int outline) {
    if (!f) return nullptr;
    auto key = std::make_tuple(f, index, outline);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    // The entry is made before the drawing, so a glyph that fails or has no pixels is remembered
    // with a null page and not tried again. Its address stays good as the map grows.
    Glyph& g = glyphs_[key];
    // Bitmaps embedded in the font are passed over, because the stroker below needs an outline.
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP) != 0) return &g;
    FT_Glyph ftg = nullptr;
    if (FT_Get_Glyph(f->glyph, &ftg) != 0) return &g;
    if (outline > 0 && ftg->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library_, &stroker) == 0) {
            // The radius is in 1/64 pixels: an outline of 2 becomes 128 and grows the glyph by 2
            // pixels on each side.
            FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            // Takes the outer border only, which fills as the whole grown shape and not as a ring;
            // the last argument frees the glyph it replaces.
            FT_Glyph_StrokeBorder(&ftg, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
    }
    // On success the bitmap replaces the outline in ftg, and on failure ftg is left as it was, so
    // the one FT_Done_Glyph below fits both cases.
    if (FT_Glyph_To_Bitmap(&ftg, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(ftg);
        const FT_Bitmap& bm = bg->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        int page = 0, x = 0, y = 0;
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && place(w, h, page, x, y)) {
            Texture2D* tex = pages_[static_cast<size_t>(page)].get();
            uint8_t* pixels = tex->alphaPixels();
            // Copied row by row because the bitmap's pitch and the page's 1024 bytes a row differ:
            // row 2 of a glyph at (31, 0) starts at byte 2 * 1024 + 31 = 2079.
            for (int row = 0; row < h; ++row)
                std::memcpy(pixels + static_cast<size_t>(y + row) * kPageSize + x, bm.buffer + row * bm.pitch,
                            static_cast<size_t>(w));
            tex->markRowsChanged(y, h);
            g.page = tex;
            g.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
            g.left = static_cast<float>(bg->left);
            g.top = static_cast<float>(bg->top);
            g.width = static_cast<float>(w);
            g.height = static_cast<float>(h);
        }
    }
    FT_Done_Glyph(ftg);
    return &g;
}

}  // namespace engine
