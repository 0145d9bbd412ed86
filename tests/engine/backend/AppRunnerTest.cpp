// The frame step every port runs the app with: pacing on the port's clock, input in order, one
// touch at a time, the background, drawing only what changed, and a bare port's first day.
#include "engine/backend/AppRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/AssetSource.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The frame interval the tests expect of the runner, 30 frames a second.
constexpr double kFrame = 1.0 / 30.0;

// A port on its first day: it names itself and nothing else.
class BarePort : public Backend {
public:
    explicit BarePort(const char* name = "bare") : name_(name) {}
    const char* portName() const override { return name_; }

private:
    // Only the pointer is kept, so the name must outlive the port; the tests pass string literals.
    const char* name_;
};

// A port that draws nowhere but counts what it is asked to show.
class CountingPort : public Backend {
public:
    // It does not override openSurface, so a runner that launches on it needs surfaceAtLaunch
    // turned off. Audio and assets answer with null themselves instead of falling back on the base
    // class, which logs them as missing.
    const char* portName() const override { return "counting"; }
    Size framePixels() const override { return {1080, 2340}; }
    void presentFrame() override { ++presented; }
    std::unique_ptr<AudioBackend> openAudio() override { return nullptr; }
    std::unique_ptr<AssetSource> openAssets() override { return nullptr; }
    std::string writableFolder() const override { return ""; }
    int presented = 0;
};

// What the running scene heard, in order.
struct Heard {
    std::vector<std::string> events;
    int frames = 0;
};

// Starts a fresh scene and hooks every listener to it. The callbacks keep a reference to the
// caller's record, so no event or frame may reach the scene once that record is gone.
void listen(Heard& heard) {
    Director* d = Director::getInstance();
    RefPtr<Scene> scene = Scene::create();
    d->runWithScene(scene.get());
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&heard](Touch* t, Event*) {
        heard.events.push_back("began " + std::to_string(static_cast<int>(t->getLocation().x)));
        return true;
    };
    touch->onTouchMoved = [&heard](Touch*, Event*) { heard.events.push_back("moved"); };
    touch->onTouchEnded = [&heard](Touch* t, Event*) {
        heard.events.push_back("ended " + std::to_string(static_cast<int>(t->getLocation().x)));
    };
    touch->onTouchCancelled = [&heard](Touch*, Event*) { heard.events.push_back("cancelled"); };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene.get());
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&heard](int code, Event*) { heard.events.push_back("key " + std::to_string(code)); };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
    // The same name is both the event listened for and the text recorded, and each callback keeps
    // its own copy of the pointer.
    for (const char* name : {kEventAppBackground, kEventAppForeground}) {
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            EventListenerCustom::create(name, [&heard, name](Event*) { heard.events.push_back(name); }), scene.get());
    }
    // An interval of 0 fires in every frame, which makes this a count of the frames run, drawn or
    // not.
    scene->schedule([&heard](float) { ++heard.frames; }, 0, "count");
}

// The y of 100 is arbitrary, since the tests tell touches apart by x alone. Kinds without a place
// or key use the defaults.
InputEvent event(InputEvent::Kind kind, float x = 0, int key = 0) {
    InputEvent e;
    e.kind = kind;
    e.location = {x, 100};
    e.keyCode = key;
    return e;
}

TEST(AppRunner, FramesComeAtTheIntervalWithClampedDeltas) {
    CountingPort port;
    AppRunner runner(port);
    Heard heard;
    listen(heard);
    EXPECT_EQ(runner.nextFrameDue(), 0);
    struct Step {
        double now;
        bool stepped;
        double clock;  // the frame clock afterwards
    };
    const Step steps[] = {
        {10.0, true, 0.0},  // the first frame at once, with no delta
        {10.01, false, 0.0},  // not due yet
        {10.0 + kFrame, true, kFrame},  // due: one interval
        {10.0 + 1.5 * kFrame, false, kFrame},
        {10.0 + 2 * kFrame, true, 2 * kFrame},
        {15.0, true, 2 * kFrame + AppRunner::kMaxFrameDelta},  // a stall counts as 0.1 s
        {15.0 + kFrame, true, 3 * kFrame + AppRunner::kMaxFrameDelta},  // and the pace starts again from then
    };
    for (const Step& s : steps) {
        EXPECT_EQ(runner.step(s.now), s.stepped) << s.now;
        EXPECT_NEAR(Clock::frameTime(), s.clock, 1e-9) << s.now;
    }
    EXPECT_EQ(heard.frames, 5);
    EXPECT_NEAR(runner.nextFrameDue(), 15.0 + 2 * kFrame, 1e-9);
}

TEST(AppRunner, DeltasAreClamped) {
    // Pairs of input and expected delta. A clock that goes backwards gives 0 rather than a
    // negative step, and 0.1 itself passes unchanged.
    const std::pair<double, double> cases[] = {{-1, 0}, {0, 0}, {kFrame, kFrame}, {0.1, 0.1}, {5, 0.1}};
    for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(AppRunner::clampDelta(in), out) << in;
}

TEST(AppRunner, InputWaitsForTheStepAndComesInOrderOneTouchAtATime) {
    CountingPort port;
    AppRunner runner(port);
    Heard heard;
    listen(heard);
    runner.post(event(InputEvent::Kind::TouchMoved, 5));  // no touch yet: dropped
    runner.post(event(InputEvent::Kind::TouchBegan, 10));
    runner.post(event(InputEvent::Kind::TouchBegan, 20));  // a second finger: ignored
    runner.post(event(InputEvent::Kind::TouchMoved, 30));
    runner.post(event(InputEvent::Kind::KeyPressed, 0, KEY_LEFT));
    runner.post(event(InputEvent::Kind::TouchEnded, 40));
    runner.post(event(InputEvent::Kind::TouchEnded, 50));  // nothing left to end
    EXPECT_TRUE(heard.events.empty()) << "posted input waits for the frame";
    EXPECT_TRUE(runner.step(1.0));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"began 10", "moved", "key 21", "ended 40"}));
    EXPECT_FALSE(runner.hasTouch());
}

TEST(AppRunner, TheBackgroundCancelsTheTouchAndStopsFramesUntilTheForeground) {
    CountingPort port;
    AppRunner runner(port);
    Heard heard;
    listen(heard);
    runner.step(1.0);
    runner.post(event(InputEvent::Kind::TouchBegan, 10));
    runner.post(event(InputEvent::Kind::Background));
    runner.post(event(InputEvent::Kind::Background));  // once is enough
    runner.post(event(InputEvent::Kind::TouchMoved, 30));  // the cancelled touch is gone
    runner.deliverInput();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"began 10", "cancelled", "app_background"}));
    EXPECT_TRUE(runner.isInBackground());
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_TRUE(std::isinf(runner.nextFrameDue()));
    const int frames = heard.frames;
    EXPECT_FALSE(runner.step(5.0));
    EXPECT_EQ(heard.frames, frames);

    runner.post(event(InputEvent::Kind::Foreground));
    EXPECT_TRUE(runner.step(60.0)) << "the foreground is delivered, and a frame runs at once";
    ASSERT_FALSE(heard.events.empty());
    EXPECT_EQ(heard.events.back(), "app_foreground");
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_NEAR(Clock::frameTime(), AppRunner::kMaxFrameDelta, 1e-9) << "the time away makes no leap";
    EXPECT_TRUE(runner.step(60.0 + kFrame));
    EXPECT_NEAR(Clock::frameTime(), AppRunner::kMaxFrameDelta + kFrame, 1e-9);
}

TEST(AppRunner, AFrameIsPresentedOnlyWhenSomethingChanged) {
    CountingPort port;
    AppRunner runner(port);
    Heard heard;
    listen(heard);
    int drawn = 0;
    // Counts the scene's drawing apart from the port's presenting; the first frame must do each
    // once.
    Director::getInstance()->setDrawHook([&drawn](Scene*) { ++drawn; });
    runner.stepBy(kFrame);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(port.presented, 1);
    runner.stepBy(kFrame);
    runner.stepBy(kFrame);
    EXPECT_EQ(port.presented, 1) << "a still screen is not drawn again";
    Director::markFrameDirty();
    runner.stepBy(kFrame);
    EXPECT_EQ(port.presented, 2);
    // Nothing in the scene has changed here, but an exposed window has to be shown again, so the
    // event alone must cause a draw.
    runner.post(event(InputEvent::Kind::Exposed));
    runner.stepBy(kFrame);
    EXPECT_EQ(port.presented, 3);
    // Five steps ran and three were presented.
    EXPECT_EQ(heard.frames, 5) << "timers and updates run in every frame";
}

TEST(AppRunner, LaunchMakesTheRegisteredAppAndGivesItsHooksTheirTurns) {
    // The registered app belongs to the whole process, so it is kept here and registered again at
    // the end for the tests that follow.
    const AppInfo before = Application::appInfo();
    // A local class cannot use the function's automatic variables, so the list is static. It
    // therefore survives a repeated run of the test and has to be cleared.
    static std::vector<std::string> calls;
    calls.clear();
    struct App : Application {
        void initGLContextAttrs() override { calls.push_back("attrs"); }
        bool applicationDidFinishLaunching() override {
            calls.push_back("launched");
            return true;
        }
        void applicationDidEnterBackground() override { calls.push_back("background"); }
        void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    };
    Application::setFactory([] { return std::make_unique<App>(); });
    {
        CountingPort port;
        AppRunner::Config config;
        // This port opens no surface, and launch would fail as it does for the surfaceless port
        // below.
        config.surfaceAtLaunch = false;
        AppRunner runner(port, config);
        EXPECT_TRUE(runner.launch());
        runner.post(event(InputEvent::Kind::Background));
        runner.post(event(InputEvent::Kind::Foreground));
        runner.deliverInput();
    }
    // The GL attributes are asked for before the app is told it has launched, and the two posted
    // events reach the app's own hooks in the order they were posted.
    EXPECT_EQ(calls, (std::vector<std::string>{"attrs", "launched", "background", "foreground"}));
    // The runner was destroyed at the end of the block above, so this sees the state it leaves
    // behind.
    EXPECT_EQ(Application::getInstance(), nullptr) << "the runner ends the app it ran";

    // A port with no surface cannot start an app that wants one; with no app, nothing starts.
    {
        // The lines it logs carry this name and not the default one, which the last test searches
        // for and counts.
        BarePort port("surfaceless");
        AppRunner runner(port);
        EXPECT_FALSE(runner.launch());
        Application::setFactory(nullptr);
        EXPECT_FALSE(runner.launch());
    }
    Application::registerApp(before);
}

// A port whose drawable can be resized.
class ResizablePort : public CountingPort {
public:
    Size framePixels() const override { return pixels; }
    // Changing this tells the runner nothing; the test calls resized() after each change.
    Size pixels{1080, 2340};
};

// Before launch the design follows the drawable (width fixed, height from the shape); once the app
// runs, a resize keeps the design its screens were laid out for and letterboxes it: the frame shows
// the design whole, centred, and more of the plane beside it.
TEST(AppRunner, AResizeAfterLaunchKeepsTheDesignAndLetterboxesIt) {
    struct App : Application {
        bool applicationDidFinishLaunching() override {
            Director::getInstance()->setDesignResolutionSize(1125, 2436, ResolutionPolicy::FIXED_WIDTH);
            return true;
        }
    };
    Application::setFactory([] { return std::make_unique<App>(); });
    {
        ResizablePort port;
        AppRunner::Config config;
        config.surfaceAtLaunch = false;
        AppRunner runner(port, config);
        runner.resized();  // the drawable as the app launches
        ASSERT_TRUE(runner.launch());
        Director* d = Director::getInstance();
        const Size design = d->getWinSize();
        EXPECT_EQ(design, Size(1125, 2438));
        EXPECT_EQ(d->getVisibleRect(), Rect(0, 0, 1125, 2438));

        port.pixels = {1600, 1000};  // wider than tall now
        runner.resized();
        EXPECT_EQ(d->getWinSize(), design);
        const Rect shown = d->getVisibleRect();
        EXPECT_FLOAT_EQ(shown.size.height, design.height);  // the height fits, bars at the sides
        EXPECT_NEAR(shown.size.width / shown.size.height, 1.6, 1e-4);
        EXPECT_NEAR(shown.getMidX(), design.width / 2, 1e-3);
        EXPECT_NEAR(d->getScaleX(), 1000.0 / design.height, 1e-4);

        port.pixels = {540, 1170};  // the launch shape again, at half the pixels: no bars
        runner.resized();
        EXPECT_EQ(d->getVisibleRect(), Rect(0, 0, 1125, 2438));
        EXPECT_EQ(d->getWinSize(), design);

        // A box sized to the design's shape in whole pixels: a pixel off it is no bar...
        port.pixels = {360, 781};
        runner.resized();
        EXPECT_EQ(d->getVisibleRect(), Rect(0, 0, 1125, 2438));
        // ...more than a pixel is.
        port.pixels = {360, 783};
        runner.resized();
        EXPECT_GT(d->getVisibleRect().size.height, 2438.0f);
        EXPECT_FLOAT_EQ(d->getVisibleRect().size.width, 1125.0f);
    }
    Application::setFactory(nullptr);
}

TEST(AppRunner, APortThatProvidesNothingRunsAndSaysWhatIsMissingOnce) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    for (int round = 0; round < 2; ++round) {
        BarePort port;
        AppRunner runner(port);
        EXPECT_FALSE(runner.openSurface());
        runner.stepBy(kFrame);
        EXPECT_TRUE(runner.step(1.0));
        port.presentFrame();
        port.closeSurface();
    }
    setLogSink(previous);
    for (const char* fn :
         {"openSurface", "framePixels", "presentFrame", "closeSurface", "openAudio", "openAssets", "writableFolder"}) {
        const std::string expected = std::string(fn) + ": not available on bare";
        int found = 0;
        for (const auto& l : lines) found += l.find(expected) != std::string::npos;
        EXPECT_EQ(found, 1) << fn;
    }
    EXPECT_EQ(lines.size(), 7u) << "one line per missing function";
}

}  // namespace
