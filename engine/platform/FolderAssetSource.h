#pragma once
#include <string>

#include "engine/platform/AssetSource.h"

namespace engine {

// The app package as a folder on disk.
class FolderAssetSource : public AssetSource {
public:
    explicit FolderAssetSource(const std::string& root);  // a trailing '/' is added

    bool read(const std::string& name, std::string& bytes) const override;
    bool exists(const std::string& name) const override;
    std::string describe() const override { return root_.empty() ? "no assets folder" : root_; }

    const std::string& root() const { return root_; }
    // The full path of a file of the package, "" when there is none.
    std::string pathOf(const std::string& name) const;

    // The package of the running program, found the same way from a build folder, an installed
    // copy or a test: $VANTOR_ASSET_ROOT when set, else assets/ beside the executable (the build
    // links it there), else ../share/<program>/assets from the executable's folder (installed).
    // "" when none of them is a folder.
    static std::string locate();
    // The same rule for a given executable folder (ending in '/') and name.
    static std::string locate(const std::string& executableFolder, const std::string& executableName);
    // The running executable's folder and file name; "" where the system does not say.
    static std::string executableFolder();
    static std::string executableName();

private:
    std::string root_;
};

}  // namespace engine
