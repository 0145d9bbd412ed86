/*
 * Loads an atlas or a plain picture into the engine caches and unloads it when its users are gone.
 * create() loads at once, and textureRetain() and textureRelease() then move a user count that is
 * separate from the object's own lifetime. The stored file names mark what is still to be
 * unloaded; clearing them makes a repeated clean-up harmless.
 */
#include "kit/KtTexture.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

engine::RefPtr<KtTexture> KtTexture::create(const std::string& imageFile) { return create("", imageFile); }

engine::RefPtr<KtTexture> KtTexture::create(const std::string& plistFile, const std::string& imageFile) {
    KtTexture* raw = new (std::nothrow) KtTexture(plistFile, imageFile);
    // Only a failed allocation gives an empty pointer; a failed load still returns an object, with
    // a count of 0.
    if (!raw) return {};
    engine::RefPtr<KtTexture> texture = engine::RefPtr<KtTexture>::adopt(raw);
    texture->loadTexture();
    return texture;
}

KtTexture::KtTexture(const std::string& plist, const std::string& image) : plistFile(plist), imageFile(image) {}

// Unloads whatever is still named, even if users remain counted.
KtTexture::~KtTexture() { cleanUpTexture(); }

void KtTexture::loadTexture() {
    refCount = 0;
    bool loaded = false;
    if (!plistFile.empty()) {
        // The cache logs why an atlas could not be read.
        loaded = engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistFile, imageFile);
    } else if (!imageFile.empty()) {
        loaded = engine::TextureCache::getInstance()->addImage(imageFile) != nullptr;
    } else {
        engine::log("KtTexture: neither an atlas nor a picture to load");
    }
    if (!loaded) {
        // Nothing was loaded for these names, so nothing may be unloaded by them: the same
        // picture may be loaded for someone else.
        plistFile.clear();
        imageFile.clear();
        return;
    }
    refCount = 1;
}

void KtTexture::cleanUpTexture() {
    if (!plistFile.empty()) {
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistFile);
        plistFile.clear();
    }
    if (!imageFile.empty()) {
        engine::TextureCache::getInstance()->removeTextureForKey(imageFile);
        imageFile.clear();
    }
}

// Only counts; it does not load anything again after a clean-up.
void KtTexture::textureRetain() { ++refCount; }

void KtTexture::textureRelease() {
    int before = refCount;
    --refCount;
    // Going from 2 to 1 keeps the files, and 1 to 0 unloads them. A further release makes the
    // count negative but finds no names left to unload.
    if (before <= 1) cleanUpTexture();
}
