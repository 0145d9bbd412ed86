#pragma once
#include <android/asset_manager.h>

#include "engine/backend/android/AndroidAssetSource.h"

namespace engine {

// The NDK's asset manager functions for AndroidAssetSource (Android only).
AssetManagerCalls ndkAssetManagerCalls(AAssetManager* manager);

}  // namespace engine
