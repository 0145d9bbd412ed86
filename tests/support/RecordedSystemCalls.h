#pragma once
#include <fcntl.h>

#include <cerrno>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/SystemCalls.h"

// While it lives, the file writes go through the system's calls with each one noted in order, as
// "<call> <what>": what is "temp" for a write's temp file, "folder" for a folder, else the file's
// name ("rename temp settings.plist"). failNext("fsync temp", EIO) makes the next such call fail
// with that errno instead of being made (a close is still made, as the system does).
class RecordedSystemCalls {
public:
    RecordedSystemCalls() {
        const engine::SystemCalls* sys = &engine::SystemCalls::system();
        engine::SystemCalls calls;
        calls.open = [this, sys](const char* path, int flags, mode_t mode) {
            const std::string what = (flags & O_DIRECTORY) ? "folder" : name(path);
            if (failing("open " + what)) return -1;
            const int fd = sys->open(path, flags, mode);
            if (fd >= 0) open_[fd] = what;
            return fd;
        };
        calls.write = [this, sys](int fd, const void* data, size_t size) -> ssize_t {
            return failing("write " + of(fd)) ? -1 : sys->write(fd, data, size);
        };
        calls.fsync = [this, sys](int fd) { return failing("fsync " + of(fd)) ? -1 : sys->fsync(fd); };
        calls.close = [this, sys](int fd) {
            const bool fail = failing("close " + of(fd));
            open_.erase(fd);
            const int closed = sys->close(fd);
            if (!fail) return closed;
            errno = failWith_;
            return -1;
        };
        calls.rename = [this, sys](const char* from, const char* to) {
            return failing("rename " + name(from) + " " + name(to)) ? -1 : sys->rename(from, to);
        };
        calls.unlink = [this, sys](const char* path) {
            return failing("unlink " + name(path)) ? -1 : sys->unlink(path);
        };
        engine::SystemCalls::use(calls);
    }
    RecordedSystemCalls(const RecordedSystemCalls&) = delete;
    RecordedSystemCalls& operator=(const RecordedSystemCalls&) = delete;
    ~RecordedSystemCalls() { engine::SystemCalls::useSystem(); }

    void failNext(std::string call, int err) { failures_.emplace_back(std::move(call), err); }
    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    bool anyOpen() const { return !open_.empty(); }

private:
    static std::string name(const std::string& path) {
        const std::string base = path.substr(path.rfind('/') + 1);
        return base.find(".tmp-") != std::string::npos ? "temp" : base;
    }
    std::string of(int fd) const {
        auto it = open_.find(fd);
        return it == open_.end() ? "fd" + std::to_string(fd) : it->second;
    }
    // Notes the call; true (errno set) when it is to fail.
    bool failing(const std::string& call) {
        calls_.push_back(call);
        for (auto it = failures_.begin(); it != failures_.end(); ++it) {
            if (it->first != call) continue;
            failWith_ = it->second;
            errno = it->second;
            failures_.erase(it);
            return true;
        }
        return false;
    }

    std::vector<std::string> calls_;
    std::vector<std::pair<std::string, int>> failures_;
    std::map<int, std::string> open_;
    int failWith_ = 0;
};
