// Frame animations from numbered atlas frames and from picture files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "kit/KtAnimationManager.h"

namespace {

// Log lines while one of these lives.
class LogLines {
public:
    LogLines() {
        // The sink captures this, so the object must stay at one address while installed. The
        // previous sink is kept for the destructor to restore.
        old_ = engine::setLogSink([this](engine::LogLevel, const std::string& l) { lines_.push_back(l); });
    }
    // Without this the engine would keep calling a lambda whose object is gone. Nested instances
    // must end in reverse order.
    ~LogLines() { engine::setLogSink(old_); }
    // Counts lines, not occurrences: a line holding the part twice counts once.
    int countContaining(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines_) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    engine::LogSink old_;
    std::vector<std::string> lines_;
};

// The game's atlas with the flash frames, on a fresh engine.
class AnimationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::start();
        // A failed assertion here skips the test body, while TearDown still runs.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist"));
    }
    void TearDown() override { engine::testing::stop(); }

    KtAnimationManager* manager() { return KtAnimationManager::getInstance(); }
    // Returns the cache's own object, so tests can compare frames by pointer.
    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
};

// The arguments of one getAnimationByName request.
struct NamedCase {
    const char* name;
    int count;
    float delay;
};

TEST_F(AnimationManagerTest, FramesInOrderWithTheirDelayPlayedOnce) {
    // "flash" comes twice, first with four frames and then with two, which is why the loop clears
    // the cache entry each time.
    const NamedCase cases[] = {{"flash", 4, 0.1f}, {"flash_block", 4, 0.1f}, {"flash", 2, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(c.count));
        // Animations are cached by name alone; without this the third case would get the
        // four-frame animation of the first.
        engine::AnimationCache::getInstance()->removeAnimation(c.name);
        engine::RefPtr<engine::Animation> a = manager()->getAnimationByName(c.name, c.count, c.delay);
        ASSERT_TRUE(a);
        // Stops the case on a wrong size, before the loop indexes into the frames.
        ASSERT_EQ(a->getFrames().size(), static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            engine::SpriteFrame* want = frame(std::string(c.name) + "_" + std::to_string(i) + ".png");
            ASSERT_NE(want, nullptr);
            EXPECT_EQ(a->getFrames().at(static_cast<size_t>(i)), want) << "frame " << i;
        }
        EXPECT_FLOAT_EQ(a->getDelayPerUnit(), c.delay);
        EXPECT_EQ(a->getLoops(), 1u);
        EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation(c.name), a.get());
    }
}

TEST_F(AnimationManagerTest, SecondRequestReturnsTheCachedAnimationWhateverItsCount) {
    engine::RefPtr<engine::Animation> first = manager()->getAnimationByName("flash", 4, 0.1f);
    ASSERT_TRUE(first);
    EXPECT_EQ(manager()->getAnimationByName("flash", 4, 0.1f).get(), first.get());
    // Count and delay differ from the first request, yet the cached four frames at 0.1 s come
    // back.
    engine::RefPtr<engine::Animation> later = manager()->getAnimationByName("flash", 2, 0.5f);
    EXPECT_EQ(later.get(), first.get());
    EXPECT_EQ(later->getFrames().size(), 4u);
    EXPECT_FLOAT_EQ(later->getDelayPerUnit(), 0.1f);
}

TEST_F(AnimationManagerTest, MissingNumberedFrameIsLeftOutWithOneLogLine) {
    LogLines log;
    // Six are asked for but the atlas has only flash_0 to flash_3, so indices 4 and 5 are dropped
    // and logged once each.
    engine::RefPtr<engine::Animation> a = manager()->getAnimationByName("flash", 6, 0.1f);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getFrames().size(), 4u);
    EXPECT_EQ(log.countContaining("flash_4.png"), 1);
    EXPECT_EQ(log.countContaining("flash_5.png"), 1);
}

TEST_F(AnimationManagerTest, AnimationWithoutAnyFrameIsNeitherMadeNorCached) {
    // An unknown name, a zero count and a negative count all end with no frames.
    const NamedCase cases[] = {{"no_such_frames", 3, 0.1f}, {"flash", 0, 0.1f}, {"flash", -2, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(c.count));
        EXPECT_FALSE(manager()->getAnimationByName(c.name, c.count, c.delay));
        // Nothing may be cached either, or a later valid request for "flash" would find the empty
        // result.
        EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation(c.name), nullptr);
    }
    EXPECT_FALSE(manager()->getAnimationByName(nullptr, 4, 0.1f));
    EXPECT_FALSE(manager()->getAnimationByName("", 4, 0.1f));
}

TEST_F(AnimationManagerTest, NameWithPercentSignsIsNotAFormat) {
    LogLines log;
    // Used as a format string, this name would consume arguments that don't exist, and %n would
    // write to memory. It must reach the log unchanged with "_0.png" added.
    EXPECT_FALSE(manager()->getAnimationByName("%s%n%d", 2, 0.1f));
    EXPECT_EQ(log.countContaining("%s%n%d_0.png"), 1);
}

TEST_F(AnimationManagerTest, FirstFrameNameIsCutAtItsLastUnderscore) {
    struct Case {
        const char* firstFrame;
        const char* animation;
    } cases[] = {
        {"flash_block_0.png", "flash_block"},
        {"flash_2.png", "flash"},
        {"flash", "flash"},  // without "_" the name is used whole
    };
    // Cutting "flash_block_0.png" at its first underscore would wrongly give "flash".
    // "flash_2.png" supplies only the name: the animation still starts at frame 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstFrame);
        engine::RefPtr<engine::Animation> a = manager()->getAnimationByFirstFrameName(c.firstFrame, 4, 0.1f);
        ASSERT_TRUE(a);
        EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation(c.animation), a.get());
        EXPECT_EQ(a->getFrames().at(0), frame(std::string(c.animation) + "_0.png"));
    }
    EXPECT_FALSE(manager()->getAnimationByFirstFrameName(nullptr, 4, 0.1f));
}

TEST_F(AnimationManagerTest, FlashPlaysOnTheVirtualClockAndEndsAfterFourTenths) {
    engine::RefPtr<engine::Animation> flash = manager()->getAnimationByName("flash", 4, 0.1f);
    ASSERT_TRUE(flash);
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName("flash_0.png");
    ASSERT_TRUE(sprite);
    engine::testing::currentScene()->addChild(sprite.get());
    sprite->runAction(engine::Animate::create(flash.get()));

    // Each frame lasts 0.1 s, so 0.15 s shows index 1, 0.25 s index 2 and 0.37 s index 3. The
    // totals stay clear of the frame boundaries, where rounding could pick either neighbour.
    struct Step {
        double advance;
        const char* shown;
        bool running;
    } steps[] = {
        {0.15, "flash_1.png", true},  {0.10, "flash_2.png", true}, {0.12, "flash_3.png", true},  // 0.37 s
        {0.02, "flash_3.png", true},  // 0.39 s
        {0.02, "flash_3.png", false},  // 0.41 s: done, last frame kept
    };
    double t = 0;
    for (const auto& s : steps) {
        t += s.advance;
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        // Moves the harness clock by the step only; t is kept just for the trace text.
        engine::testing::advance(s.advance);
        EXPECT_EQ(sprite->getSpriteFrame(), frame(s.shown));
        EXPECT_EQ(sprite->getNumberOfRunningActions(), s.running ? 1u : 0u);
    }
}

// Picture files name_0.png, ... in a folder of their own.
class PictureFolder {
public:
    PictureFolder() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vantor-anim-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~PictureFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do. An empty path means no folder was made.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool write(const std::string& name, int width, int height) const {
        engine::RefPtr<engine::Image> img = engine::Image::create(width, height);
        return img && img->savePng(path_ + "/" + name);
    }
    // The path without number or extension, to which the manager adds "_0.png" and so on.
    std::string base(const std::string& stem) const { return path_ + "/" + stem; }

private:
    std::string path_;
};

TEST_F(AnimationManagerTest, PictureAnimationIsNewEachTimeAndSkipsMissingPictures) {
    PictureFolder dir;
    // The widths differ, 8 and 6, so the checks below can tell which picture landed in which
    // place.
    ASSERT_TRUE(dir.write("spark_0.png", 8, 4));
    ASSERT_TRUE(dir.write("spark_2.png", 6, 6));  // spark_1.png is missing
    std::string base = dir.base("spark");
    size_t cached = engine::AnimationCache::getInstance()->size();

    // A count of 3 covers spark_0 to spark_2; with spark_1 absent, two frames remain in order.
    engine::RefPtr<engine::Animation> a = manager()->getAnimationByNameFromPic(base.c_str(), 3, 0.2f);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->getFrames().size(), 2u);
    EXPECT_EQ(a->getFrames().at(0)->getOriginalSize().width, 8);
    EXPECT_EQ(a->getFrames().at(1)->getOriginalSize().width, 6);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.2f);
    EXPECT_FALSE(a->getRestoreOriginalFrame());
    // The first animation is still held by a, so its address can't be reused and a different
    // pointer means a new object.
    EXPECT_NE(manager()->getAnimationByNameFromPic(base.c_str(), 3, 0.2f).get(), a.get());
    // Unlike atlas animations, these leave the animation cache at its earlier size.
    EXPECT_EQ(engine::AnimationCache::getInstance()->size(), cached);

    EXPECT_FALSE(manager()->getAnimationByNameFromPic(dir.base("none").c_str(), 3, 0.2f));
}

}  // namespace
