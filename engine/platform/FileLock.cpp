/*
 * Takes the lock by opening the file and calling flock without waiting. The open descriptor is
 * what holds the lock, so fd_ is set only on success.
 */
#include "engine/platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

FileLock::Result FileLock::tryLock(const std::string& path) {
    if (fd_ >= 0) return Result::Held;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may change errno.
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken ? Result::TakenByAnother : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor of the open file drops the lock
    fd_ = -1;
}

}  // namespace engine
