#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// One counted hold on a sprite atlas (its frames in the sprite-frame cache, its picture in the
// texture cache) or on a plain picture. Made loaded with a count of 1; the last release unloads
// it. A texture with nothing to load, or whose files could not be read, keeps a count of 0.
class KtTexture : public engine::Ref {
public:
    static engine::RefPtr<KtTexture> create(const std::string& imageFile);
    static engine::RefPtr<KtTexture> create(const std::string& plistFile, const std::string& imageFile);
    ~KtTexture() override;

    void loadTexture();
    void cleanUpTexture();
    void textureRetain();
    void textureRelease();
    int getRefCount() const { return refCount; }

    const std::string& getImageFile() const { return imageFile; }

private:
    KtTexture(const std::string& plist, const std::string& image);

    std::string plistFile;
    std::string imageFile;
    int refCount = 0;
};
