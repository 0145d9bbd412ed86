/*
 * Wraps the NDK's asset functions in plain functions over void pointers and hands them out as one
 * table of calls bound to a manager.
 */
#include "engine/backend/android/NdkAssetManager.h"

namespace engine {

namespace {

void* openAsset(void* manager, const char* name) {
    return AAssetManager_open(static_cast<AAssetManager*>(manager), name, AASSET_MODE_BUFFER);
}
long assetLength(void* asset) { return static_cast<long>(AAsset_getLength64(static_cast<AAsset*>(asset))); }
// The memory belongs to the asset, so it must not be read after closeAsset().
const void* assetBuffer(void* asset) { return AAsset_getBuffer(static_cast<AAsset*>(asset)); }
void closeAsset(void* asset) { AAsset_close(static_cast<AAsset*>(asset)); }

}  // namespace

AssetManagerCalls ndkAssetManagerCalls(AAssetManager* manager) {
    AssetManagerCalls calls;
    calls.manager = manager;
    calls.open = &openAsset;
    calls.length = &assetLength;
    calls.buffer = &assetBuffer;
    calls.close = &closeAsset;
    return calls;
}

}  // namespace engine
