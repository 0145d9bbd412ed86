#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/Value.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Sprite frames by name, read from atlas plists (texture-packer formats 2 and 3; 0 and 1 where
// they say the same). Frames and sizes come from the plist alone: the atlas picture is decoded
// only when something draws from it.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // False (and a log line) when the plist is missing or has no frames.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture, const std::string& key);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void removeSpriteFramesFromFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t size() const { return frames_.size(); }

    // Frame names of an atlas file in the order the file lists them.
    static std::vector<std::string> frameNamesInFile(const std::string& plist);

private:
    static constexpr float kMaxFrameSide = 16384;  // the largest picture the engine makes
    static bool hasUsableSize(const SpriteFrame& frame);
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    // plist -> the frames it added, by name; another atlas may have replaced a name since.
    std::map<std::string, std::map<std::string, const SpriteFrame*>> files_;
};

}  // namespace engine
