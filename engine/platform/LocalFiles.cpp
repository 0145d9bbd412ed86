/*
 * Answers questions about local paths and reads whole files with plain POSIX calls, telling one
 * process-wide watcher about each path first. Because touched runs before the disk is asked, the
 * watcher also hears of empty paths and of files that turn out not to exist.
 */
#include "engine/platform/LocalFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {
// A function-local static: a watcher may be set before main, while globals may still be unmade.
LocalFiles::Watcher& watcher() {
    static LocalFiles::Watcher w;
    return w;
}
}  // namespace

void LocalFiles::setWatcher(Watcher w) { watcher() = std::move(w); }

void LocalFiles::touched(const std::string& path) {
    if (watcher()) watcher()(path);
}

bool LocalFiles::isFile(const std::string& path) {
    touched(path);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool LocalFiles::isFolder(const std::string& path) {
    touched(path);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LocalFiles::readWhole(const std::string& path, std::string& out) {
    touched(path);
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The size is only a hint for reserve. The loop reads to end of file, so a file that reports 0
    // or grows meanwhile still comes out right.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, and callers are promised the one from read.
            int saved = errno;
            ::close(fd);
            out.clear();
            errno = saved;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace engine
