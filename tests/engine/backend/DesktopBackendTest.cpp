/*
 * Runs small applications through DesktopBackend::run in SDL's offscreen video driver and checks
 * what they heard. Each application drives its own test: a callback scheduled on its scene counts
 * frames and, at chosen ones, pushes SDL events, resizes the window or ends the run. What it sees
 * goes into the global g_seen, which the test reads once run has returned. The order therefore
 * matters: environment, an emptied g_seen and the application factory come before the run, and the
 * factory is cleared after it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/AppRunner.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// What the application saw during a windowed run, kept after the run has torn everything down.
struct Seen {
    std::vector<std::string> calls;
    std::vector<std::string> input;
    // Design points of the touches that began or moved, in order; an ended or cancelled touch adds
    // none.
    std::vector<Vec2> touchAt;
    Size frame, win;
    // Read two frames after the window is resized, to compare with the first frame's sizes above.
    Size resizedFrame, resizedWin;
    uint64_t frames = 0;
    double frameTime = 0;
    bool drawing = false;
};
// Global because run makes the application itself through the factory, so the test holds no
// pointer to it, and the listeners capture no record to write to.
Seen g_seen;

// SDL copies the event into its queue, so the address of this parameter need not outlive the call
// and callers can reuse their event.
void push(SDL_Event e) { SDL_PushEvent(&e); }

// Queues a drag that is never released, then a minimise, a restore and a Back key. The press is at
// the middle of the 390 x 844 window and the move goes to y 211, a quarter of the way down. With
// no button up in the script, the minimise is what has to finish the touch.
void pushScript() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 195;
    e.button.y = 422;
    push(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 195;
    e.motion.y = 211;
    push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    // The type is still SDL_WINDOWEVENT from the minimise, so the one field is enough.
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    e.type = SDL_KEYUP;
    push(e);
}

// Takes window points counted from the top left. The release reuses the press event, so both carry
// the same button and place.
void pushTap(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
}

class WindowedApp : public Application {
public:
    void initGLContextAttrs() override { g_seen.calls.push_back("initGLContextAttrs"); }
    bool applicationDidFinishLaunching() override {
        g_seen.calls.push_back("didFinishLaunching");
        Director* d = Director::getInstance();
        // The width is held at 1125 and the height follows the window: 1125 x 844 / 390 is about
        // 2434.6, which comes out as 2435 and not the 2436 asked for.
        d->setDesignResolutionSize(1125, 2436, ResolutionPolicy::FIXED_WIDTH);
        auto scene = Scene::create();
        d->runWithScene(scene);
        auto touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [](Touch* t, Event*) {
            g_seen.input.push_back("began");
            g_seen.touchAt.push_back(t->getLocation());
            return true;
        };
        touch->onTouchMoved = [](Touch* t, Event*) {
            g_seen.input.push_back("moved");
            g_seen.touchAt.push_back(t->getLocation());
        };
        touch->onTouchEnded = [](Touch*, Event*) { g_seen.input.push_back("ended"); };
        touch->onTouchCancelled = [](Touch*, Event*) { g_seen.input.push_back("cancelled"); };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
        auto keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [](int code, Event*) { g_seen.input.push_back("key down " + std::to_string(code)); };
        keys->onKeyReleased = [](int code, Event*) { g_seen.input.push_back("key up " + std::to_string(code)); };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        for (const char* name : {"app_background", "app_foreground"}) {
            d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                EventListenerCustom::create(name, [name](Event*) { g_seen.input.push_back(name); }), scene);
        }
        // The script of the run, keyed by frame number. Sizes are noted in frame 1 before anything
        // changes, input is queued in frame 2, the window grows in frame 4, and its effect is read
        // in frame 6. The tap queued there is heard in frame 7, the last one.
        scene->schedule(
            [](float) {
                Director* dir = Director::getInstance();
                g_seen.frames = dir->getTotalFrames();
                g_seen.frameTime = Clock::frameTime();
                if (g_seen.frames == 1) {
                    g_seen.frame = dir->getFrameSize();
                    g_seen.win = dir->getWinSize();
                }
                // Overwritten in each frame, so the test sees the state of the last one.
                g_seen.drawing = FrameRenderer::isAttached() && dir->canDraw();
                if (g_seen.frames == 2) pushScript();
                // The application is given no window handle, so it takes the one whose GL context
                // is current. The width doubles and the height stays.
                if (g_seen.frames == 4) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 780, 844);
                if (g_seen.frames == 6) {
                    g_seen.resizedFrame = dir->getFrameSize();
                    g_seen.resizedWin = dir->getWinSize();
                    // The middle of the resized window. Mapped with the old width of 390, x would
                    // land on the design's right edge, 1125, instead of 562.5.
                    pushTap(390, 422);
                }
            },
            0, "watch");
        return true;
    }
    // Entered twice in this run: at the scripted minimise and again when the run ends.
    void applicationDidEnterBackground() override {
        g_seen.calls.push_back("didEnterBackground");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        g_seen.calls.push_back("willEnterForeground");
        Director::getInstance()->startAnimation();
    }
};

TEST(DesktopBackend, RunsTheApplicationInAnOffscreenWindowAndDeliversInput) {
    // The last argument, 0, leaves a driver already chosen in the environment alone. SDL reads
    // these when it starts, so they are set before the run.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    g_seen = {};
    // This test binary has no game factory of its own to keep.
    Application::setFactory([] { return std::make_unique<WindowedApp>(); });
    DesktopOptions o;
    // One frame more than the script's last act, so that the tap from frame 6 is still delivered.
    o.maxFrames = 7;
    int status = DesktopBackend::run(o);
    Application::setFactory(nullptr);

    ASSERT_EQ(status, 0);
    // The last one: the run ending is a quit, which goes to the background first.
    std::vector<std::string> calls{"initGLContextAttrs", "didFinishLaunching", "didEnterBackground",
                                   "willEnterForeground", "didEnterBackground"};
    EXPECT_EQ(g_seen.calls, calls);
    EXPECT_EQ(g_seen.frames, 7u);
    // Frames come no faster than the interval (the first one at once), and no delta passes 0.1 s.
    EXPECT_GE(g_seen.frameTime, 6.0 / 30 - 0.01);
    // Seven frames have six gaps, 6 / 30 = 0.2 s less 0.01 s of slack for the lower bound; seven
    // deltas of at most 0.1 s give 0.7 s for the upper.
    EXPECT_LE(g_seen.frameTime, 7 * AppRunner::kMaxFrameDelta);
    EXPECT_TRUE(g_seen.drawing);
    EXPECT_GT(g_seen.frame.width, 0);
    EXPECT_EQ(g_seen.win.width, 1125);
    EXPECT_EQ(g_seen.frame, Size(390, 844));
    EXPECT_EQ(g_seen.win, Size(1125, 2435));
    // A window resized once the app runs keeps the design its screens were laid out for: they are
    // shown whole, scaled into the middle, with bars at the sides.
    EXPECT_EQ(g_seen.resizedFrame, Size(780, 844));
    // Laying the design out afresh for 780 x 844 would make it about 1217 high, so an unchanged
    // 2435 shows that it was kept.
    EXPECT_EQ(g_seen.resizedWin, Size(1125, 2435));
    // The drag's touch was cancelled by the minimise, and the restore and Back keys followed.
    std::vector<std::string> input{"began",      "moved",    "cancelled", "app_background", "app_foreground",
                                   "key down 6", "key up 6", "began",     "ended",          "app_background"};
    EXPECT_EQ(g_seen.input, input);
    // The drag's start, its move, and the tap's start.
    ASSERT_EQ(g_seen.touchAt.size(), 3u);
    EXPECT_NEAR(g_seen.touchAt[0].x, 562.5, 0.5);
    EXPECT_NEAR(g_seen.touchAt[0].y, g_seen.win.height / 2, 0.5);
    // Window y 211 is a quarter down from the top, and design y counts from the bottom: (844 -
    // 211) / 844 = 0.75.
    EXPECT_NEAR(g_seen.touchAt[1].y, g_seen.win.height * 0.75, 0.5);
    // The window's centre is the design's centre in the letterboxed picture.
    EXPECT_NEAR(g_seen.touchAt[2].x, 562.5, 0.5) << "mapped with the resized window";
    EXPECT_NEAR(g_seen.touchAt[2].y, 1217.5, 0.5);
}

// However the window's run is ended (the window closed, SIGTERM, SIGINT: SDL makes its quit event
// of each), the app goes to the background first, where the game stores what it plays.
class QuittingApp : public Application {
public:
    // Static because the factory makes the application without arguments; the test sets it before
    // each run.
    static inline std::function<void()> quitWay;
    bool applicationDidFinishLaunching() override {
        Director* d = Director::getInstance();
        auto scene = Scene::create();
        d->runWithScene(scene);
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            EventListenerCustom::create("app_background", [](Event*) { g_seen.input.push_back("app_background"); }),
            scene);
        scene->schedule(
            [](float) {
                // Waits for the second frame so that the quit meets an application already
                // running, and tests for equality so that it is asked for once.
                if (Director::getInstance()->getTotalFrames() == 2) quitWay();
            },
            0, "quit");
        return true;
    }
    void applicationDidEnterBackground() override {
        g_seen.calls.push_back("didEnterBackground");
        Director::getInstance()->stopAnimation();
    }
};

TEST(DesktopBackend, EveryWayOfEndingTheWindowGoesToTheBackgroundFirst) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the window closed",
         [] {
             SDL_Event e{};
             // The close is pushed alone, with no SDL_QUIT behind it, so the run has to end on the
             // window event itself.
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_CLOSE;
             push(e);
         }},
        {"the quit event",
         [] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             push(e);
         }},
        {"SIGTERM", [] { ::raise(SIGTERM); }},
        {"SIGINT", [] { ::raise(SIGINT); }},
    };
    for (const auto& [label, way] : ways) {
        SCOPED_TRACE(label);
        // Emptied for each way, or the calls of one run would add to the next and the exact
        // comparisons below would fail.
        g_seen = {};
        QuittingApp::quitWay = way;
        Application::setFactory([] { return std::make_unique<QuittingApp>(); });
        DesktopOptions o;
        o.maxFrames = 600;  // a way that does nothing ends the run only here, 20 s on
        const double started = Clock::monotonicSeconds();
        EXPECT_EQ(DesktopBackend::run(o), 0);
        Application::setFactory(nullptr);
        // Half of the 20 s the frame limit allows, so a run that merely reached its limit is told
        // apart from one that quit.
        EXPECT_LT(Clock::monotonicSeconds() - started, 10.0) << "the run did not end at the quit";
        // An exact match: the hook and the event each come once, so a quit must not enter the
        // background twice.
        EXPECT_EQ(g_seen.calls, std::vector<std::string>{"didEnterBackground"});
        EXPECT_EQ(g_seen.input, std::vector<std::string>{"app_background"});
    }
}

TEST(DesktopBackend, WithoutAnApplicationItEndsWithAnError) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Application::setFactory(nullptr);
    DesktopOptions o;
    // Keeps the run short should it start after all.
    o.maxFrames = 1;
    EXPECT_EQ(DesktopBackend::run(o), 1);
}

}  // namespace
