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
//
// A frame is drawn only when something on screen changed since the last drawn one. Whatever
// changes what the screen shows says so with markFrameDirty(): nodes do it from their setters
// (position, size, scale, rotation, visibility, opacity, colour, order, children, pictures,
// texts), particle systems while particles live, time-driven shaders while they draw, the backend
// when the window is resized, exposed or brought back. A still screen then costs no drawing at all.
class Director {
public:
    static Director* getInstance();
    static void destroyInstance();  // ends the running scene and drops everything
    static bool hasInstance();  // without creating one

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // ---- window ----
    void setFrameSize(const Size& pixels);  // the device's screen or window, in pixels
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getWinSize() const { return winSize_; }  // design points
    // The frame changed size while the app runs (a resized window): the screens keep the design
    // size they were laid out for and are shown whole, scaled into the middle of the frame; bars at
    // two sides show what lies outside the design rectangle (the clear colour, as a rule).
    void fitFrameSize(const Size& pixels);
    // What the frame shows, in design points: the design rectangle, or more of the plane around it
    // once fitFrameSize has letterboxed a frame of another shape.
    Size getVisibleSize() const { return visible_.size; }
    Vec2 getVisibleOrigin() const { return visible_.origin; }
    const Rect& getVisibleRect() const { return visible_; }
    // The design point shown at a place of the frame given as fractions of its width and height
    // from its top-left corner (how a port's pointer sees it), letterboxing included.
    Vec2 shownPointAt(float fromLeft, float fromTop) const {
        return {visible_.getMinX() + fromLeft * visible_.size.width,
                visible_.getMinY() + (1.0f - fromTop) * visible_.size.height};
    }
    float getScaleX() const { return scaleX_; }  // pixels per design point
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
    // One frame of dt seconds: step, then draw when the frame is dirty. True when a frame was
    // drawn, which the backend then presents.
    bool mainLoop(double dt);
    // The two halves of a frame, for a backend that draws on its own terms.
    void stepFrame(double dt);
    void stopAnimation() { animating_ = false; }  // background: no scheduling, no drawing
    void startAnimation() {
        animating_ = true;
        frameDirty_ = true;
    }
    bool isAnimating() const { return animating_; }
    uint64_t getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return deltaTime_; }
    bool isInFrame() const { return inFrame_; }

    // ---- redrawing ----
    // Something that shows has changed: the next frame is drawn. Cheap; callable at any time,
    // also before a director exists.
    static void markFrameDirty();
    // Whether the next frame must be drawn (what a backend asks before drawing).
    bool needsRedraw() const;
    // Frames drawn since the director was made, and this thread's CPU time of the last drawn
    // frame (its step and its drawing), in seconds.
    uint64_t getFramesDrawn() const { return framesDrawn_; }
    double getLastDrawnFrameCpu() const { return lastDrawnFrameCpu_; }

    // The backend that can draw sets this; without it frames are stepped but not drawn.
    void setDrawHook(std::function<void(Scene*)> hook);
    bool canDraw() const { return static_cast<bool>(drawHook_); }
    // Draws the running scene now, dirty or not (a screenshot, a test), and clears the mark.
    void drawScene();
    // Whether the frame being drawn is the frame loop's (mainLoop): on a surface that keeps its
    // pixels it may draw only what changed. drawScene() called by itself draws the whole frame.
    bool isDrawingLoopFrame() const { return loopFrame_; }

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
    Rect visible_{0, 0, 1125, 2436};
    float scaleX_ = 1, scaleY_ = 1;
    double animationInterval_ = 1.0 / 30.0;
    bool animating_ = true;
    bool frameDirty_ = true;
    bool inFrame_ = false;
    bool displayStats_ = false;
    uint64_t frames_ = 0;
    uint64_t framesDrawn_ = 0;
    double lastDrawnFrameCpu_ = 0;
    float deltaTime_ = 0;
    std::function<void(Scene*)> drawHook_;
    bool loopFrame_ = false;
};

}  // namespace engine
