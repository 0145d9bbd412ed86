/*
 * Maps names to textures so that a picture is created once and shared. The map holds a reference
 * to each; callers get plain pointers, which removing the entry can leave dangling unless they
 * hold a reference too. atlases_ remembers the names that follow the screen's scale, so
 * setPixelsPerPoint() can switch them between whole and half size.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"

namespace engine {

namespace {
TextureCache* g_cache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_cache) {
        g_cache = new TextureCache();
        registerSingletonRelease(&TextureCache::destroyInstance);
    }
    return g_cache;
}

void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    RefPtr<Texture2D> t = Texture2D::createFromFile(name);
    if (!t) {
        log("TextureCache: no picture '%s'", name.c_str());
        return nullptr;
    }
    textures_[name] = t;
    return t.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) return nullptr;
    auto it = textures_.find(key);
    // A key already present wins: the image passed in is then ignored.
    if (it != textures_.end()) return it->second.get();
    RefPtr<Texture2D> t = Texture2D::createWithImage(image);
    if (!t) return nullptr;
    textures_[key] = t;
    return t.get();
}

Texture2D* TextureCache::addAtlasImage(const std::string& name) {
    Texture2D* t = addImage(name);
    if (!t) return nullptr;
    atlases_.insert(name);
    t->setHalfSize(atlasesAtHalf());
    return t;
}

void TextureCache::setPixelsPerPoint(float scale) {
    // Written this way round so that NaN is refused along with zero and negatives.
    if (!(scale > 0)) return;
    pixelsPerPoint_ = scale;
    for (const std::string& name : atlases_) {
        auto it = textures_.find(name);
        // A scale of 0.5 halves the atlases, 0.75 keeps them whole. Those already at the wanted
        // size return at once.
        if (it != textures_.end()) it->second->setHalfSize(atlasesAtHalf());
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

bool TextureCache::reloadImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second->reloadFile();
    RefPtr<Texture2D> check = Texture2D::createFromFile(name);
    if (!check) {
        log("TextureCache: no picture '%s'", name.c_str());
        return false;
    }
    // The texture made for the check is not put in the map and goes on return.
    return check->reloadFile();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
    atlases_.erase(name);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    atlases_.clear();
}

Texture2D* TextureCache::getWhiteTexture() {
    if (!white_) {
        RefPtr<Image> img = Image::create(2, 2);
        for (auto& b : img->pixels()) b = 255;
        // Kept apart from textures_, so removeAllTextures() leaves it alone.
        white_ = Texture2D::createWithImage(img.get());
    }
    return white_.get();
}

}  // namespace engine
