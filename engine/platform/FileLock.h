#pragma once
#include <string>

namespace engine {

// An exclusive lock on a folder (or a file), held from a successful tryLock() until the object
// goes or unlock(). The lock is advisory (flock) and taken on what was opened, not on its name:
// it keeps two copies of the game off one data folder, and the system drops it when its process
// ends, however that happens.
class FileLock {
public:
    enum class Result {
        Held,
        TakenByAnother,
        Missing,  // nothing of that name (yet), or a file where a folder of its path should be
        Unavailable,  // it cannot be opened or locked (see lastError)
    };

    FileLock() = default;
    ~FileLock() { unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Result tryLock(const std::string& path);
    void unlock();
    bool isHeld() const { return fd_ >= 0; }
    // The name still names what is locked: false once it was removed, or moved and replaced.
    bool covers(const std::string& path) const;
    const std::string& lastError() const { return lastError_; }

private:
    int fd_ = -1;
    std::string lastError_;
};

}  // namespace engine
