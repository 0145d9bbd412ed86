/*
 * Fallbacks for the port functions a subclass does not override: each reports itself through
 * notAvailable, and those with a result return false or an empty value.
 */
#include "engine/backend/Backend.h"

#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/AssetSource.h"

namespace engine {

void Backend::notAvailable(const char* function) const {
    // Static, so a second port object with the same portName() stays silent about functions
    // already reported.
    static std::set<std::string> reported;
    std::string key = std::string(portName()) + "/" + function;
    // insert().second is true only for a new key: "web/presentFrame" logs on the first frame, not
    // on later ones.
    if (reported.insert(key).second) log("%s: not available on %s", function, portName());
}

bool Backend::openSurface() {
    notAvailable("openSurface");
    return false;
}
Size Backend::framePixels() const {
    notAvailable("framePixels");
    return {};
}
void Backend::presentFrame() { notAvailable("presentFrame"); }
void Backend::closeSurface() { notAvailable("closeSurface"); }
std::unique_ptr<AudioBackend> Backend::openAudio() {
    notAvailable("openAudio");
    return nullptr;
}
std::unique_ptr<AssetSource> Backend::openAssets() {
    notAvailable("openAssets");
    return nullptr;
}
std::string Backend::writableFolder() const {
    notAvailable("writableFolder");
    return "";
}

}  // namespace engine
