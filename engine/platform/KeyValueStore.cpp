#include "engine/platform/KeyValueStore.h"

#include <dirent.h>
#include <fcntl.h>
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
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/LenientValue.h"
#include "engine/platform/Plist.h"
#include "engine/platform/PlistSalvage.h"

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
    std::time_t t =
        std::isfinite(secondsSince1970) && secondsSince1970 > 0 ? static_cast<std::time_t>(secondsSince1970) : 0;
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
    salvaged_ = false;
    // Before anything is read: a second copy of the game must not clear the first one's writes.
    if (!takeFolderLock()) return;
    // A flush cut short by a kill leaves its temp file; the store itself is whole either way.
    FileUtils::getInstance()->removeLeftoverTempFiles(path_);
    ValueMap stored;
    std::string bytes;
    const FileState state = readFile(stored, bytes);
    switch (state) {
        case FileState::Read:
            values_ = std::move(stored);
            flushed_ = values_;
            break;
        case FileState::Salvaged:
        case FileState::Oversized:
            // What was read is all there is of the player's values: the file stays, to be
            // replaced by the next flush, and a copy of it is kept for a look.
            salvaged_ = state == FileState::Salvaged;
            values_ = std::move(stored);
            flushed_ = values_;
            keepCopyAside(bytes);
            break;
        case FileState::NotAFile:
        case FileState::Damaged: keepDamagedFileAside(); break;
        case FileState::Unreadable:
            // It still holds the player's values while the game runs on defaults: it is never
            // replaced in this run, and the next start reads it again.
            setReadOnly(path_ + " could not be read at start");
            break;
        case FileState::Missing: break;
    }
}

// The folder's lock, taken on the folder itself: no file beside the settings can be removed or
// replaced to slip a second copy past it. False, and nothing more is written, when another copy of
// the game holds it or it cannot be taken at all (an unusable lock is no proof the folder is
// free). A folder that is not there yet is free: it is made, and locked, at the first flush. Held,
// it is checked to be still the folder of that name (not moved away and another put there).
bool KeyValueStore::lockFolder() {
    const std::string folder = FileUtils::splitPath(path_).first;
    if (lock_.isHeld() && lock_.covers(folder)) return true;
    if (lock_.isHeld()) {
        engine::logLevel(LogLevel::Warning,
                         "settings: %s is no longer the folder this copy of the game locked; locking it again",
                         folder.c_str());
        lock_.unlock();
    }
    const FileLock::Result r = lock_.tryLock(folder);
    if (r == FileLock::Result::Held || r == FileLock::Result::Missing) return true;
    if (r == FileLock::Result::TakenByAnother) {
        engine::logLevel(LogLevel::Error, "settings: another copy of the game is using %s; this one will not write it",
                         folder.c_str());
        setReadOnly("another copy of the game is using its folder");
    } else {
        engine::logLevel(LogLevel::Error, "settings: cannot lock %s (%s); this copy of the game will not write it",
                         folder.c_str(), lock_.lastError().c_str());
        setReadOnly("its folder cannot be locked");
    }
    return false;
}

// Another copy of the game is the one that writes: this one reads what is there (without clearing
// that copy's temp files) and runs on it.
bool KeyValueStore::takeFolderLock() {
    if (lockFolder()) return true;
    ValueMap stored;
    std::string bytes;
    const FileState state = readFile(stored, bytes);
    if (state == FileState::Read || state == FileState::Salvaged || state == FileState::Oversized) {
        salvaged_ = state == FileState::Salvaged;
        values_ = std::move(stored);
        flushed_ = values_;
    }
    return false;
}

namespace {
const char* fileKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    return "no regular file";
}

// Text that is no UTF-8 (a byte changed on the disk): the writer never writes it.
bool holdsBadText(const Value& v) {
    switch (v.getType()) {
        case Value::Type::String: return !Utf8::isValid(v.asString());
        case Value::Type::Map:
            for (const auto& kv : v.asValueMap()) {
                if (!Utf8::isValid(kv.first) || holdsBadText(kv.second)) return true;
            }
            return false;
        case Value::Type::Vector:
            for (const Value& e : v.asValueVector()) {
                if (holdsBadText(e)) return true;
            }
            return false;
        default: return false;
    }
}

// Leaves out the entries whose key or text is no UTF-8; answers how many.
int dropBadText(ValueMap& values) {
    int dropped = 0;
    for (auto it = values.begin(); it != values.end();) {
        if (Utf8::isValid(it->first) && !holdsBadText(it->second)) {
            ++it;
            continue;
        }
        ++dropped;
        it = values.erase(it);
    }
    return dropped;
}
}  // namespace

// The store's path is a full path of its own, never looked up among the assets. Only a regular
// file is read: it is opened without waiting (a FIFO would hold the game before its first frame
// for ever) and looked at before a byte is read.
KeyValueStore::FileState KeyValueStore::readFile(ValueMap& out, std::string& bytes) const {
    bytes.clear();
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A first start: every key takes its default.
        if (errno == ENOENT || errno == ENOTDIR) return FileState::Missing;
        const int openError = errno;
        struct stat there;
        if (::stat(path_.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {  // a socket cannot be opened
            engine::logLevel(LogLevel::Error, "settings: %s is %s, not a settings file; it is not read", path_.c_str(),
                             fileKind(there.st_mode));
            return FileState::NotAFile;
        }
        engine::logLevel(LogLevel::Error, "settings: cannot open %s: %s", path_.c_str(), std::strerror(openError));
        return FileState::Unreadable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        engine::logLevel(LogLevel::Error, "settings: cannot look at %s: %s", path_.c_str(), std::strerror(errno));
        ::close(fd);
        return FileState::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        engine::logLevel(LogLevel::Error, "settings: %s is %s, not a settings file; it is not read", path_.c_str(),
                         fileKind(st.st_mode));
        return FileState::NotAFile;
    }
    if (st.st_size > static_cast<off_t>(kMaxReadBytes)) {
        ::close(fd);
        engine::logLevel(LogLevel::Error, "settings: %s holds %lld bytes, more than the %zu read of any settings file",
                         path_.c_str(), static_cast<long long>(st.st_size), kMaxReadBytes);
        return FileState::Damaged;
    }
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    bool readFailed = false;
    while (bytes.size() <= kMaxReadBytes) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readFailed = true;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (readFailed) {
        engine::logLevel(LogLevel::Error, "settings: cannot read %s", path_.c_str());
        bytes.clear();
        return FileState::Unreadable;
    }
    if (bytes.size() > kMaxReadBytes) return FileState::Damaged;  // grew while it was read
    return parseFile(bytes, out);
}

// A whole property list is read as it stands; one that is not (or one larger than the writer
// writes) keeps what can be read of it, entry by entry.
KeyValueStore::FileState KeyValueStore::parseFile(const std::string& bytes, ValueMap& out) const {
    Value root;
    int badValues = 0;
    const bool whole = Plist::parseKeepingBadValues(bytes, root, badValues) && root.isMap();
    if (whole && badValues > 0) {
        engine::logLevel(LogLevel::Warning,
                         "settings: %s has %d value(s) that do not read as their type; the rest is kept", path_.c_str(),
                         badValues);
    }
    // Text is UTF-8 by then, whatever the file's encoding; a byte that is not costs its entry.
    const int badText = whole ? dropBadText(root.asValueMap()) : 0;
    if (badText > 0) {
        engine::logLevel(LogLevel::Error, "settings: %s is damaged; %d entr%s with bytes that are no UTF-8 left out",
                         path_.c_str(), badText, badText == 1 ? "y" : "ies");
    }
    // Nothing left to read is a damaged file like any other (and one with nothing in it, past the bound).
    if (whole && root.asValueMap().empty() && (badText > 0 || bytes.size() > kMaxFileBytes)) return FileState::Damaged;
    if (whole && bytes.size() <= kMaxFileBytes) {
        out = std::move(root.asValueMap());
        return badText > 0 ? FileState::Salvaged : FileState::Read;
    }
    if (whole) {
        engine::logLevel(LogLevel::Error,
                         "settings: %s holds %zu bytes, more than the game writes; it is read, and the "
                         "largest values the game does not use go at the next flush",
                         path_.c_str(), bytes.size());
        out = std::move(root.asValueMap());
        return FileState::Oversized;
    }
    PlistSalvage::Result salvage = PlistSalvage::read(bytes);
    if (salvage.values.empty()) return FileState::Damaged;
    engine::logLevel(LogLevel::Error,
                     "settings: %s is damaged; %d entr%s read from it, %d lost (they take their defaults)",
                     path_.c_str(), salvage.kept, salvage.kept == 1 ? "y" : "ies", salvage.lost);
    out = std::move(salvage.values);
    return FileState::Salvaged;
}

// A copy of a file read in part, for a look later: the file itself stays until a flush replaces it.
void KeyValueStore::keepCopyAside(const std::string& bytes) const {
    const std::vector<std::string> kept = keptDamagedFiles();
    const std::string aside = damagedFileName(kept);
    if (FileUtils::getInstance()->writeFileAtomically(aside, bytes)) {
        engine::logLevel(LogLevel::Error, "settings: a copy of %s as it was read is kept as %s", path_.c_str(),
                         aside.c_str());
        pruneDamagedFiles(kept);
    } else {
        engine::logLevel(LogLevel::Error, "settings: cannot keep a copy of %s as %s", path_.c_str(), aside.c_str());
    }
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
        engine::logLevel(LogLevel::Warning,
                         "settings: \"%s\" holds %s, which does not read as %s; it takes its default", key.c_str(),
                         LenientValue::describe(v).c_str(), type);
    }
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    know(key);
    const Value& v = valueAt(values_, key);
    int out = defaultValue;
    const LenientValue::Reading r = LenientValue::toInt(v, out);
    if (isNoted(r)) noteReading(key, v, r == LenientValue::Reading::Lenient, "an integer");
    return isAnswer(r) ? out : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    know(key);
    const Value& v = valueAt(values_, key);
    bool out = defaultValue;
    const LenientValue::Reading r = LenientValue::toBool(v, out);
    if (isNoted(r)) noteReading(key, v, r == LenientValue::Reading::Lenient, "a flag");
    return isAnswer(r) ? out : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    know(key);
    const Value& v = valueAt(values_, key);
    std::string out;
    const LenientValue::Reading r = LenientValue::toString(v, out);
    if (isNoted(r)) noteReading(key, v, r == LenientValue::Reading::Lenient, "text");
    return isAnswer(r) ? out : defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    know(key);
    values_[key] = Value(value);
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    know(key);
    values_[key] = Value(value);
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    know(key);
    values_[key] = Value(value);
}

bool KeyValueStore::hasKey(const std::string& key) const {
    know(key);
    return values_.count(key) != 0;
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    know(key);
    values_.erase(key);
}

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

// The file as written must read back as a whole (its reader takes no more than kMaxFileBytes so):
// values under keys the game has not used in this run (left by another version, or put there by
// hand) are dropped, the largest first, until it fits. The game's own values are written whatever
// their size; the reader still reads them, up to kMaxReadBytes.
std::string KeyValueStore::fittedText() {
    std::string text = Plist::write(Value(values_));
    if (text.size() <= kMaxFileBytes) return text;
    const size_t emptySize = Plist::write(Value(ValueMap{})).size();
    std::vector<std::pair<size_t, std::string>> unknown;
    for (const auto& kv : values_) {
        if (knownKeys_.count(kv.first)) continue;
        const size_t written = Plist::write(Value(ValueMap{{kv.first, kv.second}})).size();
        unknown.emplace_back(written > emptySize ? written - emptySize : 0, kv.first);
    }
    std::sort(unknown.begin(), unknown.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    size_t size = text.size();
    for (const auto& [written, key] : unknown) {
        if (size <= kMaxFileBytes) break;
        engine::logLevel(LogLevel::Warning,
                         "settings: \"%s\", %zu bytes written, is no value of the game's; it is "
                         "dropped so that %s stays within %zu bytes",
                         Utf8::cut(key, 60).c_str(), written, path_.c_str(), kMaxFileBytes);
        values_.erase(key);
        size = size > written ? size - written : 0;
    }
    text = Plist::write(Value(values_));
    if (text.size() > kMaxFileBytes) {
        engine::logLevel(LogLevel::Warning,
                         "settings: the game's own values come to %zu bytes, more than the %zu a "
                         "settings file holds; written all the same",
                         text.size(), kMaxFileBytes);
    }
    return text;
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
    if (!files->writeFileAtomically(path_, fittedText(), &folderSynced)) {
        engine::logLevel(LogLevel::Error, "settings: flush to %s failed; the previous file is kept", path_.c_str());
        // The file an earlier flush put in place is the one kept: its name still has to reach the disk.
        if (folderSyncOwed_) folderSyncOwed_ = !files->syncFolder(FileUtils::splitPath(path_).first);
        tell(FlushStage::Failed);
        return false;
    }
    folderSyncOwed_ = !folderSynced;
    if (folderSyncOwed_) {
        engine::logLevel(LogLevel::Warning,
                         "settings: %s is replaced, but a power cut could still bring back the "
                         "previous one; the next flush syncs its folder again",
                         path_.c_str());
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
