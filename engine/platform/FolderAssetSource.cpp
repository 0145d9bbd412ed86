/*
 * Serves package files from one root folder and finds that folder for the running program. Reading
 * and the existence test both go through pathOf(), which joins root and name and answers "" for
 * what is not a file. locate() tries an environment variable, then places relative to the
 * executable.
 */
#include "engine/platform/FolderAssetSource.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/platform/LocalFiles.h"

namespace engine {

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// The executable's own path, as the kernel knows it.
std::string executablePath() {
    char buf[PATH_MAX];
    // readlink() writes no closing NUL, so the string is built from the length n.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

FolderAssetSource::FolderAssetSource(const std::string& root) : root_(withSlash(root)) {}

std::string FolderAssetSource::pathOf(const std::string& name) const {
    // Without this check an empty root would turn "res/a.plist" into a path under the working
    // directory.
    if (root_.empty() || name.empty()) return "";
    std::string path = root_ + name;
    return LocalFiles::isFile(path) ? path : "";
}

bool FolderAssetSource::read(const std::string& name, std::string& bytes) const {
    bytes.clear();
    std::string path = pathOf(name);
    return !path.empty() && LocalFiles::readWhole(path, bytes);
}

bool FolderAssetSource::exists(const std::string& name) const { return !pathOf(name).empty(); }

std::string FolderAssetSource::executableFolder() {
    std::string path = executablePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string FolderAssetSource::executableName() {
    std::string path = executablePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(slash + 1);
}

std::string FolderAssetSource::locate() { return locate(executableFolder(), executableName()); }

std::string FolderAssetSource::locate(const std::string& folder, const std::string& name) {
    const char* env = std::getenv("VANTOR_ASSET_ROOT");
    // A variable set to text ends the search; an empty one counts as unset.
    if (env && *env) return withSlash(env);
    if (folder.empty()) return "";
    // For "/opt/bin/" and "run": "/opt/bin/assets/", then "/opt/bin/../share/run/assets/".
    const std::string candidates[] = {folder + "assets/", folder + "../share/" + name + "/assets/"};
    for (const std::string& c : candidates) {
        if (LocalFiles::isFolder(c)) return c;
    }
    return "";
}

}  // namespace engine
