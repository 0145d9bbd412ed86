#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AssetSource;

// The app package's files by name, and the files the game writes. Names like
// "res/tilefuse.plist" are looked up under each search path in order, then in the package, which
// the port supplies as an AssetSource (a folder on disk unless it says otherwise); a name that is
// already an absolute path is a file of the local disk (the writable folder, a test's files) and
// is used as it is. A relative name whose ".." parts would climb out of the folder it is looked
// up in finds nothing.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The package. Default: the folder FolderAssetSource::locate() finds.
    void setAssetSource(std::unique_ptr<AssetSource> source);
    const AssetSource* getAssetSource() const { return assets_.get(); }
    void setAssetRoot(const std::string& dir);  // the package as that folder
    std::string getAssetRoot() const;  // the package's folder, "" when it is not a folder
    void setSearchPaths(const std::vector<std::string>& paths);  // relative ones are in the package
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Full path of an existing file, or "" when none is found or the package is not a folder.
    // Reading goes through getContents(); this is for tools that hand a path to the disk.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;  // absolute, or in a package folder
    bool createDirectory(const std::string& path) const;  // with parents
    bool removeFile(const std::string& path) const;

    // Whole file by name; false (and a log line) when it cannot be read.
    bool getContents(const std::string& name, std::string& out) const;
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // Durable replace of a file: temp file in the same folder, fsync, rename, fsync of the folder
    // (the calls go through SystemCalls). false, logged, when the file could not be replaced: the
    // old one is then untouched. A failed sync of the folder after the rename is logged and still
    // answers true, with *folderSynced false.
    bool writeFileAtomically(const std::string& fullPath, const std::string& contents,
                             bool* folderSynced = nullptr) const;
    // fsync of a folder, so that the names last given in it reach the disk; false (logged) when it fails.
    bool syncFolder(const std::string& dir) const;
    bool writeStringToFile(const std::string& contents, const std::string& fullPath) const;  // the same, atomically
    // A path's folder and file name; the folder of a bare name is ".", that of "/x" is "/".
    static std::pair<std::string, std::string> splitPath(const std::string& fullPath);
    // Removes the temp files that writes of fullPath left when their process was killed mid-way;
    // those of a process still running are its writes in progress and stay. Answers how many went.
    int removeLeftoverTempFiles(const std::string& fullPath) const;

    // Told the path of every file or folder the file system is asked about, read or written
    // (tests watch what a hot path touches with it). An empty function stops the watching.
    using FileWatcher = std::function<void(const std::string& path)>;
    static void setFileWatcher(FileWatcher watcher);

    // The app's writable folder, ending in '/'; the port sets it at start. Created on first use.
    // Default: userDataFolder() of the executable's name.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;
    // A desktop user's folder for an app's data: $XDG_DATA_HOME/<app>/, else ~/.local/share/<app>/.
    static std::string userDataFolder(const std::string& appFolder);

private:
    FileUtils();
    ~FileUtils();
    bool readName(const std::string& name, std::string& out) const;

    std::unique_ptr<AssetSource> assets_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
