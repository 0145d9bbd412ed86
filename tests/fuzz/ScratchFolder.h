#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"

// One folder for a whole fuzz run, removed at exit, ending in '/'. In memory where the system has
// a tmpfs: the store and the sheet readers write and read a file for every input.
inline std::string scratchFolder() {
    // A plain array, so that it outlives the exit hook.
    static char path[64];
    static const bool made = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::snprintf(path, sizeof path, "%s/vantor-fuzz-XXXXXX", base);
        if (!::mkdtemp(path)) {
            std::perror("fuzz scratch folder");
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        });
        return true;
    }();
    (void)made;
    return std::string(path) + "/";
}

// The input as a file, replacing what was there.
inline void writeScratchFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The scratch folder as the app's writable folder, set once.
inline std::string writableScratchFolder() {
    static const std::string dir = [] {
        std::string d = scratchFolder();
        engine::FileUtils::getInstance()->setWritablePath(d);
        return d;
    }();
    return dir;
}
