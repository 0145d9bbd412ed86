#include "kit/KtTexture.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

engine::RefPtr<KtTexture> KtTexture::create(const std::string& imageFile) { return create("", imageFile); }

engine::RefPtr<KtTexture> KtTexture::create(const std::string& plistFile, const std::string& imageFile) {
    KtTexture* raw = new (std::nothrow) KtTexture(plistFile, imageFile);
    if (!raw) return {};
    engine::RefPtr<KtTexture> texture = engine::RefPtr<KtTexture>::adopt(raw);
    texture->loadTexture();
    return texture;
}

KtTexture::KtTexture(const std::string& plist, const std::string& image) : plistFile(plist), imageFile(image) {}

KtTexture::~KtTexture() { cleanUpTexture(); }

void KtTexture::loadTexture() {
    refCount = 0;
    if (!plistFile.empty()) {
        // The cache logs why an atlas could not be read.
        if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistFile, imageFile)) return;
    } else if (!imageFile.empty()) {
        if (!engine::TextureCache::getInstance()->addImage(imageFile)) return;
    } else {
        engine::log("KtTexture: neither an atlas nor a picture to load");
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

void KtTexture::textureRetain() { ++refCount; }

void KtTexture::textureRelease() {
    int before = refCount;
    --refCount;
    if (before <= 1) cleanUpTexture();
}
