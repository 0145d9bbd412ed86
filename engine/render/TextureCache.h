#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Pictures by name, loaded once. Independent of the director; released with the other single
// instances when the engine stops.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    Texture2D* addImage(const std::string& name);  // loads on first use; null + log when unreadable
    Texture2D* addImage(Image* image, const std::string& key);
    // An atlas's picture. Its frames are drawn at about their own size, so on a screen that
    // shows a design point in half a pixel or less it is kept at half size (Texture2D::
    // setHalfSize): a small window or a low-density screen then holds a quarter of its pixels.
    Texture2D* addAtlasImage(const std::string& name);
    // The screen's pixels per design point; the director tells it whenever that changes.
    void setPixelsPerPoint(float scale);
    Texture2D* getTextureForKey(const std::string& name) const;
    // A picture's file has changed in place (a port that ships a part of a picture first puts the
    // whole one there): a texture of it takes the new pixels (Texture2D::reloadFile), whose new
    // content version has the next drawn frame draw it again (the port asks for that frame). A
    // picture not loaded yet is only checked to decode: its first use reads the file. False,
    // logged, when the file is no picture fit to replace the old one.
    bool reloadImage(const std::string& name);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

    // A 1 x 1 white texture: coloured quads share the textured program and batch with each other.
    Texture2D* getWhiteTexture();

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
    RefPtr<Texture2D> white_;
    std::set<std::string> atlases_;
    float pixelsPerPoint_ = 1;
    bool atlasesAtHalf() const { return pixelsPerPoint_ <= 0.5f; }
};

}  // namespace engine
