#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Where the app package's files are and where the game may write. Names like
// "res/tilefuse.plist" are looked up under each search path in order, then under the asset root;
// a name that is already an absolute path is used as it is. A relative name whose ".." parts
// would climb out of the folder it is looked up in finds nothing.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void setAssetRoot(const std::string& dir);      // default: $VANTOR_ASSET_ROOT, else the build's assets/
    const std::string& getAssetRoot() const { return assetRoot_; }
    void setSearchPaths(const std::vector<std::string>& paths);  // relative ones are under the asset root
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Full path of an existing file, or "" when none is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;     // with parents
    bool removeFile(const std::string& path) const;

    // Whole file by name; false (and a log line) when it cannot be read.
    bool getContents(const std::string& name, std::string& out) const;
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // Durable replace of a file: temp file in the same folder, fsync, rename, fsync of the folder.
    bool writeFileAtomically(const std::string& fullPath, const std::string& contents) const;
    bool writeStringToFile(const std::string& contents, const std::string& fullPath) const;  // the same, atomically
    // A path's folder and file name; the folder of a bare name is ".", that of "/x" is "/".
    static std::pair<std::string, std::string> splitPath(const std::string& fullPath);
    // Removes the temp files that writes of fullPath left when their process was killed mid-way;
    // those of a process still running are its writes in progress and stay. Answers how many went.
    int removeLeftoverTempFiles(const std::string& fullPath) const;

    // The app's writable folder, ending in '/'. Created on first use. Default:
    // $XDG_DATA_HOME/vantor/, else ~/.local/share/vantor/.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

private:
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
