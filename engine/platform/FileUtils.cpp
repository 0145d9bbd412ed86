#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"

#ifndef VANTOR_ASSET_ROOT
#define VANTOR_ASSET_ROOT "assets"
#endif

namespace engine {

namespace {

FileUtils* g_instance = nullptr;

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string tempPrefix(const std::string& base) { return "." + base + ".tmp-"; }

// The writer's process id in a temp name "<prefix><pid>-<counter>", or 0 when it has none.
pid_t tempWriter(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || pid <= 0) return 0;
    return static_cast<pid_t>(pid);
}

bool isOtherLiveProcess(pid_t pid) {
    if (pid == ::getpid()) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folds "." and ".." out of a relative name. A name that climbs above its starting folder is
// refused, so a lookup stays under the folder it is made in.
bool normalizeRelative(const std::string& name, std::string& out) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    out.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return !out.empty();
}

bool writeAll(int fd, const std::string& contents) {
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && isAbsolute(xdg)) return withSlash(xdg) + "vantor/";
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home)) return withSlash(home) + ".local/share/vantor/";
    if (const struct passwd* pw = ::getpwuid(::getuid())) {
        if (pw->pw_dir && isAbsolute(pw->pw_dir)) return withSlash(pw->pw_dir) + ".local/share/vantor/";
    }
    return "/tmp/vantor-" + std::to_string(::getuid()) + "/";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) {
        g_instance = new FileUtils();
        const char* env = std::getenv("VANTOR_ASSET_ROOT");
        g_instance->setAssetRoot(env && *env ? env : VANTOR_ASSET_ROOT);
        registerSingletonRelease(&FileUtils::destroyInstance);
    }
    return g_instance;
}

void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void FileUtils::setAssetRoot(const std::string& dir) { assetRoot_ = withSlash(dir); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), p);
    } else {
        searchPaths_.push_back(p);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    std::string rel;
    if (!normalizeRelative(name, rel)) {
        engine::logLevel(LogLevel::Warning, "file: refusing name '%s' (leaves its folder)", name.c_str());
        return "";
    }
    for (const std::string& sp : searchPaths_) {
        std::string candidate = (isAbsolute(sp) ? sp : assetRoot_ + sp) + rel;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = assetRoot_ + rel;
    return isRegularFile(candidate) ? candidate : "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path)) return isDirectory(path);
    std::string rel;
    if (!normalizeRelative(path, rel)) return false;
    for (const std::string& sp : searchPaths_) {
        if (isDirectory((isAbsolute(sp) ? sp : assetRoot_ + sp) + rel)) return true;
    }
    return isDirectory(assetRoot_ + rel);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    // Each prefix in turn, like mkdir -p.
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string prefix = path.substr(0, pos);
        if (prefix.empty() || isDirectory(prefix)) continue;
        if (::mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(prefix))) {
            engine::logLevel(LogLevel::Warning, "file: cannot create folder %s: %s", prefix.c_str(),
                             std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const { return ::unlink(path.c_str()) == 0; }

bool FileUtils::getContents(const std::string& name, std::string& out) const {
    out.clear();
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        engine::logLevel(LogLevel::Warning, "file: not found: %s", name.c_str());
        return false;
    }
    if (!readAll(full, out)) {
        engine::logLevel(LogLevel::Warning, "file: cannot read %s: %s", full.c_str(), std::strerror(errno));
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string s;
    getContents(name, s);
    return s;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s;
    if (!getContents(name, s)) return {};
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& contents) const {
    const auto [dir, base] = splitPath(fullPath);
    auto failed = [&](const char* what, const std::string& path) {
        engine::logLevel(LogLevel::Warning, "file: cannot write %s (%s %s: %s)", fullPath.c_str(), what,
                         path.c_str(), std::strerror(errno));
        return false;
    };
    if (base.empty()) {
        errno = EISDIR;
        return failed("no file name in", fullPath);
    }

    // A name no other writer uses: the process id, a counter, and O_EXCL to be sure.
    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/" + tempPrefix(base) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failed("create", temp);

    auto abandon = [&](const char* what) {
        int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return failed(what, temp);
    };
    if (!writeAll(fd, contents)) return abandon("write");
    if (::fsync(fd) != 0) return abandon("fsync");
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return abandon("close");
    if (::rename(temp.c_str(), fullPath.c_str()) != 0) return abandon("rename");

    // The new name must reach the disk too, or a power cut could bring back the old file.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0) {
        // The file is already replaced; only its durability is in doubt.
        engine::logLevel(LogLevel::Warning, "file: cannot sync folder %s: %s", dir.c_str(), std::strerror(errno));
    }
    if (dfd >= 0) ::close(dfd);
    return true;
}

std::pair<std::string, std::string> FileUtils::splitPath(const std::string& fullPath) {
    size_t slash = fullPath.rfind('/');
    if (slash == std::string::npos) return {".", fullPath};
    return {slash == 0 ? "/" : fullPath.substr(0, slash), fullPath.substr(slash + 1)};
}

int FileUtils::removeLeftoverTempFiles(const std::string& fullPath) const {
    const auto [dir, base] = splitPath(fullPath);
    if (base.empty()) return 0;
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return 0;
    const std::string prefix = tempPrefix(base);
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = tempWriter(entry->d_name, prefix);
        if (writer > 0 && !isOtherLiveProcess(writer)) leftovers.push_back(dir + "/" + entry->d_name);
    }
    ::closedir(folder);
    int removed = 0;
    for (const std::string& path : leftovers) {
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    if (removed > 0) {
        engine::logLevel(LogLevel::Info, "file: removed %d unfinished write(s) of %s", removed, fullPath.c_str());
    }
    return removed;
}

bool FileUtils::writeStringToFile(const std::string& contents, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, contents);
}

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSlash(dir); }

std::string FileUtils::getWritablePath() const {
    std::string dir = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    createDirectory(dir);
    return dir;
}

}  // namespace engine
