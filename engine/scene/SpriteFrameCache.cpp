/*
 * Reads atlas plists into sprite frames and hands the frames out by name. Loading picks the
 * texture's name, asks TextureCache for the texture, and passes the dictionary on to be checked
 * and turned into frames by frameFromDict. Two maps are kept in step: frames_ owns the current
 * frame of each name, while files_ remembers which frames a plist brought in, both to answer
 * whether it is loaded and to remove its frames again. When two atlases use one name, the later
 * one wins.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/platform/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* g_cache = nullptr;

// The numbers of "{a,b}" or "{{a,b},{c,d}}", in order; missing ones are 0.
std::vector<float> numbersIn(const std::string& s, size_t want) {
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p && out.size() < want) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or point is no number and strtof consumes nothing; without this step
            // forward the loop would stay on the same character for good.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            // Goes on after the number just read. Braces and commas are stepped over one by one,
            // so "{{2,3},{40,50}}" gives 2, 3, 40, 50.
            p = end;
        } else {
            ++p;
        }
    }
    // The parse functions index the result without checking its length, so it must have exactly
    // the wanted count.
    out.resize(want, 0.0f);
    return out;
}

Vec2 parseVec(const Value& v) {
    auto n = numbersIn(v.asString(), 2);
    return {n[0], n[1]};
}
Size parseSize(const Value& v) {
    auto n = numbersIn(v.asString(), 2);
    return {n[0], n[1]};
}
Rect parseRect(const Value& v) {
    auto n = numbersIn(v.asString(), 4);
    return {n[0], n[1], n[2], n[3]};
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // Keeps the slash, so a file name can be appended directly: "ui/icons.plist" gives "ui/". A
    // path without a slash gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

RefPtr<SpriteFrame> frameFromDict(const ValueMap& f, int format, Texture2D* texture) {
    // Files without metadata are known by their keys.
    if (format == 0 && f.count("textureRect")) format = 3;
    // Runs only if the line above did not already settle on 3, so textureRect takes precedence
    // over frame when a dictionary has both.
    if (format == 0 && f.count("frame")) format = 2;
    if (format == 3) {
        Rect rect = parseRect(valueAt(f, "textureRect"));
        Size size = parseSize(valueAt(f, "spriteSize"));
        // spriteSize replaces the size in textureRect only when both its sides are positive; a
        // missing or broken one leaves the rectangle as read.
        if (size.width > 0 && size.height > 0) rect.size = size;
        return SpriteFrame::create(texture, rect, valueAt(f, "textureRotated").asBool(),
                                   parseVec(valueAt(f, "spriteOffset")), parseSize(valueAt(f, "spriteSourceSize")));
    }
    if (format == 1 || format == 2) {
        return SpriteFrame::create(texture, parseRect(valueAt(f, "frame")), valueAt(f, "rotated").asBool(),
                                   parseVec(valueAt(f, "offset")), parseSize(valueAt(f, "sourceSize")));
    }
    // Format 0: plain numbers.
    Rect rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
              valueAt(f, "height").asFloat());
    Vec2 offset(valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat());
    Size original(valueAt(f, "originalWidth").asFloat(), valueAt(f, "originalHeight").asFloat());
    return SpriteFrame::create(texture, rect, false, offset, original);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_cache) {
        g_cache = new SpriteFrameCache();
        // Registered with each new instance, so a cache made again after destroyInstance() is also
        // released.
        registerSingletonRelease(&SpriteFrameCache::destroyInstance);
    }
    return g_cache;
}

void SpriteFrameCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return addSpriteFramesWithFile(plist, ""); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // A plist already loaded is not read again, even if textureFile names another picture this
    // time; remove its frames first to change that.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    ValueMap dict = Plist::readMapFromFile(plist);
    if (dict.empty()) {
        log("SpriteFrameCache: cannot read atlas '%s'", plist.c_str());
        return false;
    }
    // The picture's name comes from the first source that has one: the argument, textureFileName,
    // realTextureFileName, then the plist's own name. Names from the metadata are relative to the
    // plist's directory; the last resort turns "ui/icons.plist" into "ui/icons.png".
    std::string texName = textureFile;
    if (texName.empty()) {
        const ValueMap& meta = valueAt(dict, "metadata").asValueMap();
        std::string inMeta = valueAt(meta, "textureFileName").asString();
        if (inMeta.empty()) inMeta = valueAt(meta, "realTextureFileName").asString();
        if (!inMeta.empty()) {
            texName = directoryOf(plist) + inMeta;
        } else {
            size_t dot = plist.rfind('.');
            texName = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
        }
    }
    Texture2D* texture = TextureCache::getInstance()->addAtlasImage(texName);
    if (texture) texture->decodeAhead();  // while the frames are read and the screen is built
    // Not a failure: the frames are still added with a null texture, so their names and sizes can
    // be used.
    if (!texture)
        log("SpriteFrameCache: atlas '%s' has no picture '%s'; its frames draw nothing", plist.c_str(),
            texName.c_str());
    return addSpriteFramesWithDictionary(dict, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture, const std::string& key) {
    const Value& framesValue = valueAt(dict, "frames");
    if (!framesValue.isMap()) {
        log("SpriteFrameCache: atlas '%s' has no frames", key.c_str());
        return false;
    }
    int format = valueAt(valueAt(dict, "metadata").asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: atlas '%s' has unknown format %d", key.c_str(), format);
        return false;
    }
    // This creates the entry that marks the plist as loaded, even if every frame below is skipped.
    // It comes after the checks, so a rejected dictionary leaves no mark and can be tried again.
    std::map<std::string, const SpriteFrame*>& added = files_[key];
    for (const auto& [name, v] : framesValue.asValueMap()) {
        if (!v.isMap()) continue;
        RefPtr<SpriteFrame> frame = frameFromDict(v.asValueMap(), format, texture);
        if (!frame || !hasUsableSize(*frame)) {
            log("SpriteFrameCache: frame '%s' of '%s' has no usable size; skipped", name.c_str(), key.c_str());
            continue;
        }
        frames_[name] = frame;
        // A plain pointer without ownership, used only for comparing with the frame now in
        // frames_.
        added[name] = frame.get();
    }
    return true;
}

// A positive, finite size no larger than a picture can be, at a finite place.
bool SpriteFrameCache::hasUsableSize(const SpriteFrame& frame) {
    const Rect& r = frame.getRect();
    const Size& original = frame.getOriginalSize();
    const auto side = [](float v) { return std::isfinite(v) && v > 0 && v <= kMaxFrameSide; };
    // The rectangle's sides must be above 0 and at most 16384. The original size has only the
    // upper limit, so 0 passes there.
    return side(r.size.width) && side(r.size.height) && std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
           std::isfinite(original.width) && std::isfinite(original.height) && original.width <= kMaxFrameSide &&
           original.height <= kMaxFrameSide;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const { return files_.count(plist) > 0; }

// An unknown plist is ignored. A name this atlas took over from an earlier one is erased, and the
// earlier frame does not come back.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = files_.find(plist);
    if (it == files_.end()) return;
    // A name a later atlas took over stays with that atlas.
    for (const auto& [name, frame] : it->second) {
        auto current = frames_.find(name);
        if (current != frames_.end() && current->second.get() == frame) frames_.erase(current);
    }
    files_.erase(it);
}

// Replaces a frame of the same name. Nothing is noted in files_, so a new frame added here stays
// when the plist that used the name before is removed.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame && !name.empty()) frames_[name] = frame;
}

// The plist the frame came from still counts as loaded, so adding that plist again does not
// restore the name.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps must go together: with files_ left filled, loading a plist again would return true
    // without adding its frames.
    frames_.clear();
    files_.clear();
}

// The cache keeps ownership; a caller that needs the frame beyond its removal from the cache must
// hold its own reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// Reads the plist afresh and leaves the cache alone. The names may include frames that loading
// would skip for their size.
std::vector<std::string> SpriteFrameCache::frameNamesInFile(const std::string& plist) {
    std::vector<std::string> names;
    ValueMap dict = Plist::readMapFromFile(plist);
    const Value& frames = valueAt(dict, "frames");
    if (!frames.isMap()) return names;
    for (const auto& kv : frames.asValueMap()) names.push_back(kv.first);
    return names;
}

}  // namespace engine
