// Fuzzes what the game reads from its package besides the settings: sprite atlases and particle
// files (both XML plists). Every input is tried as both; nothing may crash or read out of bounds,
// and every frame the atlas loader accepts has a positive size inside sane bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/fuzz/QuietLog.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_assets: property broken: %s\n", what);
        std::abort();
    }
}

void tryAtlas(const engine::ValueMap& dict, engine::Texture2D* texture) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithDictionary(dict, texture, "fuzz.plist")) {
        for (const std::string& name : engine::SpriteFrameCache::frameNamesInFile("fuzz.plist")) {
            engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            if (!frame) continue;
            const engine::Size& size = frame->getRect().size;
            check(size.width > 0 && size.height > 0 && size.width <= 16384 && size.height <= 16384,
                  "frame without a sane size");
        }
    }
    cache->removeSpriteFramesFromFile("fuzz.plist");
}

void tryParticles(const engine::ValueMap& dict) {
    auto system = engine::ParticleSystem::createWithDictionary(dict, "");
    if (!system) return;
    auto scene = engine::Scene::create();
    scene->addChild(system);
    for (int i = 0; i < 5; ++i) system->update(1.0f / 30.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    static engine::RefPtr<engine::Texture2D> texture =
        engine::Texture2D::createWithImage(engine::Image::create(256, 256).get());
    engine::Value root;
    if (!engine::Plist::parse(std::string(reinterpret_cast<const char*>(data), size), root) || !root.isMap()) return 0;
    tryAtlas(root.asValueMap(), texture.get());
    tryParticles(root.asValueMap());
    return 0;
}
