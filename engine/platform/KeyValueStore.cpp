#include "engine/platform/KeyValueStore.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/LenientValue.h"
#include "engine/platform/Plist.h"

namespace engine {

namespace {

KeyValueStore* g_store = nullptr;

// What a typed getter makes of a reading: the value read is its answer when it was there and read
// (exactly or leniently), and a lenient or an unreadable one is noted in the log.
bool isAnswer(LenientValue::Reading r) {
    return r == LenientValue::Reading::Exact || r == LenientValue::Reading::Lenient;
}
bool isNoted(LenientValue::Reading r) {
    return r == LenientValue::Reading::Lenient || r == LenientValue::Reading::Unreadable;
}
KeyValueStore::CommitHook& commitHook() {
    static KeyValueStore::CommitHook hook;
    return hook;
}
// Counts stores, so that a commit answered after its store was replaced changes nothing.
unsigned g_storeSerial = 0;

const char* const kDamagedSuffix = ".corrupt-";
constexpr size_t kStampLength = 16;  // 20261225T141503Z

// "20261225T141503Z": sorts in time order, and reads as a moment in any time zone.
std::string utcStamp(double secondsSince1970) {
    std::time_t t = std::isfinite(secondsSince1970) && secondsSince1970 > 0 ? static_cast<std::time_t>(secondsSince1970)
                                                                          : 0;
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    if (!g_store) {
        g_store = new KeyValueStore(FileUtils::getInstance()->getWritablePath() + "settings.plist");
        ++g_storeSerial;
        registerSingletonRelease(&KeyValueStore::destroyInstance);
    }
    return g_store;
}

void KeyValueStore::destroyInstance() {
    delete g_store;
    g_store = nullptr;
    ++g_storeSerial;
}

void KeyValueStore::setCommitHook(CommitHook hook) { commitHook() = std::move(hook); }

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { load(); }

void KeyValueStore::load() {
    values_.clear();
    flushed_.clear();
    // Before anything is read: a second copy of the game must not clear the first one's writes.
    if (!takeFolderLock()) return;
    // A flush cut short by a kill leaves its temp file; the store itself is whole either way.
    FileUtils::getInstance()->removeLeftoverTempFiles(path_);
    ValueMap stored;
    const FileState state = readFile(stored);
    if (state == FileState::Read) {
        values_ = std::move(stored);
        flushed_ = values_;
    } else if (state == FileState::Damaged) {
        keepDamagedFileAside();
    } else if (state == FileState::Unreadable) {
        // It still holds the player's values while the game runs on defaults: it is never replaced
        // in this run, and the next start reads it again.
        setReadOnly(path_ + " could not be read at start");
    }
}

// The folder's lock: false, and nothing more is written, when another copy of the game holds it.
// A folder that cannot hold a lock file (there is none yet, or it is read-only) counts as free:
// what cannot be written there is told at the flush.
bool KeyValueStore::lockFolder() {
    if (lock_.isHeld() || lock_.tryLock(path_ + ".lock") != FileLock::Result::TakenByAnother) return true;
    engine::logLevel(LogLevel::Error, "settings: another copy of the game is using %s; this one will not write it",
                     FileUtils::splitPath(path_).first.c_str());
    setReadOnly("another copy of the game is using its folder");
    return false;
}

// Another copy of the game is the one that writes: this one reads what is there (without clearing
// that copy's temp files) and runs on it.
bool KeyValueStore::takeFolderLock() {
    if (lockFolder()) return true;
    ValueMap stored;
    if (readFile(stored) == FileState::Read) {
        values_ = std::move(stored);
        flushed_ = values_;
    }
    return false;
}

// The store's path is a full path of its own, never looked up among the assets.
KeyValueStore::FileState KeyValueStore::readFile(ValueMap& out) const {
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) {
        // A first start: every key takes its default.
        if (errno == ENOENT || errno == ENOTDIR) return FileState::Missing;
        engine::logLevel(LogLevel::Error, "settings: cannot open %s: %s", path_.c_str(), std::strerror(errno));
        return FileState::Unreadable;
    }
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && st.st_size > static_cast<off_t>(kMaxFileBytes)) {
        std::fclose(f);
        engine::logLevel(LogLevel::Error, "settings: %s holds %lld bytes, far more than any settings file",
                         path_.c_str(), static_cast<long long>(st.st_size));
        return FileState::Damaged;
    }
    std::string xml;
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && xml.size() <= kMaxFileBytes) xml.append(buf, n);
    bool readFailed = std::ferror(f) != 0;
    std::fclose(f);
    if (readFailed) {
        engine::logLevel(LogLevel::Error, "settings: cannot read %s", path_.c_str());
        return FileState::Unreadable;
    }
    if (xml.size() > kMaxFileBytes) return FileState::Damaged;  // grew while it was read
    Value root;
    int badValues = 0;
    if (!Plist::parseKeepingBadValues(xml, root, badValues) || !root.isMap()) return FileState::Damaged;
    if (badValues > 0) {
        engine::logLevel(LogLevel::Warning, "settings: %s has %d value(s) that do not read as their type; the rest is kept",
                         path_.c_str(), badValues);
    }
    out = std::move(root.asValueMap());
    return FileState::Read;
}

// Keep the damaged file for a look later; the next flush writes a fresh one in its place.
void KeyValueStore::keepDamagedFileAside() const {
    const std::vector<std::string> kept = keptDamagedFiles();
    const std::string aside = damagedFileName(kept);
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        engine::logLevel(LogLevel::Error, "settings: %s is damaged, starting empty; kept as %s", path_.c_str(),
                         aside.c_str());
        pruneDamagedFiles(kept);
    } else {
        engine::logLevel(LogLevel::Error, "settings: %s is damaged, starting empty; cannot keep it as %s: %s",
                         path_.c_str(), aside.c_str(), std::strerror(errno));
    }
}

// The damaged files kept aside, oldest first: by the time in the name, then by its count.
std::vector<std::string> KeyValueStore::keptDamagedFiles() const {
    const auto [dir, base] = FileUtils::splitPath(path_);
    const std::string prefix = base + kDamagedSuffix;
    std::vector<std::pair<std::pair<std::string, int>, std::string>> found;
    if (DIR* folder = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
            const std::string rest = entry->d_name + prefix.size();
            const int count = rest.size() > kStampLength ? std::atoi(rest.c_str() + kStampLength + 1) : 1;
            found.push_back({{rest.substr(0, kStampLength), count}, dir + "/" + entry->d_name});
        }
        ::closedir(folder);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> kept;
    kept.reserve(found.size());
    for (auto& f : found) kept.push_back(std::move(f.second));
    return kept;
}

// The time, and after it a count above that of any file kept from the same second, so that the
// newest sorts last.
std::string KeyValueStore::damagedFileName(const std::vector<std::string>& kept) const {
    const std::string base = path_ + kDamagedSuffix + utcStamp(Clock::wallTime());
    int last = 0;
    for (const std::string& name : kept) {
        if (name.compare(0, base.size(), base) != 0) continue;
        if (name.size() > base.size() && name[base.size()] != '-') continue;
        const int count = name.size() == base.size() ? 1 : std::atoi(name.c_str() + base.size() + 1);
        last = std::max(last, count);
    }
    if (last == 0) return base;
    char count[16];
    std::snprintf(count, sizeof count, "-%02d", last + 1);
    return base + count;
}

// Of those kept before the newest, the oldest go; the newest stays even when a clock set back
// gave it an earlier name.
void KeyValueStore::pruneDamagedFiles(const std::vector<std::string>& keptBefore) const {
    const size_t others = kKeptDamagedFiles - 1;
    for (size_t i = 0; i + others < keptBefore.size(); ++i) {
        if (::unlink(keptBefore[i].c_str()) == 0)
            engine::logLevel(LogLevel::Info, "settings: removed the old %s", keptBefore[i].c_str());
    }
}

void KeyValueStore::noteReading(const std::string& key, const Value& v, bool readable, const char* type) const {
    if (!reportedKeys_.insert(key).second) return;
    if (readable) {
        engine::logLevel(LogLevel::Info, "settings: \"%s\" holds %s; read as %s", key.c_str(),
                         LenientValue::describe(v).c_str(), type);
    } else {
        engine::logLevel(LogLevel::Warning, "settings: \"%s\" holds %s, which does not read as %s; it takes its default",
                         key.c_str(), LenientValue::describe(v).c_str(), type);
    }
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value& v = valueAt(values_, key);
    int out = defaultValue;
    const LenientValue::Reading r = LenientValue::toInt(v, out);
    if (isNoted(r)) noteReading(key, v, r == LenientValue::Reading::Lenient, "an integer");
    return isAnswer(r) ? out : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value& v = valueAt(values_, key);
    bool out = defaultValue;
    const LenientValue::Reading r = LenientValue::toBool(v, out);
    if (isNoted(r)) noteReading(key, v, r == LenientValue::Reading::Lenient, "a flag");
    return isAnswer(r) ? out : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Value& v = valueAt(values_, key);
    std::string out;
    const LenientValue::Reading r = LenientValue::toString(v, out);
    if (isNoted(r)) noteReading(key, v, r == LenientValue::Reading::Lenient, "text");
    return isAnswer(r) ? out : defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) { values_[key] = Value(value); }

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { values_[key] = Value(value); }

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    values_[key] = Value(value);
}

bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::deleteValueForKey(const std::string& key) { values_.erase(key); }

void KeyValueStore::setReadOnly(const std::string& reason) {
    if (readOnlyReason_.empty()) readOnlyReason_ = reason.empty() ? "the port said so" : reason;
}

int KeyValueStore::addFlushListener(FlushListener listener) {
    const int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void KeyValueStore::removeFlushListener(int id) { listeners_.erase(id); }

void KeyValueStore::tell(FlushStage stage) {
    if (stage == FlushStage::Failed) ++failedFlushes_;
    // A copy: a listener may remove itself.
    const std::map<int, FlushListener> listeners = listeners_;
    for (const auto& kv : listeners) {
        if (kv.second) kv.second(stage);
    }
}

bool KeyValueStore::flush() {
    if (isReadOnly()) {
        if (!readOnlyReported_) {
            engine::logLevel(LogLevel::Warning, "settings: %s is not written in this run: %s", path_.c_str(),
                             readOnlyReason_.c_str());
            readOnlyReported_ = true;
        }
        tell(FlushStage::Failed);
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    files->createDirectory(FileUtils::splitPath(path_).first);
    // The folder may only now exist; a copy that started while it did not takes its lock here.
    if (!lockFolder()) return flush();
    tell(FlushStage::Writing);
    bool folderSynced = false;
    if (!files->writeFileAtomically(path_, Plist::write(Value(values_)), &folderSynced)) {
        engine::logLevel(LogLevel::Error, "settings: flush to %s failed; the previous file is kept", path_.c_str());
        // The file an earlier flush put in place is the one kept: its name still has to reach the disk.
        if (folderSyncOwed_) folderSyncOwed_ = !files->syncFolder(FileUtils::splitPath(path_).first);
        tell(FlushStage::Failed);
        return false;
    }
    folderSyncOwed_ = !folderSynced;
    if (folderSyncOwed_) {
        engine::logLevel(LogLevel::Warning, "settings: %s is replaced, but a power cut could still bring back the "
                         "previous one; the next flush syncs its folder again", path_.c_str());
    }
    if (!commitHook()) {
        flushed_ = values_;
        tell(FlushStage::Written);
        return true;
    }
    const unsigned serial = g_storeSerial;
    commitHook()(path_, [self = this, serial, written = values_](bool committed) {
        if (g_store != self || serial != g_storeSerial) return;
        if (committed) self->flushed_ = written;
        self->tell(committed ? FlushStage::Written : FlushStage::Failed);
    });
    return true;
}

}  // namespace engine
