// Counted holds on atlases and pictures: loaded on the first add, unloaded with the last removal.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "kit/KtTexture.h"
#include "kit/KtTextureManager.h"

namespace {

constexpr char kPicture[] = "res/game_age.png";
constexpr char kAtlas[] = "res/test_res.plist";
constexpr char kAtlasPicture[] = "res/test_res.png";
constexpr char kAtlasFrame[] = "icon_add.png";

bool pictureLoaded(const std::string& name) { return engine::TextureCache::getInstance()->getTextureForKey(name); }
// An atlas is two things in two caches, its frames and its picture, and counts as loaded only when
// both are there.
bool atlasLoaded() {
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kAtlasFrame) && pictureLoaded(kAtlasPicture);
}

// Each test gets its own engine, so the manager and both caches start out empty and counts do not
// carry over.
class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
    KtTextureManager* manager() { return KtTextureManager::getInstance(); }
};

// The same counting for both kinds of entry.
struct Kind {
    const char* label;
    const char* key;
    std::function<void()> add;
    std::function<void()> remove;
    std::function<bool()> loaded;
};

// The closures keep the manager's pointer, so they may be called only while the engine of the
// current test runs. An atlas is filed under its plist name, not its picture, which is why key and
// removal both use the plist.
std::vector<Kind> kinds() {
    KtTextureManager* m = KtTextureManager::getInstance();
    return {
        {"picture", kPicture, [m] { m->addTextureByImgFile(kPicture); }, [m] { m->removeTextureByImgFile(kPicture); },
         [] { return pictureLoaded(kPicture); }},
        {"atlas", kAtlas, [m] { m->addTextureByPlistFile(kAtlas, kAtlasPicture); },
         [m] { m->removeTextureByPlistFile(kAtlas); }, [] { return atlasLoaded(); }},
    };
}

TEST_F(TextureManagerTest, LastRemovalUnloadsAndForgets) {
    // Both kinds run in the same engine, so the first has to leave the manager empty for the size
    // checks of the second to hold.
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.label);
        EXPECT_FALSE(k.loaded());
        k.add();
        // An assert and not an expectation, because the next line uses the pointer.
        ASSERT_NE(manager()->getTexture(k.key), nullptr);
        EXPECT_EQ(manager()->getTexture(k.key)->getRefCount(), 1);
        EXPECT_TRUE(k.loaded());

        k.add();
        EXPECT_EQ(manager()->getTexture(k.key)->getRefCount(), 2);
        k.remove();
        ASSERT_NE(manager()->getTexture(k.key), nullptr);
        EXPECT_EQ(manager()->getTexture(k.key)->getRefCount(), 1);
        EXPECT_TRUE(k.loaded());

        k.remove();
        EXPECT_EQ(manager()->getTexture(k.key), nullptr);
        EXPECT_FALSE(k.loaded());
        EXPECT_EQ(manager()->size(), 0u);

        k.remove();  // one removal too many changes nothing
        EXPECT_EQ(manager()->size(), 0u);
    }
}

TEST_F(TextureManagerTest, UnknownKeyChangesNothing) {
    manager()->addTextureByImgFile(kPicture);
    manager()->removeTextureByKey("res/not_loaded.png");
    manager()->removeTextureByKey("");
    // Neither unknown key may create an entry or take a hold away from the one that exists.
    EXPECT_EQ(manager()->size(), 1u);
    EXPECT_EQ(manager()->getTexture(kPicture)->getRefCount(), 1);
    EXPECT_TRUE(pictureLoaded(kPicture));
}

TEST_F(TextureManagerTest, FileThatCannotBeLoadedIsNotKept) {
    manager()->addTextureByImgFile("res/no_such_picture.png");
    manager()->addTextureByPlistFile("res/no_such_atlas.plist", "res/no_such_atlas.png");
    manager()->addTextureByImgFile("");
    // A failed load must not leave an entry behind with a count of zero.
    EXPECT_EQ(manager()->size(), 0u);

    // A failed atlas naming a picture loaded elsewhere leaves that picture loaded.
    ASSERT_TRUE(engine::TextureCache::getInstance()->addImage(kPicture));
    // The failed atlas did not load this picture, so cleaning up after the failure must not unload
    // it.
    manager()->addTextureByPlistFile("res/no_such_atlas.plist", kPicture);
    EXPECT_TRUE(pictureLoaded(kPicture));
}

// Uses no fixture because the count of live objects has to be taken before the engine starts and
// again after it stops.
TEST(KtTextureManagerLifeTest, StopWithHeldTexturesLeavesNothingBehind) {
    long before = engine::Ref::liveCount();
    engine::testing::start();
    KtTextureManager::getInstance()->addTextureByImgFile(kPicture);
    KtTextureManager::getInstance()->addTextureByPlistFile(kAtlas, kAtlasPicture);
    // Makes sure both entries are really held; had neither loaded, the comparison below would pass
    // without testing the cleanup.
    ASSERT_EQ(KtTextureManager::getInstance()->size(), 2u);
    engine::testing::stop();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

TEST(KtTextureTest, CountsHoldersAndUnloadsWithTheLast) {
    engine::testing::start();
    {
        // The inner block makes the pointer go before the engine stops, so the texture can still
        // reach the caches when it unloads.
        engine::RefPtr<KtTexture> t = KtTexture::create(kPicture);
        ASSERT_TRUE(t);
        // Creating counts as the first hold, so the retain and release that follow only bring the
        // count back to 1.
        EXPECT_EQ(t->getRefCount(), 1);
        t->textureRetain();
        t->textureRelease();
        EXPECT_EQ(t->getRefCount(), 1);
        EXPECT_TRUE(pictureLoaded(kPicture));
        t->textureRelease();
        // This count is the holds on the picture, not the references to the object: it is zero
        // here while t still keeps the object alive, with its file name cleared.
        EXPECT_EQ(t->getRefCount(), 0);
        EXPECT_FALSE(pictureLoaded(kPicture));
        EXPECT_TRUE(t->getImageFile().empty());
    }
    {
        // Letting go of the object unloads what it held.
        engine::RefPtr<KtTexture> t = KtTexture::create(kAtlas, kAtlasPicture);
        EXPECT_EQ(t->getRefCount(), 1);
        EXPECT_TRUE(atlasLoaded());
        // The count is still 1 and textureRelease() is not called, so destroying the object has to
        // do the unloading.
        t = nullptr;
        EXPECT_FALSE(atlasLoaded());
    }
    engine::testing::stop();
}

// create() hands back an object even when nothing could be loaded. A caller can tell by the count
// of zero, not by a null pointer.
TEST(KtTextureTest, NothingToLoadKeepsZero) {
    engine::testing::start();
    struct Case {
        const char* plist;
        const char* image;
    } cases[] = {{"", ""}, {"", "res/no_such_picture.png"}, {"res/no_such_atlas.plist", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.plist) + "|" + c.image);
        engine::RefPtr<KtTexture> t = KtTexture::create(c.plist, c.image);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getRefCount(), 0);
    }
    engine::testing::stop();
}

}  // namespace
