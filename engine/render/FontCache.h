#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace engine {

// FreeType faces by file and size, the fallback fonts for characters a face lacks, and the glyph
// atlas: glyphs (plain or outlined) are drawn on the CPU into shared texture pages, so that labels
// in one font and size batch into one draw call.
class FontCache {
public:
    struct Glyph {
        Texture2D* page = nullptr;  // null for glyphs without pixels (spaces)
        Rect rect;  // in the page, pixels
        float left = 0, top = 0;  // bitmap offset from the pen position (y up)
        float width = 0, height = 0;
    };

    static FontCache* getInstance();
    static void destroyInstance();
    // Changes whenever a new cache starts (layouts made with an older one hold faces that are
    // gone) or a font has arrived (they may hold a stand-in for it): labels lay out again.
    static uint32_t generation();
    // A font file of the package has arrived after the start (a port that fetches some fonts
    // later): what was answered without it (that it is missing, the fallback faces chosen) is
    // asked again, and every label lays itself out again when next drawn. Faces made so far stay.
    void fontArrived(const std::string& fontFile);

    // A face for a font file (its bytes read by name through FileUtils, so from the app package)
    // at a size in points; null + log when the file is unreadable. Faces live as long as the cache.
    FT_Face face(const std::string& fontFile, float size);
    // The font that stands in for a missing or unreadable one: the first of the app package's fonts
    // that exists; "" when there is none.
    static std::string defaultFontFile();
    // The app package's font files, tried in order for characters the chosen face does not have.
    static const std::vector<std::string>& fallbackFontFiles();
    // Told the full path (the name where the package is not a folder) of every font file read,
    // once a file (the test suite keeps tests on the package's fonts with it). Outlives the
    // cache; an empty function stops the watching.
    using FileWatcher = std::function<void(const std::string& path)>;
    static void setFileWatcher(FileWatcher watcher);
    FT_Face faceForCodepoint(FT_Face primary, float size, uint32_t codepoint);
    // Whether a font file of that name is in the package, asked of the file system once a name.
    bool hasFontFile(const std::string& fontFile);

    const Glyph* glyph(FT_Face face, unsigned glyphIndex, int outline);
    size_t pageCount() const { return pages_.size(); }

private:
    FontCache();
    ~FontCache();
    bool place(int w, int h, int& page, int& x, int& y);

    const std::string* fontBytes(const std::string& fontFile);

    FT_Library library_ = nullptr;
    std::map<std::string, std::string> fontData_;  // FreeType reads the faces' bytes from here
    std::map<std::string, std::map<int, FT_Face>> faces_;  // file -> size in 1/64 points -> face
    std::map<std::string, bool> unreadable_;
    std::map<std::string, bool> present_;
    std::map<std::pair<FT_Face, uint32_t>, FT_Face> fallbackFor_;
    std::map<std::tuple<FT_Face, unsigned, int>, Glyph> glyphs_;
    std::vector<RefPtr<Texture2D>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace engine
