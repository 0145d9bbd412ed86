#pragma once
#include <string>

namespace engine {

// An exclusive lock on a file (created when missing), held from a successful tryLock() until the
// object goes or unlock(). The lock is advisory (flock): it keeps two copies of the game off one
// data folder, and the system drops it when its process ends, however that happens.
class FileLock {
public:
    enum class Result { Held, TakenByAnother, Unavailable };

    FileLock() = default;
    ~FileLock() { unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Unavailable when the file cannot be opened (no folder, a read-only one); the caller decides
    // what that means.
    Result tryLock(const std::string& path);
    void unlock();
    bool isHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
