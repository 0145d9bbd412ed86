// Tests read only what the repository ships: a font opened from anywhere but assets/ (a desktop's
// system fonts, say) fails the test that opened it, since a fresh machine does not have it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/render/FontCache.h"
#include "tests/support/FontFileCheck.h"

namespace fontcheck {

std::string assetRoot() {
    char* real = ::realpath(VANTOR_ASSET_ROOT, nullptr);
    std::string root = real ? real : VANTOR_ASSET_ROOT;
    ::free(real);
    return root + "/";
}

// A path of the disk under assets/, or a name the package answered where it is not a folder.
bool isInAssets(const std::string& path) {
    if (!path.empty() && path[0] != '/') return true;
    char* real = ::realpath(path.c_str(), nullptr);
    std::string resolved = real ? real : path;
    ::free(real);
    static const std::string root = assetRoot();
    return resolved.compare(0, root.size(), root) == 0;
}

void watch() {
    engine::FontCache::setFileWatcher([](const std::string& path) {
        if (!isInAssets(path)) ADD_FAILURE() << "a test opened the font " << path << ", which is outside assets/";
    });
}

namespace {
const bool g_watching = (watch(), true);
}  // namespace

}  // namespace fontcheck
