/*
 * Looks up particle descriptions, emitter settings and picture paths, doing the file work on the
 * first request and answering from a map afterwards. settings() builds on description(), and
 * describing an emitter can call back into picturePath(), so one load may fill all three maps.
 * Failures are stored as well and stay until destroyInstance.
 */
#include "engine/scene/ParticleFileCache.h"

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace engine {

namespace {
ParticleFileCache* g_cache = nullptr;
}

ParticleFileCache* ParticleFileCache::getInstance() {
    if (!g_cache) {
        g_cache = new ParticleFileCache();
        registerSingletonRelease(&ParticleFileCache::destroyInstance);
    }
    return g_cache;
}

void ParticleFileCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

const ValueMap& ParticleFileCache::description(const std::string& plistFile) {
    auto it = descriptions_.find(plistFile);
    if (it != descriptions_.end()) return it->second;
    ValueMap dict = Plist::readMapFromFile(plistFile);
    if (dict.empty()) log("ParticleSystem: cannot read '%s'", plistFile.c_str());
    // The reference stays good while other files are added, since std::map does not move its
    // entries; destroyInstance ends it.
    return descriptions_.emplace(plistFile, std::move(dict)).first->second;
}

const ParticleSystem::Settings* ParticleFileCache::settings(const std::string& plistFile) {
    auto it = settings_.find(plistFile);
    if (it != settings_.end()) return it->second.get();
    std::unique_ptr<ParticleSystem::Settings> made;
    const ValueMap& dict = description(plistFile);
    if (!dict.empty()) {
        const size_t slash = plistFile.rfind('/');
        // Keeps the slash, so a name can be appended directly: "fx/spark.plist" gives "fx/".
        const std::string dir = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
        made = std::make_unique<ParticleSystem::Settings>(ParticleSystem::describe(dict, dir));
        if (made->total <= 0) {
            log("ParticleSystem: '%s' describes no particles", plistFile.c_str());
            made.reset();
        }
    }
    return settings_.emplace(plistFile, std::move(made)).first->second.get();
}

const std::string& ParticleFileCache::picturePath(const std::string& dir, const std::string& name) {
    // The zero character keeps pairs apart: "a" with "bc" and "ab" with "c" would otherwise share
    // a key.
    const std::string key = dir + '\0' + name;
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;
    std::string found;
    FileUtils* fu = FileUtils::getInstance();
    for (const std::string& candidate : {dir + name, name}) {
        if (fu->isFileExist(candidate)) {
            found = candidate;
            break;
        }
    }
    return pictures_.emplace(key, std::move(found)).first->second;
}

}  // namespace engine
