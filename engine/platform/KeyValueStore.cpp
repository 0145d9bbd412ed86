#include "engine/platform/KeyValueStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace engine {

namespace {

KeyValueStore* g_store = nullptr;

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    if (!g_store) {
        g_store = new KeyValueStore(FileUtils::getInstance()->getWritablePath() + "settings.plist");
        registerSingletonRelease(&KeyValueStore::destroyInstance);
    }
    return g_store;
}

void KeyValueStore::destroyInstance() {
    delete g_store;
    g_store = nullptr;
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { load(); }

void KeyValueStore::load() {
    values_.clear();
    flushed_.clear();
    // A flush cut short by a kill leaves its temp file; the store itself is whole either way.
    FileUtils::getInstance()->removeLeftoverTempFiles(path_);
    ValueMap stored;
    const FileState state = readFile(stored);
    fileUnread_ = state == FileState::Unreadable;
    if (state == FileState::Read) {
        values_ = std::move(stored);
        flushed_ = values_;
    } else if (state == FileState::Damaged) {
        keepDamagedFileAside();
    }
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
    std::string xml;
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) xml.append(buf, n);
    bool readFailed = std::ferror(f) != 0;
    std::fclose(f);
    if (readFailed) {
        engine::logLevel(LogLevel::Error, "settings: cannot read %s", path_.c_str());
        return FileState::Unreadable;
    }
    Value root;
    if (!Plist::parse(xml, root) || !root.isMap()) return FileState::Damaged;
    out = std::move(root.asValueMap());
    return FileState::Read;
}

// Keep the damaged file for a look later; the next flush writes a fresh one in its place.
void KeyValueStore::keepDamagedFileAside() const {
    const std::string aside = path_ + ".corrupt";
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        engine::logLevel(LogLevel::Error, "settings: %s is damaged, starting empty; kept as %s", path_.c_str(),
                         aside.c_str());
    } else {
        engine::logLevel(LogLevel::Error, "settings: %s is damaged, starting empty; cannot keep it as %s: %s",
                         path_.c_str(), aside.c_str(), std::strerror(errno));
    }
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value& v = valueAt(values_, key);
    return v.getType() == Value::Type::Integer ? v.asInt() : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value& v = valueAt(values_, key);
    return v.getType() == Value::Type::Boolean ? v.asBool() : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Value& v = valueAt(values_, key);
    return v.getType() == Value::Type::String ? v.asString() : defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) { values_[key] = Value(value); }

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { values_[key] = Value(value); }

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    values_[key] = Value(value);
}

bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::deleteValueForKey(const std::string& key) { values_.erase(key); }

bool KeyValueStore::flush() {
    // A file that was there but could not be read when the store opened still holds the player's
    // values, while the game runs on defaults: it is never replaced in this run, and the next start
    // reads it again.
    if (fileUnread_) {
        if (!unreadFileReported_) {
            engine::logLevel(LogLevel::Error, "settings: %s could not be read at start; it is not replaced in this run",
                             path_.c_str());
            unreadFileReported_ = true;
        }
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    files->createDirectory(FileUtils::splitPath(path_).first);
    if (!files->writeFileAtomically(path_, Plist::write(Value(values_)))) {
        engine::logLevel(LogLevel::Error, "settings: flush to %s failed; the previous file is kept", path_.c_str());
        return false;
    }
    flushed_ = values_;
    return true;
}

}  // namespace engine
