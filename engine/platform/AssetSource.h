#pragma once
#include <string>

namespace engine {

// The app package as a port offers it: files by name ("res/tilefuse.plist"), read whole. The
// names reaching a source are already clean (relative, no "." or ".." parts). A folder on disk
// serves the desktop, headless runs and the browser's packaged files (FolderAssetSource); Android
// reads its APK's assets through its asset manager.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // False, with `bytes` empty, when there is no such file or it cannot be read.
    virtual bool read(const std::string& name, std::string& bytes) const = 0;
    virtual bool exists(const std::string& name) const = 0;
    // Where the package is, for log lines.
    virtual std::string describe() const = 0;
};

}  // namespace engine
