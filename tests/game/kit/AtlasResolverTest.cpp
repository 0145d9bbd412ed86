// The developer tool that writes each frame of an atlas as its own picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "kit/KtAtlasResolver.h"

namespace {

// Runs the atlas tool on real atlas files and checks the pictures it writes into a folder named
// after the plist, under the writable path. Written pixels are compared with the matching
// rectangle of the atlas picture, and refusals are checked through captured log lines. The fixture
// starts the engine with rendering on, which the tool needs for drawing; the tests at the end
// start the engine themselves to cover a missing renderer and a missing atlas. LogLines replaces
// the engine's log sink while it lives and puts the old one back afterwards.
class LogLines {
public:
    LogLines() {
        old_ = engine::setLogSink([this](engine::LogLevel, const std::string& l) { lines_.push_back(l); });
    }
    ~LogLines() { engine::setLogSink(old_); }
    int countContaining(const std::string& part) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

private:
    engine::LogSink old_;
    std::vector<std::string> lines_;
};

// With the error_code overload a folder that doesn't exist gives an empty set and no exception.
// Being a set, the result doesn't depend on directory order.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
    return names;
}

// Pixels of `frame` that differ from the atlas rectangle at (x, y); colour is compared where the
// atlas is opaque enough for the round trip through premultiplied drawing to keep it.
int differingPixels(const engine::Image& frame, const engine::Image& atlas, int x, int y) {
    int bad = 0;
    for (int py = 0; py < frame.getHeight(); ++py) {
        for (int px = 0; px < frame.getWidth(); ++px) {
            const uint8_t* got = frame.pixelAt(px, py);
            const uint8_t* want = atlas.pixelAt(x + px, y + py);
            // The bytes are promoted to int before subtracting, so a negative difference doesn't
            // wrap.
            bool same = std::abs(got[3] - want[3]) <= 2;
            // Colour is skipped once alpha differs or the atlas alpha is below 128. One
            // premultiplied step at alpha 10 is about 25 colour levels, far beyond the tolerance
            // of 4; at 128 it is about 2.
            for (int c = 0; c < 3 && same && want[3] >= 128; ++c) same = std::abs(got[c] - want[c]) <= 4;
            bad += same ? 0 : 1;
        }
    }
    return bad;
}

class AtlasResolverTest : public ::testing::Test {
protected:
    // Without an active render context nothing would be drawn, so the test stops here with a clear
    // cause.
    void SetUp() override {
        engine::testing::HeadlessOptions o;
        o.render = true;
        engine::testing::start(o);
        ASSERT_TRUE(engine::RenderContext::isActive());
    }
    void TearDown() override { engine::testing::stop(); }
    // Callers append names to this directly, so it is expected to end with a separator.
    static std::string writable() { return engine::FileUtils::getInstance()->getWritablePath(); }
};

TEST_F(AtlasResolverTest, WritesEveryFrameAsAPictureOfItsSize) {
    struct Frame {
        const char* name;
        int x, y, width, height;  // the frame's rectangle in the atlas picture
    } frames[] = {
        {"icon_add.png", 4, 4, 96, 96},    {"icon_subtract.png", 106, 4, 96, 96}, {"slide_bar.png", 4, 106, 600, 28},
        {"slide_bg.png", 4, 140, 600, 28}, {"slide_icon.png", 208, 4, 64, 64},
    };
    KtAtlasResolver* resolver = KtAtlasResolver::getInstance();
    resolver->resolveAtlas("res/test_res.plist");

    std::string dir = writable() + "test_res";
    EXPECT_EQ(resolver->getOutputDir(), dir);
    std::set<std::string> expected;
    for (const auto& f : frames) expected.insert(f.name);
    // Comparing whole sets catches an extra file as well as a missing one.
    EXPECT_EQ(filesIn(dir), expected);

    // Loaded straight from the picture file, so the reference doesn't pass through the tool.
    engine::RefPtr<engine::Image> atlas = engine::Image::createFromFile("res/test_res.png");
    ASSERT_TRUE(atlas);
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        engine::RefPtr<engine::Image> written = engine::Image::createFromFile(dir + "/" + f.name);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->getWidth(), f.width);
        EXPECT_EQ(written->getHeight(), f.height);
        EXPECT_EQ(differingPixels(*written, *atlas, f.x, f.y), 0);
        // For slide_bar.png the centre (300, 14) corresponds to (304, 120) in the atlas. Only
        // alpha is compared here.
        const uint8_t* centre = written->pixelAt(f.width / 2, f.height / 2);
        const uint8_t* inAtlas = atlas->pixelAt(f.x + f.width / 2, f.y + f.height / 2);
        EXPECT_NEAR(centre[3], inAtlas[3], 2);
    }

    // The drawing sprite stays in the scene; the atlas leaves the caches.
    ASSERT_NE(resolver->getCaptureSprite(), nullptr);
    EXPECT_EQ(resolver->getCaptureSprite()->getParent(), engine::testing::currentScene());
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("icon_add.png"), nullptr);
    // Runs the scene once more with the sprite still in it, after its atlas has left the frame
    // cache.
    engine::testing::advance(0.1);
}

// Writing out an atlas the screens have loaded leaves it loaded for them.
TEST_F(AtlasResolverTest, AnAtlasTheGameHasLoadedStaysLoaded) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("res/test_res.plist"));
    engine::SpriteFrame* before = cache->getSpriteFrameByName("icon_add.png");
    ASSERT_NE(before, nullptr);
    KtAtlasResolver::getInstance()->resolveAtlas("res/test_res.plist");
    EXPECT_EQ(filesIn(writable() + "test_res").size(), 5u);
    // The same pointer shows the frame was neither dropped nor loaded again.
    EXPECT_EQ(cache->getSpriteFrameByName("icon_add.png"), before);
}

TEST_F(AtlasResolverTest, AfterASceneChangeTheNextAtlasDrawsInTheNewScene) {
    KtAtlasResolver* resolver = KtAtlasResolver::getInstance();
    resolver->resolveAtlas("res/test_res.plist");
    engine::Sprite* sprite = resolver->getCaptureSprite();
    ASSERT_NE(sprite, nullptr);

    engine::RefPtr<engine::Scene> next = engine::Scene::create();
    engine::testing::runScene(next.get());
    // Removes the first round's pictures, so the five counted below must come from the second.
    std::filesystem::remove_all(writable() + "test_res");
    resolver->resolveAtlas("res/test_res.plist");
    // The sprite is reused, not made anew; it only moves to the scene now running.
    EXPECT_EQ(resolver->getCaptureSprite(), sprite);
    EXPECT_EQ(sprite->getParent(), next.get());
    EXPECT_EQ(filesIn(writable() + "test_res").size(), 5u);
}

TEST_F(AtlasResolverTest, FrameNamesThatLeaveTheOutputFolderAreRefused) {
    // An atlas in a folder of its own whose frame names try to climb out.
    std::string src = writable() + "src";
    ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(src));
    engine::RefPtr<engine::Image> pic = engine::Image::create(16, 16);
    // Every byte is 200, alpha included, so the picture isn't transparent.
    for (auto& b : pic->pixels()) b = 200;
    ASSERT_TRUE(pic->savePng(src + "/bad.png"));
    // Builds one plist entry for an unrotated 8 by 8 frame at the atlas corner; only the name
    // varies.
    auto frame = [](const char* name) {
        return std::string("<key>") + name +
               "</key><dict><key>textureRect</key><string>{{0,0},{8,8}}</string>"
               "<key>spriteSize</key><string>{8,8}</string><key>spriteSourceSize</key><string>{8,8}</string>"
               "<key>spriteOffset</key><string>{0,0}</string><key>textureRotated</key><false/></dict>";
    };
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the tool reads it.
    std::ofstream(src + "/bad.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        << frame("../escape.png") << frame("sub/inner.png") << frame("..") << frame("ok.png")
        << "</dict><key>metadata</key><dict><key>format</key><integer>3</integer>"
           "<key>textureFileName</key><string>bad.png</string></dict></dict></plist>";

    LogLines log;
    KtAtlasResolver::getInstance()->resolveAtlas(src + "/bad.plist");
    // Only a plain file name passes: "sub/inner.png" is refused as well, though it would stay
    // below the output folder.
    EXPECT_EQ(filesIn(writable() + "bad"), std::set<std::string>{"ok.png"});
    // From the folder "bad", the name "../escape.png" would have landed here.
    EXPECT_FALSE(std::filesystem::exists(writable() + "escape.png"));
    EXPECT_EQ(log.countContaining("would leave"), 3);
    engine::RefPtr<engine::Image> ok = engine::Image::createFromFile(writable() + "bad/ok.png");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getWidth(), 8);
}

// Outside the fixture, because this test needs the engine started without rendering.
TEST(AtlasResolverHeadlessTest, WithoutARendererLogsOnceAndWritesNothing) {
    engine::testing::start();
    ASSERT_FALSE(engine::RenderContext::isActive());
    LogLines log;
    KtAtlasResolver* resolver = KtAtlasResolver::getInstance();
    resolver->resolveAtlas("res/test_res.plist");
    EXPECT_EQ(log.countContaining("KtAtlasResolver"), 1);
    EXPECT_FALSE(std::filesystem::exists(engine::FileUtils::getInstance()->getWritablePath() + "test_res"));
    EXPECT_EQ(resolver->getCaptureSprite(), nullptr);
    // The tool must give up before loading the atlas, so no frames are left in the cache.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->size(), 0u);
    engine::testing::stop();
}

TEST(AtlasResolverHeadlessTest, MissingAtlasIsALogLine) {
    engine::testing::HeadlessOptions o;
    // Rendering is on, so the log line can only be about the absent file and not the renderer.
    o.render = true;
    engine::testing::start(o);
    LogLines log;
    KtAtlasResolver::getInstance()->resolveAtlas("res/no_such_atlas.plist");
    EXPECT_EQ(log.countContaining("no atlas"), 1);
    EXPECT_EQ(KtAtlasResolver::getInstance()->getCaptureSprite(), nullptr);
    engine::testing::stop();
}

}  // namespace
