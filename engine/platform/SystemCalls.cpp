/*
 * Keeps one process-wide table of file calls, which starts as thin forwards to the system's own
 * and can be replaced whole. current() hands out a reference to that live table, so a later use()
 * or useSystem() shows through references taken earlier.
 */
#include "engine/platform/SystemCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace engine {

namespace {
SystemCalls makeSystem() {
    SystemCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.unlink = [](const char* path) { return ::unlink(path); };
    return calls;
}

// A function-local static: a file may be written before main, while globals may still be unmade.
SystemCalls& inUse() {
    static SystemCalls calls = makeSystem();
    return calls;
}
}  // namespace

const SystemCalls& SystemCalls::system() {
    // Built apart from the table in use, so use() cannot touch it and useSystem() has the
    // originals to copy back.
    static const SystemCalls calls = makeSystem();
    return calls;
}

const SystemCalls& SystemCalls::current() { return inUse(); }

void SystemCalls::use(const SystemCalls& calls) { inUse() = calls; }

void SystemCalls::useSystem() { inUse() = system(); }

}  // namespace engine
