/*
 * Resolves names to files and replaces files on disk. An absolute path goes straight to
 * LocalFiles; a relative name is first folded by normalizeRelative(), then tried under each search
 * path in order and last in the package, with the first hit winning. A relative search path is a
 * prefix within the package, an absolute one a folder of the disk. Writes go to a temp file beside
 * the target that is renamed over it, so a reader finds either the old contents or the new, and
 * removeLeftoverTempFiles() recognises abandoned temp files by the same name pattern.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/platform/LocalFiles.h"
#include "engine/platform/SystemCalls.h"

namespace engine {

namespace {

FileUtils* g_instance = nullptr;

// Stored folders end in '/' so that callers can join by plain concatenation. An empty string stays
// empty: turned into "/", it would make a relative prefix mean the root of the disk.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// For "save.dat" this gives ".save.dat.tmp-". The writer and the cleanup both build the prefix
// here, so a change of pattern reaches both, though tempWriter() also relies on the process id
// coming next.
std::string tempPrefix(const std::string& base) { return "." + base + ".tmp-"; }

// Under a file-size limit (ulimit -f) the system ends a process whose write passes it with
// SIGXFSZ, in the middle of a flush; ignored, the write fails with EFBIG, is logged, and the
// file it would have replaced stays.
void failWritesPastTheSizeLimit() {
    // A static initialiser runs once, at the first write. The setting is process-wide, replaces a
    // handler installed earlier, and is inherited by programs this process executes.
    static const bool ignored = (::signal(SIGXFSZ, SIG_IGN), true);
    (void)ignored;
}

// The writer's process id in a temp name "<prefix><pid>-<counter>", or 0 when it has none.
pid_t tempWriter(const std::string& name, const std::string& prefix) {
    // With the prefix ".save.dat.tmp-", ".save.dat.tmp-123-4" gives 123, while ".save.dat.tmp-123"
    // and ".save.dat.tmp-x-4" give 0 because no '-' follows a number. Since 0 means "not ours",
    // foreign files of a similar name are left alone.
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || pid <= 0) return 0;
    return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it exists but
// belongs to someone else. The own id answers false, so a temp file bearing it counts as a
// leftover, which covers one from an earlier process that had the same id.
bool isOtherLiveProcess(pid_t pid) {
    if (pid == ::getpid()) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Folds "." and ".." out of a relative name. A name that climbs above its starting folder is
// refused, so a lookup stays under the folder it is made in.
bool normalizeRelative(const std::string& name, std::string& out) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound is <= so that a name ending in '/' gets one last, empty part; the step to end + 1
    // then passes the size and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            // Checked at each "..", not on the final result: "a/../../a/b" is refused although its
            // later parts lead back down.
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
    // "a/./b//../c" comes out as "a/c". A name that folds to nothing, such as "." or "a/..", is
    // refused too, since it names the starting folder itself.
    return !out.empty();
}

bool writeAll(const SystemCalls& sys, int fd, const std::string& contents) {
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        // write() may take fewer bytes than asked, so the loop advances by what was accepted. A
        // call interrupted by a signal before writing anything is simply repeated; other errors
        // leave errno for the caller's log line.
        ssize_t n = sys.write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) {
        g_instance = new FileUtils();
        // Registered on each creation, so an instance made again after destroyInstance() is
        // released as well.
        registerSingletonRelease(&FileUtils::destroyInstance);
    }
    return g_instance;
}

void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

FileUtils::FileUtils() : assets_(std::make_unique<FolderAssetSource>(FolderAssetSource::locate())) {}
FileUtils::~FileUtils() = default;

void FileUtils::setAssetSource(std::unique_ptr<AssetSource> source) {
    // A null source is replaced by a folder source, so assets_ is never null and the lookups use
    // it unchecked.
    assets_ = source ? std::move(source) : std::make_unique<FolderAssetSource>("");
}

void FileUtils::setAssetRoot(const std::string& dir) { assets_ = std::make_unique<FolderAssetSource>(dir); }

std::string FileUtils::getAssetRoot() const {
    // A source of another kind has no folder on disk and gives "", which the path-returning and
    // folder lookups take as "no package folder to look in".
    const auto* folder = dynamic_cast<const FolderAssetSource*>(assets_.get());
    return folder ? folder->root() : "";
}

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

// Can answer "" for a file that isFileExist() finds and getContents() reads: those ask the asset
// source, while a path exists only for a package folder or an absolute search path.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return LocalFiles::isFile(name) ? name : "";
    std::string rel;
    if (!normalizeRelative(name, rel)) {
        engine::logLevel(LogLevel::Warning, "file: refusing name '%s' (leaves its folder)", name.c_str());
        return "";
    }
    const std::string root = getAssetRoot();
    for (const std::string& sp : searchPaths_) {
        std::string candidate = (isAbsolute(sp) ? sp : root + sp) + rel;
        // With an empty root, a relative search path would be resolved against the process's
        // working folder, so it is skipped.
        if ((isAbsolute(sp) || !root.empty()) && LocalFiles::isFile(candidate)) return candidate;
    }
    const std::string candidate = root + rel;
    return !root.empty() && LocalFiles::isFile(candidate) ? candidate : "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    if (isAbsolute(name)) return LocalFiles::isFile(name);
    std::string rel;
    if (!normalizeRelative(name, rel)) return false;
    for (const std::string& sp : searchPaths_) {
        if (isAbsolute(sp) ? LocalFiles::isFile(sp + rel) : assets_->exists(sp + rel)) return true;
    }
    return assets_->exists(rel);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path)) return LocalFiles::isFolder(path);
    std::string rel;
    if (!normalizeRelative(path, rel)) return false;
    const std::string root = getAssetRoot();
    for (const std::string& sp : searchPaths_) {
        if (isAbsolute(sp) && LocalFiles::isFolder(sp + rel)) return true;
        if (!isAbsolute(sp) && !root.empty() && LocalFiles::isFolder(root + sp + rel)) return true;
    }
    return !root.empty() && LocalFiles::isFolder(root + rel);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (LocalFiles::isFolder(path)) return true;
    // Each prefix in turn, like mkdir -p.
    size_t pos = 0;
    // The search starts at index 1, past a leading '/'. "/data/game/x" tries "/data", then
    // "/data/game", then the whole path, for which pos is npos and substr takes everything; the
    // continue below goes back to this test and so still ends the loop.
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string prefix = path.substr(0, pos);
        if (prefix.empty() || LocalFiles::isFolder(prefix)) continue;
        // EEXIST is fine when a folder now stands there, as when another process made it between
        // the check and the mkdir. A plain file of that name is still a failure.
        if (::mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && LocalFiles::isFolder(prefix))) {
            engine::logLevel(LogLevel::Warning, "file: cannot create folder %s: %s", prefix.c_str(),
                             std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    // Reported before the attempt, so a watcher hears of the path even if the removal fails.
    LocalFiles::touched(path);
    return ::unlink(path.c_str()) == 0;
}

void FileUtils::setFileWatcher(FileWatcher w) { LocalFiles::setWatcher(std::move(w)); }

bool FileUtils::getContents(const std::string& name, std::string& out) const {
    out.clear();
    if (readName(name, out)) return true;
    // A read that fails partway may leave bytes behind; callers get an empty string on failure.
    out.clear();
    return false;
}

// A file of the disk by its path, or a name in the search paths and then the package.
bool FileUtils::readName(const std::string& name, std::string& out) const {
    if (name.empty()) {
        engine::logLevel(LogLevel::Warning, "file: not found: (no name)");
        return false;
    }
    if (isAbsolute(name)) {
        if (!LocalFiles::isFile(name)) {
            engine::logLevel(LogLevel::Warning, "file: not found: %s", name.c_str());
            return false;
        }
        if (LocalFiles::readWhole(name, out)) return true;
        engine::logLevel(LogLevel::Warning, "file: cannot read %s: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    std::string rel;
    if (!normalizeRelative(name, rel)) {
        engine::logLevel(LogLevel::Warning, "file: refusing name '%s' (leaves its folder)", name.c_str());
        return false;
    }
    for (const std::string& sp : searchPaths_) {
        // A file that fails to read under one search path does not stop the lookup: the next path
        // and finally the package are tried, and only a miss everywhere is logged.
        if (isAbsolute(sp) ? LocalFiles::readWhole(sp + rel, out) : assets_->read(sp + rel, out)) return true;
    }
    if (assets_->read(rel, out)) return true;
    engine::logLevel(LogLevel::Warning, "file: not found: %s (in %s)", name.c_str(), assets_->describe().c_str());
    return false;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string s;
    getContents(name, s);
    return s;
}

// A failed read and an empty file both give an empty vector; use getContents() where the
// difference matters.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s;
    if (!getContents(name, s)) return {};
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& contents,
                                    bool* folderSynced) const {
    if (folderSynced) *folderSynced = false;
    failWritesPastTheSizeLimit();
    LocalFiles::touched(fullPath);
    const SystemCalls& sys = SystemCalls::current();
    const auto [dir, base] = splitPath(fullPath);
    auto failed = [&](const char* what, const std::string& path) {
        engine::logLevel(LogLevel::Warning, "file: cannot write %s (%s %s: %s)", fullPath.c_str(), what, path.c_str(),
                         std::strerror(errno));
        return false;
    };
    if (base.empty()) {
        // No system call has failed here, so errno is set by hand for the message that failed()
        // builds from it. A path such as "saves/" ends up here.
        errno = EISDIR;
        return failed("no file name in", fullPath);
    }

    // A name no other writer uses: the process id, a counter, and O_EXCL to be sure.
    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The temp file sits in the target's own folder because rename() cannot cross file
        // systems.
        temp = dir + "/" + tempPrefix(base) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        fd = sys.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already in use is worth another try, with the next counter value; a missing
        // folder or a refused permission would fail the same way each time.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failed("create", temp);

    // Until the rename the old file is untouched: a failure on the way only removes the temp file.
    auto abandon = [&](const char* what) {
        // close() and unlink() can overwrite errno, and the log line should give the reason of the
        // step that failed.
        int saved = errno;
        if (fd >= 0) sys.close(fd);
        sys.unlink(temp.c_str());
        errno = saved;
        return failed(what, temp);
    };
    if (!writeAll(sys, fd, contents)) return abandon("write");
    // The contents reach the disk before the name does, or a power cut could leave the new name
    // on an empty file.
    if (sys.fsync(fd) != 0) return abandon("fsync");
    int closing = fd;
    // Cleared before closing, so that abandon() does not close the descriptor a second time if
    // close() reports an error; by then the number could belong to another file.
    fd = -1;
    if (sys.close(closing) != 0) return abandon("close");
    // rename() swaps the name in one step. The result is a new file, with the permissions given at
    // creation rather than those of the file it replaces.
    if (sys.rename(temp.c_str(), fullPath.c_str()) != 0) return abandon("rename");

    // The file is replaced; only its durability is in doubt when the folder's sync fails.
    const bool synced = syncFolder(dir);
    if (folderSynced) *folderSynced = synced;
    return true;
}

// The new name must reach the disk too, or a power cut could bring back the old file.
bool FileUtils::syncFolder(const std::string& dir) const {
    const SystemCalls& sys = SystemCalls::current();
    const int dfd = sys.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // The short circuit keeps errno from a failed open for the log, and the descriptor is closed
    // only after logging for the same reason.
    const bool synced = dfd >= 0 && sys.fsync(dfd) == 0;
    if (!synced)
        engine::logLevel(LogLevel::Warning, "file: cannot sync folder %s: %s", dir.c_str(), std::strerror(errno));
    if (dfd >= 0) sys.close(dfd);
    return synced;
}

std::pair<std::string, std::string> FileUtils::splitPath(const std::string& fullPath) {
    size_t slash = fullPath.rfind('/');
    if (slash == std::string::npos) return {".", fullPath};
    // "a/b.txt" gives "a" and "b.txt"; a path ending in '/' gives an empty file name, which
    // callers must check for.
    return {slash == 0 ? "/" : fullPath.substr(0, slash), fullPath.substr(slash + 1)};
}

int FileUtils::removeLeftoverTempFiles(const std::string& fullPath) const {
    const auto [dir, base] = splitPath(fullPath);
    if (base.empty()) return 0;
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return 0;
    const std::string prefix = tempPrefix(base);
    // Names are collected first and unlinked after the folder is closed, as readdir() makes no
    // firm promise about entries changed during the walk.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = tempWriter(entry->d_name, prefix);
        if (writer > 0 && !isOtherLiveProcess(writer)) leftovers.push_back(dir + "/" + entry->d_name);
    }
    ::closedir(folder);
    int removed = 0;
    for (const std::string& path : leftovers) {
        // Counts only what this call removed; a file that is already gone or cannot be deleted is
        // passed over.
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
    std::string dir = writablePath_.empty() ? userDataFolder(FolderAssetSource::executableName()) : writablePath_;
    // Runs on every call, so a folder deleted meanwhile is made again. The path is returned even
    // when creation fails, and the failure then shows up in the log and in later writes.
    createDirectory(dir);
    return dir;
}

std::string FileUtils::userDataFolder(const std::string& appFolder) {
    const std::string app = appFolder.empty() ? "app" : appFolder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored as if unset, since it would make the data folder depend on where
    // the program was started.
    if (xdg && isAbsolute(xdg)) return withSlash(xdg) + app + "/";
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home)) return withSlash(home) + ".local/share/" + app + "/";
    // Reached when HOME is unset or relative: the user database still knows the home folder.
    if (const struct passwd* pw = ::getpwuid(::getuid())) {
        if (pw->pw_dir && isAbsolute(pw->pw_dir)) return withSlash(pw->pw_dir) + ".local/share/" + app + "/";
    }
    // The last resort carries the user id, as in "/tmp/app-1000/", so that users of one machine
    // get separate folders.
    return "/tmp/" + app + "-" + std::to_string(::getuid()) + "/";
}

}  // namespace engine
