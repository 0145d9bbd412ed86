#pragma once
#include <cstddef>
#include <string>

#include "engine/platform/AssetSource.h"

namespace engine {

// The asset manager's functions the package is read with (AAssetManager_open in buffer mode,
// AAsset_getLength, AAsset_getBuffer, AAsset_close), as plain pointers over opaque handles: the
// device fills them with the NDK's own (NdkAssetManager.cpp), a test with a package of its own.
struct AssetManagerCalls {
    void* manager = nullptr;  // AAssetManager*
    void* (*open)(void* manager, const char* name) = nullptr;  // AAsset*, or null
    long (*length)(void* asset) = nullptr;
    const void* (*buffer)(void* asset) = nullptr;  // null when it cannot be mapped
    void (*close)(void* asset) = nullptr;
};

// The APK's assets, under the same names as the folder assets/ (the build packs that folder as
// the APK's assets/ folder).
class AndroidAssetSource : public AssetSource {
public:
    explicit AndroidAssetSource(const AssetManagerCalls& calls) : calls_(calls) {}
    bool read(const std::string& name, std::string& bytes) const override;
    bool exists(const std::string& name) const override;
    std::string describe() const override { return "the APK's assets"; }

private:
    bool usable() const;
    AssetManagerCalls calls_;
};

}  // namespace engine
