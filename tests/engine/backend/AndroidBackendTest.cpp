// The Android port as its view's call-backs drive it, on an offscreen GL context standing in for
// the one GLSurfaceView makes: launch at the first size, steps on the activity's tick and drawing
// only when asked, the lifecycle, the context lost over a pause, input handed over from another
// thread, and the APK's package read through the asset manager's functions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/android/AndroidAssetSource.h"
#include "engine/backend/android/AndroidBackend.h"
#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Seconds per step; the ticks below are given in seconds too, so a tick one kFrame after the last
// is exactly one step later.
constexpr double kFrame = 1.0 / 30;

// ---- an in-memory APK behind the asset manager's functions ----
struct FakeApk {
    // An open FakeAsset points at the string held here, so an entry must not be erased or replaced
    // while its asset is open. Adding other entries is fine, since a map keeps its elements in
    // place.
    std::map<std::string, std::string> files;
    std::vector<std::string> unmappable;  // open, but AAsset_getBuffer fails
    int open = 0;  // assets open now
};
// The buffer and close functions are handed only the asset, not the manager, so they find the
// package through this pointer. It follows the last fakeCalls, which means only one FakeApk can be
// in use at a time.
FakeApk* g_apk = nullptr;

// One open of a file, made by open and deleted by close. It borrows the bytes from the FakeApk and
// keeps the name so that buffer can look it up among the unmappable ones.
struct FakeAsset {
    std::string name;
    const std::string* bytes;
};

AssetManagerCalls fakeCalls(FakeApk& apk) {
    g_apk = &apk;
    AssetManagerCalls c;
    c.manager = &apk;
    c.open = [](void* manager, const char* name) -> void* {
        auto* apk = static_cast<FakeApk*>(manager);
        auto it = apk->files.find(name);
        // A missing name gives null and leaves the count alone, so there is nothing to close.
        if (it == apk->files.end()) return nullptr;
        ++apk->open;
        return new FakeAsset{name, &it->second};
    };
    c.length = [](void* asset) { return static_cast<long>(static_cast<FakeAsset*>(asset)->bytes->size()); };
    c.buffer = [](void* asset) -> const void* {
        auto* a = static_cast<FakeAsset*>(asset);
        // The asset is already open and counted here, so a reader that gets null must still close
        // it.
        for (const std::string& n : g_apk->unmappable)
            if (n == a->name) return nullptr;
        // An empty file still gives a non-null pointer, with length 0. That is how it differs from
        // an unmappable one.
        return a->bytes->data();
    };
    c.close = [](void* asset) {
        --g_apk->open;
        delete static_cast<FakeAsset*>(asset);
    };
    return c;
}

// ---- an app that says what the engine asks of it ----
std::vector<std::string> g_calls;
// Written by the touch listener, so a test can tell which thread the game was called on and where
// the touch landed in design points.
std::thread::id g_touchThread;
Vec2 g_touchAt;

// Each call-back adds a word to g_calls, so a test can compare the whole order of calls, and a
// repeated launch would show up as an extra entry.
struct RecordingApp : Application {
    void initGLContextAttrs() override { g_calls.push_back("attrs"); }
    bool applicationDidFinishLaunching() override {
        g_calls.push_back("launched");
        RefPtr<Scene> scene = Scene::create();
        // An opaque layer with green 200, the value the pause test looks for in the middle of the
        // picture.
        scene->addChild(LayerColor::create(Color4B(0, 200, 0, 255)));
        auto touches = EventListenerTouchOneByOne::create();
        // Only the beginning of a touch is logged; its later events add nothing to g_calls.
        touches->onTouchBegan = [](Touch* t, Event*) {
            g_touchThread = std::this_thread::get_id();
            g_touchAt = t->getLocation();
            g_calls.push_back("touch");
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touches.get(), 1);
        auto keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [](int code, Event*) { g_calls.push_back("key " + std::to_string(code)); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys.get(), 1);
        Director::getInstance()->runWithScene(scene.get());
        return true;
    }
    void applicationDidEnterBackground() override {
        g_calls.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        g_calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
};

class AndroidBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before setFactory replaces the registered app, so that TearDown can put it back
        // for other tests in the same program.
        before_ = Application::appInfo();
        g_calls.clear();
        Application::setFactory([] { return std::make_unique<RecordingApp>(); });
        apk_.files["res/hello.txt"] = "hello";
        AndroidOptions o;
        o.filesDir = ::testing::TempDir();
        o.language = "zh_CN";
        // The lambda holds the fixture itself, so the port must not outlive it; TearDown drops the
        // port first.
        o.assets = [this]() -> std::unique_ptr<AssetSource> {
            return std::make_unique<AndroidAssetSource>(fakeCalls(apk_));
        };
        port_ = std::make_unique<AndroidBackend>(o);
    }
    void TearDown() override {
        // The port goes while the GL context it was using still exists; only then is the context
        // stopped.
        port_.reset();
        OffscreenRenderer::stop();
        Application::registerApp(before_);
    }
    // The view makes its context and reports its size, as GLSurfaceView does on the GL thread.
    bool makeSurface() {
        // False means this machine has no offscreen GL, and the caller skips. Otherwise the app
        // has been launched, as surfaceChanged brings the first size.
        if (!OffscreenRenderer::start({1080, 2340})) return false;
        port_->surfaceCreated();
        port_->surfaceChanged(1080, 2340);
        return true;
    }
    uint64_t framesDrawn() const { return Director::getInstance()->getFramesDrawn(); }

    AppInfo before_;
    FakeApk apk_;
    std::unique_ptr<AndroidBackend> port_;
};

TEST_F(AndroidBackendTest, LaunchesAtTheFirstSizeThenStepsOnTicksAndDrawsOnlyWhenAsked) {
    if (!OffscreenRenderer::start({1080, 2340})) GTEST_SKIP() << "no offscreen GL on this machine";
    port_->surfaceCreated();
    EXPECT_FALSE(port_->isLaunched()) << "the design waits for the surface's size";
    port_->surfaceChanged(1080, 2340);
    ASSERT_TRUE(port_->isLaunched());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"attrs", "launched"}));
    // The width is fixed at 1125 points for 1080 pixels, a scale of 0.96, so the height is 2340 /
    // 0.96 = 2437.5, rounded up to 2438.
    EXPECT_EQ(Director::getInstance()->getWinSize().height, std::ceil(2340 / (1080.0f / 1125)));

    EXPECT_TRUE(port_->tick(10.0)) << "the first frame wants drawing";
    const uint64_t drawn = framesDrawn();
    port_->drawFrame();
    EXPECT_EQ(framesDrawn(), drawn + 1);
    EXPECT_FALSE(port_->tick(10.0 + kFrame)) << "a frame with nothing new is stepped, not drawn";
    EXPECT_GT(Director::getInstance()->getTotalFrames(), 1u);
    // The next step is due one frame after the last tick, at 10 + 2/30 s, even though that tick
    // asked for no drawing.
    EXPECT_NEAR(port_->nextFrameDue(), 10.0 + 2 * kFrame, 1e-9);
    // The view may draw unasked (a new surface, a redraw request): a whole frame each time.
    port_->drawFrame();
    EXPECT_EQ(framesDrawn(), drawn + 2);
}

TEST_F(AndroidBackendTest, APauseGoesToTheBackgroundAtOnceAndTheNextContextGetsEveryPictureBack) {
    if (!makeSurface()) GTEST_SKIP() << "no offscreen GL on this machine";
    port_->tick(1.0);
    port_->drawFrame();
    port_->pause();
    EXPECT_EQ(g_calls.back(), "background") << "stored before the system may end the app";
    EXPECT_TRUE(std::isinf(port_->nextFrameDue()));
    EXPECT_FALSE(port_->tick(2.0));

    // GLSurfaceView drops its context on pause and makes a new one on resume.
    OffscreenRenderer::stop();
    ASSERT_TRUE(OffscreenRenderer::start({1080, 2340}));
    port_->resume();
    port_->surfaceCreated();
    port_->surfaceChanged(1080, 2340);
    // The second surfaceChanged must not launch again: "launched" stands once, and the return adds
    // only "foreground".
    EXPECT_EQ(g_calls, (std::vector<std::string>{"attrs", "launched", "background", "foreground"}));
    // The scene has not changed, and an unchanged frame is normally not drawn, so true here comes
    // from the return itself.
    EXPECT_TRUE(port_->tick(3.0)) << "the frame is drawn again after the return";
    port_->drawFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(FrameRenderer::readPixels(rgba, w, h));
    ASSERT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
    // Four bytes a pixel, row by row: at 1080 by 2340 this is (1170 * 1080 + 540) * 4 = 5056560,
    // and the byte after it is green.
    const size_t middle = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
    EXPECT_EQ(rgba[middle + 1], 200) << "the scene is drawn on the new context";
}

TEST_F(AndroidBackendTest, InputFromAnotherThreadReachesTheGameOnTheGlThreadAtTheNextTick) {
    if (!makeSurface()) GTEST_SKIP() << "no offscreen GL on this machine";
    port_->tick(1.0);
    std::thread ui([this] {
        port_->touch(0, 540, 1170);
        port_->touch(2, 540, 1170);
        EXPECT_TRUE(port_->key(4, true));
        EXPECT_FALSE(port_->key(24, true)) << "volume up is the system's";
    });
    // Joined before anything is checked, so the input is all queued and g_calls is read without a
    // race.
    ui.join();
    EXPECT_EQ(port_->nextFrameDue(), 0) << "input asks for a step at once";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"attrs", "launched"})) << "nothing reaches the game off its thread";
    // Only 1 ms after the last tick, well before the next frame at 1.033 s, so it is the waiting
    // input that brings this step.
    port_->tick(1.001);
    // The second touch call adds no entry, and neither does key 24, which was refused. Android's
    // code 4 arrives as the engine's own code for back.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"attrs", "launched", "touch", "key 6"}));
    EXPECT_EQ(g_touchThread, std::this_thread::get_id());
    // Surface pixels from the top-left corner; design points from the bottom-left.
    EXPECT_NEAR(g_touchAt.x, 562.5f, 0.01f);
    // 540 / 0.96 is 562.5 exactly, but 1170 / 0.96 is 1218.75 while half the rounded-up height is
    // 1219, hence the wider tolerance for y.
    EXPECT_NEAR(g_touchAt.y, Director::getInstance()->getWinSize().height / 2, 0.5f);
}

// Several Android codes may share one engine key, as 4 and 111 do; a code the engine has no use
// for gives KEY_NONE.
TEST(AndroidBackendKeys, AndroidKeyCodesAsTheEngines) {
    const std::pair<int, int> cases[] = {
        {4, KEY_BACK},  {111, KEY_BACK}, {21, KEY_LEFT}, {22, KEY_RIGHT}, {19, KEY_UP},
        {20, KEY_DOWN}, {62, KEY_SPACE}, {44, KEY_P},    {24, KEY_NONE},  {6, KEY_NONE},
    };
    for (const auto& [android, engine] : cases)
        EXPECT_EQ(AndroidBackend::engineKeyFor(android), engine) << "Android key " << android;
}

TEST_F(AndroidBackendTest, ThePackageIsReadThroughTheAssetManagerAndEveryAssetClosed) {
    std::string bytes;
    // No surface is made in this test: building the port in SetUp is enough for FileUtils to read
    // its package, so it runs without GL too.
    EXPECT_TRUE(FileUtils::getInstance()->getContents("res/hello.txt", bytes))
        << "the port's package reaches FileUtils";
    EXPECT_EQ(bytes, "hello");

    apk_.files["empty.txt"] = "";
    apk_.files["big.bin"] = std::string(1 << 20, 'x');
    apk_.files["broken.png"] = "png";
    apk_.unmappable = {"broken.png"};
    // Made over the same apk_ as the port's source, so the count of open assets covers the reads
    // through both.
    AndroidAssetSource source(fakeCalls(apk_));
    struct Case {
        const char* name;
        bool readable;
        size_t size;
    };
    const Case cases[] = {{"res/hello.txt", true, 5},
                          {"empty.txt", true, 0},
                          {"big.bin", true, 1u << 20},
                          {"broken.png", false, 0},
                          {"missing.png", false, 0}};
    for (const Case& c : cases) {
        // Filled beforehand so that a failed read, or one of an empty file, is seen to clear the
        // old contents.
        bytes = "stale";
        EXPECT_EQ(source.read(c.name, bytes), c.readable) << c.name;
        EXPECT_EQ(bytes.size(), c.size) << c.name;
        // The unmappable file exists although it cannot be read. Making one side a std::string
        // compares the text, not the pointers.
        EXPECT_EQ(source.exists(c.name), c.name != std::string("missing.png")) << c.name;
    }
    EXPECT_EQ(apk_.open, 0) << "every asset opened is closed";
    EXPECT_FALSE(AndroidAssetSource(AssetManagerCalls{}).read("res/hello.txt", bytes)) << "no asset manager";
}

}  // namespace
