#pragma once
#include <map>
#include <string>

#include "engine/platform/Value.h"

namespace engine {

// The stored settings: typed values (int, bool, text) in memory; flush() writes all of them to
// one XML property list in the writable folder, atomically and durably. A missing, truncated or
// malformed file reads as empty and is kept aside as "<name>.corrupt". A value of another type
// than asked for reads as the default.
class KeyValueStore {
public:
    static KeyValueStore* getInstance();   // file "settings.plist" in FileUtils' writable folder
    static void destroyInstance();          // drops the in-memory values (no flush)

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);

    // Writes everything; answers false (with a log line) when the file could not be replaced,
    // in which case the previous file is untouched. A file that was there but could not be read
    // when the store opened is never replaced in this run.
    bool flush();

    const std::string& filePath() const { return path_; }
    // Values as last written by flush(), for the runner's dump.
    const ValueMap& flushedValues() const { return flushed_; }
    const ValueMap& values() const { return values_; }

    explicit KeyValueStore(std::string path);

private:
    enum class FileState { Missing, Unreadable, Damaged, Read };
    void load();
    FileState readFile(ValueMap& out) const;
    void keepDamagedFileAside() const;
    std::string path_;
    ValueMap values_;
    ValueMap flushed_;
    bool fileUnread_ = false;  // the file was there but could not be read when the store opened
    bool unreadFileReported_ = false;
};

}  // namespace engine
