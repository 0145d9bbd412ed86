// A picture loaded again in place: a port that ships a part of a picture first (the web page's
// atlases) later puts the whole one in its file, and the texture cache takes the new pixels into
// the same texture. Sprites and frames cut from it stay as they are; the next frame of the loop,
// drawn over the last one where it changed, shows the new pixels; a file that is no fit is
// refused with a log line and the texture keeps what it showed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/platform/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/testing/Headless.h"
#include "support/LogCapture.h"

namespace {

namespace ht = engine::testing;
using engine::TextureCache;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};

std::string solidPng(int w, int h, Rgb c) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
    std::string png, error;
    EXPECT_TRUE(engine::PngCodec::encode(rgba.data(), w, h, png, error)) << error;
    return png;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What the framebuffer holds now, at a window point, without drawing anything.
Rgb heldAt(engine::Vec2 p) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!engine::FrameRenderer::readPixels(px, w, h)) return {};
    const engine::Size win = ht::windowSize();
    const int x = static_cast<int>(p.x * w / win.width), y = h - 1 - static_cast<int>(p.y * h / win.height);
    const uint8_t* q = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {q[0], q[1], q[2]};
}

class ReloadedPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantor-reload-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path = dir_ + "/atlas.png";
        writeFile(path, solidPng(16, 16, kRed));
        ht::HeadlessOptions o;
        o.screenWidth = 225;
        o.screenHeight = 488;
        o.render = true;
        ht::start(o);
        texture = TextureCache::getInstance()->addImage(path);
        ASSERT_NE(texture, nullptr);
        // One sprite of the whole picture and one of a frame cut from it, each large on screen.
        whole = engine::Sprite::createWithTexture(texture);
        frame =
            engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8)).get());
        const engine::Size win = ht::windowSize();
        wholeAt = {win.width * 0.3f, win.height * 0.5f};
        frameAt = {win.width * 0.7f, win.height * 0.5f};
        for (auto [sprite, at] : {std::pair{whole.get(), wholeAt}, std::pair{frame.get(), frameAt}}) {
            sprite->setPosition(at);
            sprite->setScale(20);
            ht::currentScene()->addChild(sprite);
        }
        ht::advance(0.1);
        // A frame after the one that uploaded the picture: the last frame is then one drawn
        // with the texture as it is, which is what a picture arriving later meets.
        nextFrame();
        ASSERT_TRUE(engine::FrameRenderer::partialFrames()) << "the loop draws over the last frame here";
        ASSERT_EQ(heldAt(wholeAt), kRed);
    }
    void TearDown() override {
        whole.reset();
        frame.reset();
        ht::stop();
        std::remove(path.c_str());
        rmdir(dir_.c_str());
    }
    // The loop's next frame, asked for as a port asks once a picture has arrived.
    static void nextFrame() {
        engine::Director::markFrameDirty();
        ht::advance(1.0 / 30.0);
    }

    std::string dir_, path;
    engine::Texture2D* texture = nullptr;
    engine::RefPtr<engine::Sprite> whole, frame;
    engine::Vec2 wholeAt, frameAt;
};

TEST_F(ReloadedPictureTest, TheWholePictureDrawsInTheSameTextureAtTheNextFrame) {
    const uint64_t version = texture->contentVersion();
    const engine::Rect frameRect = frame->getTextureRect();
    writeFile(path, solidPng(16, 16, kBlue));
    ASSERT_TRUE(TextureCache::getInstance()->reloadImage(path));
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(path), texture);
    EXPECT_NE(texture->contentVersion(), version);
    EXPECT_EQ(texture->getPixelsWide(), 16);
    EXPECT_EQ(texture->getPixelsHigh(), 16);
    EXPECT_EQ(whole->getTexture(), texture);
    EXPECT_EQ(frame->getTextureRect().size.width, frameRect.size.width);
    nextFrame();
    EXPECT_EQ(heldAt(wholeAt), kBlue);
    EXPECT_EQ(heldAt(frameAt), kBlue);
    // And it stays so in later frames drawn whole.
    EXPECT_TRUE(ht::screenshot(dir_ + "/shot.png"));
    std::remove((dir_ + "/shot.png").c_str());
    EXPECT_EQ(heldAt(wholeAt), kBlue);
}

TEST_F(ReloadedPictureTest, AFileThatIsNoFitIsRefusedAndTheTextureKeepsItsPixels) {
    const struct {
        const char* what;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"another size", solidPng(32, 16, kBlue), "not the 16 x 16"},
        {"no picture", std::string("<html>gateway timeout</html>"), "atlas.png"},
        {"a picture cut short", solidPng(16, 16, kBlue).substr(0, 60), "atlas.png"},
        {"an empty file", std::string(), "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t version = texture->contentVersion();
        writeFile(path, c.bytes);
        LogCapture log;
        EXPECT_FALSE(TextureCache::getInstance()->reloadImage(path));
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_EQ(texture->contentVersion(), version);
        nextFrame();
        EXPECT_EQ(heldAt(wholeAt), kRed);
        // The port puts the part back; a frame drawn whole still shows it.
        writeFile(path, solidPng(16, 16, kRed));
        EXPECT_TRUE(ht::screenshot(dir_ + "/shot.png"));
        EXPECT_EQ(heldAt(frameAt), kRed);
    }
    std::remove((dir_ + "/shot.png").c_str());
}

TEST_F(ReloadedPictureTest, APictureNotLoadedYetIsOnlyChecked) {
    const std::string later = dir_ + "/later.png";
    const size_t cached = TextureCache::getInstance()->size();
    writeFile(later, solidPng(4, 4, kBlue));
    EXPECT_TRUE(TextureCache::getInstance()->reloadImage(later));
    writeFile(later, "not a picture");
    {
        LogCapture log;
        EXPECT_FALSE(TextureCache::getInstance()->reloadImage(later));
        EXPECT_TRUE(log.contains("later.png"));
    }
    EXPECT_FALSE(TextureCache::getInstance()->reloadImage(dir_ + "/missing.png"));
    EXPECT_EQ(TextureCache::getInstance()->size(), cached);
    std::remove(later.c_str());
}

}  // namespace
