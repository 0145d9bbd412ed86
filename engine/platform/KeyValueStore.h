#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/FileLock.h"
#include "engine/platform/Value.h"

namespace engine {

// The stored settings: typed values (int, bool, text) in memory; flush() writes all of them to
// one XML property list in the writable folder, atomically and durably.
//
// Reading forgives what it can: a value stored as another type reads as the asked one where the
// meaning is plain (a number as text, a real, a flag as 0/1), and one that cannot be read at all
// (text that is no number, a malformed <integer>) reads as the caller's default with a log line,
// the rest of the file being kept. A damaged file (cut short, a NUL or a stray byte in it, one
// broken element) keeps every entry that can still be read on its own (PlistSalvage), each lost
// one taking its default; a file above kMaxFileBytes is read all the same, up to kMaxReadBytes.
// Either way a copy is kept aside as "<name>.corrupt-<UTC time>" (the latest few) and the file
// stays until the next flush replaces it. Nothing is read from a file that is not a regular file
// (a FIFO, a device, a socket, a folder): it is moved aside unread, as is one past kMaxReadBytes
// or one of which nothing can be read.
//
// Writing never makes a file its reader would take for damaged: when the values come to more
// than kMaxFileBytes, those of keys the game has not used in this run are dropped, the largest
// first, each with a log line.
//
// One copy of the game writes a data folder: the store holds a lock on the folder itself, which
// nothing can swap under it, and checks before every flush that the folder it holds is still the
// one named. A second copy, or one that cannot take the lock, runs on what it read without
// writing, saying so.
class KeyValueStore {
public:
    static KeyValueStore* getInstance();  // file "settings.plist" in FileUtils' writable folder
    static void destroyInstance();  // drops the in-memory values (no flush)

    // The writer stays within this size (a file above it is not one the game wrote), and the
    // reader reads no further than kMaxReadBytes.
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr size_t kMaxReadBytes = 16 << 20;
    // How many damaged files are kept aside; the oldest go first.
    static constexpr int kKeptDamagedFiles = 5;

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);

    // Writes everything; answers false (with a log line) when the file could not be replaced,
    // in which case the previous file is untouched. When the folder could not be synced after
    // the replace (logged), the next flush syncs it again, even one whose own write fails. A store that may not write (see
    // setReadOnly) answers false at once; every later change tries again.
    bool flush();

    // From now on nothing is written, for `reason` (logged once, at the first flush that cannot
    // be done). The store sets it itself when its file could not be read at start or another copy
    // holds the folder; a port with a lock of its own (the browser's) sets it before launch.
    void setReadOnly(const std::string& reason);
    bool isReadOnly() const { return !readOnlyReason_.empty(); }
    // The file read at start was damaged, and what is held is what could be saved of it: a key
    // missing now may have been lost.
    bool wasSalvaged() const { return salvaged_; }

    // Told of every flush: when it starts writing, when the file is replaced, and when it fails
    // (a failed write, or a store that may not write). A listener must not flush.
    enum class FlushStage { Writing, Written, Failed };
    using FlushListener = std::function<void(FlushStage)>;
    int addFlushListener(FlushListener listener);
    void removeFlushListener(int id);
    int failedFlushCount() const { return failedFlushes_; }

    // A port whose written files become durable only later (the browser's IndexedDB) commits
    // each flushed file through this hook and answers done(true) once it is committed: the
    // flushed values move and listeners hear Written then, or Failed on done(false). No hook:
    // the write itself is the commit.
    using CommitHook = std::function<void(const std::string& path, std::function<void(bool committed)> done)>;
    static void setCommitHook(CommitHook hook);

    const std::string& filePath() const { return path_; }
    // Values as last written by flush(), for the runner's dump.
    const ValueMap& flushedValues() const { return flushed_; }
    const ValueMap& values() const { return values_; }

    explicit KeyValueStore(std::string path);

private:
    enum class FileState { Missing, Unreadable, NotAFile, Damaged, Salvaged, Oversized, Read };
    void load();
    FileState readFile(ValueMap& out, std::string& bytes) const;
    FileState parseFile(const std::string& bytes, ValueMap& out) const;
    void keepDamagedFileAside() const;
    void keepCopyAside(const std::string& bytes) const;
    std::vector<std::string> keptDamagedFiles() const;
    std::string damagedFileName(const std::vector<std::string>& kept) const;
    void pruneDamagedFiles(const std::vector<std::string>& keptBefore) const;
    bool lockFolder();
    bool takeFolderLock();
    // The text flush() writes: within kMaxFileBytes when the game's own values allow.
    std::string fittedText();
    void know(const std::string& key) const { knownKeys_.insert(key); }
    void tell(FlushStage stage);
    // Logs, once a key, a value read leniently or not at all.
    void noteReading(const std::string& key, const Value& v, bool readable, const char* type) const;

    std::string path_;
    ValueMap values_;
    ValueMap flushed_;
    FileLock lock_;
    std::string readOnlyReason_;
    bool readOnlyReported_ = false;
    int failedFlushes_ = 0;
    bool folderSyncOwed_ = false;  // the last replace's folder sync failed
    std::map<int, FlushListener> listeners_;
    int nextListener_ = 1;
    mutable std::set<std::string> reportedKeys_;
    mutable std::set<std::string> knownKeys_;  // read, written, asked about or deleted in this run
    bool salvaged_ = false;
};

}  // namespace engine
