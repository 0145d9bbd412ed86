/*
 * Checks how sprite frames and textures are loaded, looked up, replaced and removed, with the
 * engine running but not drawing. Atlases come from plist files or from dictionaries built in the
 * test, and the frames are then fetched by name and measured. The frame cache and texture cache
 * are shared singletons, so tests that load several atlases take frames out under the name they
 * were added with. Tests with bad input also collect the log lines.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;

namespace {

// No GL here: frames and sizes come from the plist alone.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, FormatsTwoAndThreeReadTheSameFrames) {
    for (const char* file : {"atlas.plist", "atlas_v2.plist"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(cache()->addSpriteFramesWithFile(renderFixture(file)));
        // For rot.png the rect holds the size of the upright picture, 8 x 16, although it lies
        // turned in the atlas. trim.png is a 16 x 16 piece of a 32 x 32 original, which is why its
        // offset is not zero.
        struct Case {
            const char* name;
            Rect rect;
            bool rotated;
            Vec2 offset;
            Size original;
        } cases[] = {
            {"red.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}},
            {"rot.png", {32, 0, 8, 16}, true, {0, 0}, {8, 16}},
            {"trim.png", {48, 0, 16, 16}, false, {8, 8}, {32, 32}},
        };
        for (const Case& c : cases) {
            SpriteFrame* f = cache()->getSpriteFrameByName(c.name);
            // Fatal, because the lines below use the pointer.
            ASSERT_NE(f, nullptr) << c.name;
            EXPECT_EQ(f->getRect(), c.rect) << c.name;
            EXPECT_EQ(f->isRotated(), c.rotated) << c.name;
            EXPECT_EQ(f->getOffset(), c.offset) << c.name;
            EXPECT_EQ(f->getOriginalSize(), c.original) << c.name;
            EXPECT_NE(f->getTexture(), nullptr);
        }
        // Frames left over from the first file could otherwise satisfy the checks for the second.
        cache()->removeSpriteFramesFromFile(renderFixture(file));
        EXPECT_EQ(cache()->getSpriteFrameByName("red.png"), nullptr);
    }
}

TEST_F(SpriteFrameCacheTest, SpritesAreMeasuredWithoutAContext) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("trim.png");
    ASSERT_TRUE(s);
    // The untrimmed 32 x 32 size counts, not the 16 x 16 piece stored in the atlas.
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Changing the frame must also change the content size, from 32 x 32 to 16 x 16.
    s->setSpriteFrame("red.png");
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    engine::testing::currentScene()->addChild(s);
    engine::testing::advance(0.1);  // frames step without drawing
    EXPECT_FALSE(engine::testing::screenshot("/tmp/never.png"));
}

TEST_F(SpriteFrameCacheTest, BadInputLogsAndGivesNothing) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the old one must be back in place before the test
    // returns.
    LogSink old = setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("res/no_such_atlas.plist"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("no_such_frame.png"));
    EXPECT_FALSE(Sprite::create("no_such_picture.png"));
    std::string junk = std::string(VANTOR_TEST_BINARY_DIR) + "/junk.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next line tries to read it as a picture.
    std::ofstream(junk) << "not a picture";
    EXPECT_FALSE(Sprite::create(junk));
    RefPtr<Sprite> s = Sprite::create();
    s->setSpriteFrame("no_such_frame.png");  // keeps what it had
    EXPECT_EQ(s->getContentSize(), Size::ZERO);
    setLogSink(old);
    // A lower bound, as one failure may log more than one line; the test has five failing calls
    // above.
    EXPECT_GE(lines.size(), 4u);
}

TEST_F(SpriteFrameCacheTest, TextureCacheLoadsOnceAndForgetsByName) {
    TextureCache* tc = TextureCache::getInstance();
    Texture2D* a = tc->addImage(renderFixture("atlas.png"));
    ASSERT_NE(a, nullptr);
    // The same pointer shows that the second request was answered from the cache and not with
    // another texture.
    EXPECT_EQ(tc->addImage(renderFixture("atlas.png")), a);
    EXPECT_EQ(a->getPixelsWide(), 64);
    // The cache may have held the last reference, so the raw pointer a is not used from here on.
    tc->removeTextureForKey(renderFixture("atlas.png"));
    EXPECT_EQ(tc->getTextureForKey(renderFixture("atlas.png")), nullptr);
}

// An atlas is kept at half size where the screen shows a point in half a pixel or less, and
// follows the screen when it changes; a picture that is no atlas stays whole. Sizes and frames
// are those of the whole picture throughout.
TEST_F(SpriteFrameCacheTest, AnAtlasIsKeptAtHalfSizeOnlyWhereTheScreenShowsItSoSmall) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    SpriteFrame* frame = cache()->getSpriteFrameByName("trim.png");
    ASSERT_NE(frame, nullptr);
    // Fetched once and used for all screens below: the texture object has to stay the same while
    // its stored size changes.
    Texture2D* atlas = frame->getTexture();
    ASSERT_NE(atlas, nullptr);
    Texture2D* plain = TextureCache::getInstance()->addImage(renderFixture("broken_picture.png"));
    ASSERT_NE(plain, nullptr);
    // Against the 1125 point width of the render tests, 562 pixels give 0.4996 pixels per point,
    // just within the half, while 720 give 0.64. The order goes from whole to half and back to
    // whole, so both changes are tested.
    struct Case {
        Size screen;
        bool half;
    } cases[] = {{{1080, 2340}, false}, {{390, 844}, true}, {{562, 1218}, true}, {{720, 1560}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width));
        Director::getInstance()->setFrameSize(c.screen);
        EXPECT_EQ(atlas->isHalfSize(), c.half);
        EXPECT_FALSE(plain->isHalfSize());
        // Still 64 when the atlas is stored at half size, since frame rects are given in pixels of
        // the whole picture.
        EXPECT_EQ(atlas->getPixelsWide(), 64);
        EXPECT_EQ(atlas->getPixelsHigh(), 64);
        EXPECT_EQ(frame->getRect().origin.x, 48);
        EXPECT_EQ(frame->getOriginalSize().width, 32);
    }
}

}  // namespace

namespace {

// Two atlases with a frame of the same name: the later one's frame is in use, and taking out the
// earlier atlas leaves it.
TEST_F(SpriteFrameCacheTest, RemovingAnAtlasLeavesANameALaterAtlasTookOver) {
    // Builds a small format 3 atlas with a single frame, btn.png. The rect is the one thing that
    // differs, so its size tells which atlas a frame came from.
    auto atlasWith = [](const char* rect) {
        ValueMap frame;
        frame["textureRect"] = rect;
        ValueMap frames;
        frames["btn.png"] = frame;
        ValueMap meta;
        meta["format"] = 3;
        ValueMap atlas;
        atlas["frames"] = frames;
        atlas["metadata"] = meta;
        return atlas;
    };
    // The last argument is the name under which the frames are later removed; no file of that name
    // is read, as the dictionary is passed in.
    ASSERT_TRUE(cache()->addSpriteFramesWithDictionary(atlasWith("{{0,0},{16,16}}"), nullptr, "a.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithDictionary(atlasWith("{{0,0},{32,32}}"), nullptr, "b.plist"));
    // btn.png was first added by a.plist but now belongs to b.plist, so it must survive with the
    // 32 x 32 rect.
    cache()->removeSpriteFramesFromFile("a.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("btn.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("btn.png")->getRect().size, Size(32, 32));
    cache()->removeSpriteFramesFromFile("b.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("btn.png"), nullptr);
}

// Hostile files: numbers where text belongs, text where numbers belong, sizes out of range.
class HostileInputTest : public SpriteFrameCacheTest {};

// Puts one good entry among five bad ones. The load must succeed and keep the good frame, while an
// atlas with an unknown format is refused as a whole.
TEST_F(HostileInputTest, BrokenAtlasEntriesAreSkippedNotFatal) {
    std::vector<std::string> lines;
    LogSink old = setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    ValueMap frames;
    ValueMap good, noSize, junk, notADict, endless, huge;
    good["textureRect"] = "{{0,0},{16,16}}";
    good["spriteSize"] = "{16,16}";
    // Reads without trouble but has no area.
    noSize["textureRect"] = "{{0,0},{0,0}}";
    // The largest float is about 3.4e38, so 1e39 does not fit.
    endless["textureRect"] = "{{0,0},{1e39,8}}";  // reads as infinity
    // A finite number, unlike the one above, so a test for infinity alone would let it through.
    huge["textureRect"] = "{{0,0},{100000,8}}";
    frames["endless.png"] = endless;
    frames["huge.png"] = huge;
    junk["textureRect"] = "{{a,b},{";
    // A number in a field that should hold text, on top of a rect that cannot be parsed.
    junk["spriteSourceSize"] = 12;
    frames["good.png"] = good;
    frames["nosize.png"] = noSize;
    frames["junk.png"] = junk;
    frames["text.png"] = std::string("just text");
    ValueMap meta;
    meta["format"] = 3;
    ValueMap atlas;
    atlas["frames"] = frames;
    atlas["metadata"] = meta;
    EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(atlas, nullptr, "hostile"));
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("good.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nosize.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("junk.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("endless.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("huge.png"), nullptr);
    meta["format"] = 99;
    // Set again so that the atlas carries the changed format.
    atlas["metadata"] = meta;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(atlas, nullptr, "hostile2"));
    atlas["frames"] = std::string("no frames");
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(atlas, nullptr, "hostile3"));
    // A frame without a texture measures but draws nothing.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("good.png");
    // The frame comes from the first load; the two refused ones after it must not have removed it.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    setLogSink(old);
    EXPECT_GE(lines.size(), 3u);
}

}  // namespace
