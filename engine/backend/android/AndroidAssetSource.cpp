/*
 * Reads package entries through the plain function pointers of AssetManagerCalls, opening an asset
 * and closing it again within each call, so no handle outlives a call.
 */
#include "engine/backend/android/AndroidAssetSource.h"

#include "engine/base/Log.h"

namespace engine {

bool AndroidAssetSource::usable() const {
    return calls_.manager && calls_.open && calls_.length && calls_.buffer && calls_.close;
}

bool AndroidAssetSource::read(const std::string& name, std::string& bytes) const {
    bytes.clear();
    if (!usable()) return false;
    void* asset = calls_.open(calls_.manager, name.c_str());
    if (!asset) return false;
    const long length = calls_.length(asset);
    const void* data = length > 0 ? calls_.buffer(asset) : nullptr;
    // A length of 0 is a good, empty file and needs no buffer; a negative length, or a null buffer
    // for a positive one, fails.
    bool ok = length == 0 || (length > 0 && data);
    // Copied before the close below, which ends the buffer's life.
    if (ok && length > 0) bytes.assign(static_cast<const char*>(data), static_cast<size_t>(length));
    if (!ok) log("AndroidAssetSource: %s could not be read (%ld bytes)", name.c_str(), length);
    calls_.close(asset);
    return ok;
}

bool AndroidAssetSource::exists(const std::string& name) const {
    if (!usable()) return false;
    void* asset = calls_.open(calls_.manager, name.c_str());
    if (!asset) return false;
    calls_.close(asset);
    return true;
}

}  // namespace engine
