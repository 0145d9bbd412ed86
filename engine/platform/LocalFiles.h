#pragma once
#include <functional>
#include <string>

namespace engine {

// The few calls on the local file system that the asset folder and FileUtils both make.
class LocalFiles {
public:
    static bool isFile(const std::string& path);  // an existing regular file
    static bool isFolder(const std::string& path);
    // The whole file; false with errno set (and `out` empty) when it cannot be read.
    static bool readWhole(const std::string& path, std::string& out);

    // Told the path of every file or folder asked about, read or written (FileUtils::setFileWatcher).
    using Watcher = std::function<void(const std::string& path)>;
    static void setWatcher(Watcher watcher);
    static void touched(const std::string& path);  // for the writes made elsewhere
};

}  // namespace engine
