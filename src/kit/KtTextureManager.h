#pragma once
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "kit/KtTexture.h"

// Counts the users of each atlas and picture: the first add loads it, every further add counts
// one more holder, and the removal of the last holder unloads it and forgets the entry. Atlases
// are known by their plist name, plain pictures by their picture name.
class KtTextureManager : public engine::Ref {
public:
    static KtTextureManager* getInstance();
    static void releaseInstance();

    void addTextureByPlistFile(const std::string& atlasFile, const std::string& imageFile);
    void addTextureByImgFile(const std::string& imageFile);
    void removeTextureByPlistFile(const std::string& atlasFile);
    void removeTextureByImgFile(const std::string& imageFile);
    void removeTextureByKey(const std::string& key);

    KtTexture* getTexture(const std::string& key) const;  // null for an unknown key
    size_t size() const { return textures.size(); }

private:
    KtTextureManager() = default;
    void addTexture(const std::string& key, const std::string& plistFile, const std::string& imageFile);

    std::map<std::string, engine::RefPtr<KtTexture>> textures;
};
