#pragma once
// Another copy of the game on a data folder: a child process that opens the settings store there
// (and so holds the folder's lock) until this object goes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/platform/KeyValueStore.h"

class OtherCopy {
public:
    explicit OtherCopy(const std::string& settingsPath) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            engine::KeyValueStore holder(settingsPath);
            const char writes = holder.isReadOnly() ? 'n' : 'y';
            if (::write(fds[1], &writes, 1) != 1) _exit(3);
            ::pause();
            _exit(0);
        }
        ::close(fds[1]);
        char writes = 0;
        holds_ = pid_ > 0 && ::read(fds[0], &writes, 1) == 1 && writes == 'y';
        ::close(fds[0]);
    }
    ~OtherCopy() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // It runs and may write: the folder is its.
    bool holdsTheFolder() const { return holds_; }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};
