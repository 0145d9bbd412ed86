/*
 * Holds the single Director, which runs each frame in mainLoop(): stepFrame() advances the clock,
 * the action manager's frame count and the scheduler, whose hook steps the actions, and
 * drawScene() follows if the frame is dirty and can be drawn. Scene changes swap the running scene
 * at once and call its enter and exit methods in a fixed order. The size methods keep design size,
 * visible rectangle and scale in step, and the projection is built from the visible rectangle.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include <cmath>

#include "engine/base/Clock.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
Director* g_director = nullptr;
GLContextAttrs g_glAttrs;
}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

bool Director::hasInstance() { return g_director != nullptr; }

void Director::destroyInstance() {
    // The pointer is cleared only after the delete, so nodes leaving their scene still reach this
    // director through getInstance() instead of making a new one.
    delete g_director;
    g_director = nullptr;
}

Director::Director()
    : scheduler_(RefPtr<Scheduler>::adopt(new Scheduler())),
      actionManager_(RefPtr<ActionManager>::adopt(new ActionManager())),
      eventDispatcher_(RefPtr<EventDispatcher>::adopt(new EventDispatcher())) {
    // The hook holds a plain pointer, so the destructor clears it before the members go.
    ActionManager* am = actionManager_.get();
    scheduler_->setPostUpdateHook([am](float dt) { am->update(dt); });
}

Director::~Director() {
    // The scene leaves first, while scheduler, actions and events can still serve its exit calls.
    endRunningScene();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setPostUpdateHook(nullptr);
    eventDispatcher_->removeAllEventListeners();
}

void Director::setFrameSize(const Size& px) {
    frameSize_ = px;
    markFrameDirty();
    // Keeps the current design width and works out the height anew; another policy has to be set
    // after this call.
    setDesignResolutionSize(winSize_.width, winSize_.height, ResolutionPolicy::FIXED_WIDTH);
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (frameSize_.width <= 0 || frameSize_.height <= 0 || w <= 0 || h <= 0) return;
    double fw = frameSize_.width, fh = frameSize_.height;
    switch (policy) {
        case ResolutionPolicy::FIXED_WIDTH:
            // Width stays at the design width; the height follows the screen's aspect, rounded up.
            winSize_ = {w, static_cast<float>(std::ceil(fh * w / fw))};
            break;
        case ResolutionPolicy::FIXED_HEIGHT: winSize_ = {static_cast<float>(std::ceil(fw * h / fh)), h}; break;
        default: winSize_ = {w, h}; break;
    }
    markFrameDirty();
    // Undoes any letterboxing left by fitFrameSize().
    visible_ = Rect(0, 0, winSize_.width, winSize_.height);
    scaleX_ = static_cast<float>(fw / winSize_.width);
    // The fixed policies use one scale for both axes; the rounded side would otherwise give a
    // slightly different one.
    scaleY_ = policy == ResolutionPolicy::FIXED_WIDTH || policy == ResolutionPolicy::FIXED_HEIGHT
                  ? scaleX_
                  : static_cast<float>(fh / winSize_.height);
    TextureCache::getInstance()->setPixelsPerPoint(std::max(scaleX_, scaleY_));
}

void Director::fitFrameSize(const Size& px) {
    if (px.width <= 0 || px.height <= 0 || winSize_.width <= 0 || winSize_.height <= 0) return;
    frameSize_ = px;
    markFrameDirty();
    const float scale = std::min(px.width / winSize_.width, px.height / winSize_.height);
    Size shown(px.width / scale, px.height / scale);
    // Within a pixel (or a point, whichever is more) of the design's own shape (rounding of a box
    // sized to it), the frame shows exactly it: a bar of less than a pixel is none.
    const float slack = std::max(1.0f, 1.0f / scale);
    if (shown.width - winSize_.width < slack && shown.height - winSize_.height < slack) shown = winSize_;
    // A 1000 x 1000 frame with a 1125 x 2436 design shows 2436 x 2436 points, so the origin's x is
    // (1125 - 2436) / 2 = -655.5 and its y is 0.
    visible_ =
        Rect((winSize_.width - shown.width) / 2, (winSize_.height - shown.height) / 2, shown.width, shown.height);
    scaleX_ = scaleY_ = static_cast<float>(px.width / shown.width);
    TextureCache::getInstance()->setPixelsPerPoint(scaleX_);
}

Mat4 Director::getProjection() const {
    return Mat4::ortho(visible_.getMinX(), visible_.getMaxX(), visible_.getMinY(), visible_.getMaxY(), -1024, 1024);
}

void Director::setGLContextAttrs(const GLContextAttrs& a) { g_glAttrs = a; }
GLContextAttrs Director::getGLContextAttrs() { return g_glAttrs; }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    markFrameDirty();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::endRunningScene() {
    RefPtr<Scene> scene = runningScene_;
    // Cleared before the exit calls, so during them getRunningScene() returns null; the local
    // reference keeps the scene alive.
    runningScene_.reset();
    markFrameDirty();
    if (scene) endScene(scene.get());
}

void Director::endScene(Scene* scene) {
    // Holds the scene until cleanup() is done, even if an exit call drops the other references.
    RefPtr<Scene> keep(scene);
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
}

void Director::replaceScene(Scene* scene) {
    // The running scene already runs: entering it again would register its listeners twice.
    if (!scene || scene == runningScene_.get()) return;
    RefPtr<Scene> keepNew(scene);
    RefPtr<Scene> old = runningScene_;
    runningScene_ = scene;
    markFrameDirty();
    // The old scene exits completely and is let go before the new one enters, though
    // getRunningScene() already gives the new one during those exit calls.
    if (old && old != keepNew) endScene(old.get());
    old.reset();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

bool Director::mainLoop(double dt) {
    const double cpuBefore = Clock::threadCpuSeconds();
    stepFrame(dt);
    // While stopped, the dirty mark is left standing.
    if (!animating_ || !frameDirty_) return false;
    if (!canDraw() || !runningScene_) {
        frameDirty_ = false;  // nothing can show the change; the frame is spent all the same
        return false;
    }
    // Set only around this call, so a drawScene() made from elsewhere counts as a full draw.
    loopFrame_ = true;
    drawScene();
    loopFrame_ = false;
    lastDrawnFrameCpu_ = Clock::threadCpuSeconds() - cpuBefore;
    return true;
}

void Director::stepFrame(double dt) {
    // The clock moves on even while animation is stopped; frames, timers and actions do not.
    Clock::advance(dt);
    if (!animating_) return;
    inFrame_ = true;
    ++frames_;
    deltaTime_ = static_cast<float>(dt);
    // Must come before the scheduler: actions added by a timer in this frame then count their time
    // from the next one.
    actionManager_->beginFrame();
    scheduler_->update(static_cast<float>(dt));
    inFrame_ = false;
}

void Director::markFrameDirty() {
    // Without a director nothing is lost, since a new one starts out dirty.
    if (g_director) g_director->frameDirty_ = true;
}

bool Director::needsRedraw() const { return frameDirty_; }

void Director::setDrawHook(std::function<void(Scene*)> hook) {
    drawHook_ = std::move(hook);
    frameDirty_ = true;
}

void Director::drawScene() {
    // Cleared first: a change made while drawing (a label laying itself out again) draws once more.
    frameDirty_ = false;
    if (!drawHook_ || !runningScene_) return;
    // Keeps the scene alive should the hook replace it while drawing.
    RefPtr<Scene> scene = runningScene_;
    drawHook_(scene.get());
    ++framesDrawn_;
}

}  // namespace engine
