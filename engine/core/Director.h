#pragma once
#include <cstdint>
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

enum class ResolutionPolicy { EXACT_FIT = 0, NO_BORDER = 1, SHOW_ALL = 2, FIXED_HEIGHT = 3, FIXED_WIDTH = 4 };

// GL context attributes the app asks for before the view is made.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8, multisamplingCount = 0;
};

// Owns the running scene, the scheduler, the action manager and the event dispatcher, and steps
// frames: scheduler (timers, updates, then actions), then drawing. Scene changes are immediate.
class Director {
public:
    static Director* getInstance();
    static void destroyInstance();   // ends the running scene and drops everything
    static bool hasInstance();       // without creating one

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // ---- window ----
    void setFrameSize(const Size& pixels);            // the device's screen or window, in pixels
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getWinSize() const { return winSize_; }   // design points
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    float getScaleX() const { return scaleX_; }          // pixels per design point
    float getScaleY() const { return scaleY_; }
    Mat4 getProjection() const;
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // ---- scenes ----
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Exits and drops the running scene (shut-down: nodes leave while every service still stands).
    void endRunningScene();

    // ---- frames ----
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void mainLoop(double dt);                        // one frame of dt seconds: step, then draw
    // The two halves of a frame, for a backend that skips drawing a still screen.
    void stepFrame(double dt);
    void stopAnimation() { animating_ = false; }     // background: no scheduling, no drawing
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    uint64_t getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return deltaTime_; }
    bool isInFrame() const { return inFrame_; }

    // The backend that can draw sets this; without it frames are stepped but not drawn.
    void setDrawHook(std::function<void(Scene*)> hook) { drawHook_ = std::move(hook); }
    bool canDraw() const { return static_cast<bool>(drawHook_); }
    void drawScene();

private:
    Director();
    ~Director();
    void endScene(Scene* scene);

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    RefPtr<EventDispatcher> eventDispatcher_;
    RefPtr<Scene> runningScene_;
    Size frameSize_{1125, 2436};
    Size winSize_{1125, 2436};
    float scaleX_ = 1, scaleY_ = 1;
    double animationInterval_ = 1.0 / 30.0;
    bool animating_ = true;
    bool inFrame_ = false;
    bool displayStats_ = false;
    uint64_t frames_ = 0;
    float deltaTime_ = 0;
    std::function<void(Scene*)> drawHook_;
};

}  // namespace engine
