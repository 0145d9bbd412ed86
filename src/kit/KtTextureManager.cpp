/*
 * Shares loaded atlases and pictures between users through one map from file name to KtTexture.
 * Adding either raises the count of an existing entry or loads a new one, and removal lowers the
 * count and erases the entry at zero. Each successful add therefore needs one matching removal
 * under the same key.
 */
#include "kit/KtTextureManager.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

KtTextureManager* g_textureManager = nullptr;

}  // namespace

KtTextureManager* KtTextureManager::getInstance() {
    if (!g_textureManager) {
        // Made first, the caches are released after the manager, so its last unloads reach them.
        engine::SpriteFrameCache::getInstance();
        engine::TextureCache::getInstance();
        g_textureManager = new (std::nothrow) KtTextureManager();
        if (!g_textureManager) return nullptr;
        engine::registerSingletonRelease(&KtTextureManager::releaseInstance);
    }
    return g_textureManager;
}

void KtTextureManager::releaseInstance() {
    KtTextureManager* old = g_textureManager;
    g_textureManager = nullptr;
    if (old) old->release();
}

void KtTextureManager::addTextureByPlistFile(const std::string& atlasFile, const std::string& imageFile) {
    addTexture(atlasFile, atlasFile, imageFile);
}

// The empty plist name makes KtTexture load a plain picture instead of an atlas.
void KtTextureManager::addTextureByImgFile(const std::string& imageFile) { addTexture(imageFile, "", imageFile); }

void KtTextureManager::removeTextureByPlistFile(const std::string& atlasFile) { removeTextureByKey(atlasFile); }

void KtTextureManager::removeTextureByImgFile(const std::string& imageFile) { removeTextureByKey(imageFile); }

void KtTextureManager::removeTextureByKey(const std::string& key) {
    auto it = textures.find(key);
    // An add that failed to load left no entry, so its matching removal ends here.
    if (it == textures.end()) return;
    KtTexture* texture = it->second.get();
    texture->textureRelease();
    // After two adds, the first removal leaves a count of 1 and the entry stays; the second
    // reaches 0, where the texture has already unloaded its files and only the entry is left to
    // drop.
    if (texture->getRefCount() <= 0) textures.erase(it);
}

// The pointer is borrowed and adds no user; it must not be kept past the removal that erases the
// entry.
KtTexture* KtTextureManager::getTexture(const std::string& key) const {
    auto it = textures.find(key);
    return it == textures.end() ? nullptr : it->second.get();
}

void KtTextureManager::addTexture(const std::string& key, const std::string& plistFile, const std::string& imageFile) {
    auto it = textures.find(key);
    if (it != textures.end()) {
        // Only the key decides here: the file names of a repeated add are not compared with those
        // first loaded.
        it->second->textureRetain();
        return;
    }
    engine::RefPtr<KtTexture> texture = KtTexture::create(plistFile, imageFile);
    if (!texture) return;
    // Nothing was loaded, so there is nothing a later removal could unload.
    if (texture->getRefCount() <= 0) {
        engine::log("KtTextureManager: '%s' could not be loaded; not kept", key.c_str());
        return;
    }
    textures[key] = texture;
}
