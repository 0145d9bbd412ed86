#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace engine {

// The system calls that replace a file durably (FileUtils::writeFileAtomically), as one table that
// a test swaps for its own to see their order and to make any one of them fail. A preloaded
// library cannot stand in for them under the sanitizers' runtime, which takes these names first.
struct SystemCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;

    static const SystemCalls& system();  // the system's own
    static const SystemCalls& current();  // what the writes use: the system's unless a test set others
    static void use(const SystemCalls& calls);
    static void useSystem();
};

}  // namespace engine
