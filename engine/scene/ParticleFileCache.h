#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/platform/Value.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {

// Particle files read and parsed once, with the emitter settings each describes and where each
// names its picture: effects start by the dozen (every falling tile has a tail, every merge its
// sparks) and should not each read the package again. A file that cannot be read is remembered
// as empty. Released with the other single instances when the engine stops.
class ParticleFileCache {
public:
    static ParticleFileCache* getInstance();
    static void destroyInstance();

    // The file's description; empty (with a log line, once) when it cannot be read.
    const ValueMap& description(const std::string& plistFile);
    // The emitter the file describes; null (with a log line, once) when it has none.
    const ParticleSystem::Settings* settings(const std::string& plistFile);
    // The first of dir + name and name that is a file of the package, or "" when neither is.
    const std::string& picturePath(const std::string& dir, const std::string& name);

private:
    std::map<std::string, ValueMap> descriptions_;
    std::map<std::string, std::unique_ptr<ParticleSystem::Settings>> settings_;  // null: none
    std::map<std::string, std::string> pictures_;
};

}  // namespace engine
