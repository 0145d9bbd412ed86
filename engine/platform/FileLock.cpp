#include "engine/platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FileLock::Result FileLock::tryLock(const std::string& path) {
    if (fd_ >= 0) return Result::Held;
    // Read-only and without waiting: a folder, or whatever else has the name, is opened as it is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        lastError_ = std::strerror(errno);
        return errno == ENOENT || errno == ENOTDIR ? Result::Missing : Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        lastError_ = std::strerror(errno);
        ::close(fd);
        return taken ? Result::TakenByAnother : Result::Unavailable;
    }
    fd_ = fd;
    lastError_.clear();
    return Result::Held;
}

bool FileLock::covers(const std::string& path) const {
    struct stat held, named;
    if (fd_ < 0 || ::fstat(fd_, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor of the open file drops the lock
    fd_ = -1;
}

}  // namespace engine
