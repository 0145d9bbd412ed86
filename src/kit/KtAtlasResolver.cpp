/*
 * Takes an atlas apart by drawing its frames one at a time with a single sprite and saving each
 * captured picture under the frame's name. resolveAtlas makes the checks, lists the frames and
 * starts the run. From then on each saved picture asks for the next frame, until the list ends or
 * a capture fails and finish closes the run. The atlas name, output folder, frame position and
 * file name are members shared by these steps, so one atlas is worked on at a time.
 */
#include "kit/KtAtlasResolver.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeCapture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

KtAtlasResolver* g_atlasResolver = nullptr;

// The part between the last "/" and the last "." after it.
std::string baseNameOf(const std::string& path) {
    // "atlas/ui.plist" gives "ui". In "a.b/ui" the last dot lies before the start of the name, so
    // it belongs to the folder and the result is "ui" as well. ".plist" gives an empty name, which
    // resolveAtlas refuses.
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    size_t end = (dot == std::string::npos || dot < start) ? path.size() : dot;
    return path.substr(start, end - start);
}

// Names come from the atlas file: one that could reach outside the output folder is not written.
bool isSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Two dots are refused anywhere in the name, so "a..png" is skipped too, although it is no
    // path.
    if (name.find("..") != std::string::npos) return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

KtAtlasResolver* KtAtlasResolver::getInstance() {
    if (!g_atlasResolver) {
        g_atlasResolver = new (std::nothrow) KtAtlasResolver();
        if (!g_atlasResolver) return nullptr;
        engine::registerSingletonRelease(&KtAtlasResolver::releaseInstance);
    }
    return g_atlasResolver;
}

void KtAtlasResolver::releaseInstance() {
    // The pointer is cleared before the release, so getInstance never hands out the object being
    // given up; a later call makes a new one.
    KtAtlasResolver* old = g_atlasResolver;
    g_atlasResolver = nullptr;
    if (old) old->release();
}

void KtAtlasResolver::resolveAtlas(const std::string& atlasFile) {
    // A second atlas would overwrite the names and the index that the pending capture still
    // depends on.
    if (active) {
        engine::log("KtAtlasResolver: '%s' is still being written; '%s' ignored", atlasName.c_str(), atlasFile.c_str());
        return;
    }
    if (!engine::RenderContext::isActive()) {
        engine::log("KtAtlasResolver: no renderer, frames cannot be drawn; '%s' not written", atlasFile.c_str());
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(atlasFile)) {
        engine::log("KtAtlasResolver: no atlas '%s'", atlasFile.c_str());
        return;
    }
    std::string base = baseNameOf(atlasFile);
    if (!isSafeFileName(base)) {
        engine::log("KtAtlasResolver: atlas '%s' has no usable base name; not written", atlasFile.c_str());
        return;
    }
    atlasName = atlasFile;
    outputDir = files->getWritablePath() + base;
    if (!files->isDirectoryExist(outputDir) && !files->createDirectory(outputDir)) {
        engine::log("KtAtlasResolver: cannot create '%s'", outputDir.c_str());
        return;
    }
    engine::ValueMap dict = engine::Plist::readMapFromFile(atlasName);
    const engine::Value& frames = engine::valueAt(dict, "frames");
    if (!frames.isMap()) {
        engine::log("KtAtlasResolver: atlas '%s' has no frame dictionary", atlasFile.c_str());
        return;
    }
    // The list is rebuilt for each atlas, since the resolver and its members outlive a run.
    frameNames.clear();
    for (const auto& entry : frames.asValueMap()) frameNames.push_back(entry.first);
    // An atlas the game has loaded already is used as it is and left loaded afterwards: taking
    // its frames out would take them from the running screens too.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The first frame stands for the whole atlas: if the cache knows it, the atlas counts as
    // loaded. The empty test must come first, because front() on an empty vector is undefined.
    ownsAtlas = frameNames.empty() || !cache->getSpriteFrameByName(frameNames.front());
    if (ownsAtlas) cache->addSpriteFramesWithFile(atlasName);
    frameIndex = -1;
    // Set only after the checks above have passed, so a call that returned early does not block
    // the next atlas.
    active = true;
    resolveAFrame();
}

void KtAtlasResolver::resolveAFrame() {
    // When a capture completes inside showNextFrame, saveImageCallback calls back in here while
    // the loop below is still running. That call only leaves a request, and the loop takes it up.
    // When a capture completes later, the loop has already ended and the call starts a new one.
    if (resolving) {
        nextFrameWanted = true;
        return;
    }
    resolving = true;
    do {
        // Cleared before the step, because the step itself may set it; clearing it afterwards
        // would lose the request and stall the run.
        nextFrameWanted = false;
        showNextFrame();
    } while (nextFrameWanted);
    resolving = false;
}

void KtAtlasResolver::showNextFrame() {
    if (!active) return;
    frameIndex = frameIndex < 0 ? 0 : frameIndex + 1;
    // With three names the index goes 0, 1, 2, and the step that reaches 3 ends the run. An empty
    // list ends it on the first step.
    if (frameIndex >= static_cast<int>(frameNames.size())) {
        finish();
        return;
    }
    const std::string& name = frameNames[static_cast<size_t>(frameIndex)];
    if (!isSafeFileName(name)) {
        engine::log("KtAtlasResolver: frame name '%s' would leave '%s'; skipped", name.c_str(), outputDir.c_str());
        // A skipped frame gets no capture and so no callback; the flag is what moves the loop on
        // to the next name.
        nextFrameWanted = true;
        return;
    }
    if (!showFrame(name)) {
        nextFrameWanted = true;
        return;
    }
    // Kept in a member because saveImageCallback needs it, possibly after this method has
    // returned.
    outputFile = outputDir + "/" + name;
    engine::NodeCapture::capture(
        captureSprite.get(), [this](engine::Image* picture) { saveImageCallback(picture); }, 1);
}

bool KtAtlasResolver::showFrame(const std::string& frameName) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        engine::log("KtAtlasResolver: frame '%s' did not load; skipped", frameName.c_str());
        return false;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The sprite is made for the first frame and then reused, within a run and for later atlases;
    // only its frame changes.
    if (!captureSprite) {
        captureSprite = engine::Sprite::createWithSpriteFrame(frame);
        if (!captureSprite) return false;
    } else {
        captureSprite->setSpriteFrame(frame);
    }
    // A scene change since the last atlas took the sprite away with the old scene.
    if (scene && captureSprite->getParent() != scene) {
        // The sprite must leave its old parent before it gets a new one. The RefPtr keeps it alive
        // in between. A new sprite has no parent and is added here too.
        captureSprite->removeFromParent();
        scene->addChild(captureSprite.get());
    }
    engine::Size win = engine::Director::getInstance()->getWinSize();
    captureSprite->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    return true;
}

void KtAtlasResolver::saveImageCallback(engine::Image* picture) {
    if (!active) return;
    if (!picture) {
        // The capture already said why; the remaining frames would fail the same way.
        engine::log("KtAtlasResolver: frame '%s' was not captured; '%s' stopped", outputFile.c_str(),
                    atlasName.c_str());
        finish();
        return;
    }
    // A file that cannot be written is only logged and the run goes on, unlike a failed capture,
    // which ends it.
    if (!picture->savePng(outputFile)) engine::log("KtAtlasResolver: '%s' not written", outputFile.c_str());
    resolveAFrame();
}

void KtAtlasResolver::removeAtlasCache(const std::string& atlasFile) {
    // The atlas's picture carries its name with ".png" for ".plist".
    const std::string suffix = ".plist";
    std::string stem = atlasFile;
    // The size test keeps the subtraction from wrapping for names shorter than the suffix.
    // "ui/menu.plist" becomes "ui/menu", and its texture is looked up as "ui/menu.png".
    if (stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
        stem.resize(stem.size() - suffix.size());
    } else {
        size_t dot = stem.rfind('.');
        size_t slash = stem.rfind('/');
        // The dot counts only after the last slash: "ui.v2/menu" keeps its whole text, where a
        // plain cut at the dot would leave "ui".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.resize(dot);
    }
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlasFile);
    engine::TextureCache::getInstance()->removeTextureForKey(stem + ".png");
}

void KtAtlasResolver::finish() {
    // No further frame is asked for after this, so the loop in resolveAFrame ends, and a late
    // callback returns at its first test.
    active = false;
    if (ownsAtlas) removeAtlasCache(atlasName);
}
