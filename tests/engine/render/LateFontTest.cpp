// A font that arrives after the start (the web page fetches some fonts after its first frame):
// until then characters it would draw take the face the chain finds without it; once the font
// cache hears of it, the chain finds it, and a label laid out before draws with it at its next
// frame, as a label made then does.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontCache.h"
#include "engine/scene/Label.h"
#include "engine/testing/Headless.h"

namespace {

namespace ht = engine::testing;
using engine::FontCache;

const std::string kAssets = VANTOR_ASSET_ROOT;
const char* const kLatin = "fonts/font_dosis.ttf";
const char* const kChinese = "fonts/font_fzcyt.ttf";
constexpr uint32_t kZhong = 0x4E2D;  // a character the Latin face lacks

class LateFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantor-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        ASSERT_EQ(mkdir((root_ + "/fonts").c_str(), 0755), 0);
        // A package with the Latin font alone (the package's own file, so that what is read stays
        // the repository's).
        ASSERT_EQ(symlink((kAssets + "/" + kLatin).c_str(), (root_ + "/" + kLatin).c_str()), 0);
        ht::HeadlessOptions o;
        o.screenWidth = 225;
        o.screenHeight = 488;
        o.render = true;
        ht::start(o);
        engine::FileUtils::getInstance()->setAssetRoot(root_);
    }
    void TearDown() override {
        ht::stop();
        unlink((root_ + "/" + kLatin).c_str());
        unlink((root_ + "/" + kChinese).c_str());
        rmdir((root_ + "/fonts").c_str());
        rmdir(root_.c_str());
    }
    void arrive() {
        ASSERT_EQ(symlink((kAssets + "/" + kChinese).c_str(), (root_ + "/" + kChinese).c_str()), 0);
        FontCache::getInstance()->fontArrived(kChinese);
    }
    std::string root_;
};

TEST_F(LateFontTest, TheFallbackChainFindsAFontOnceItHasArrived) {
    FontCache* fonts = FontCache::getInstance();
    FT_Face latin = fonts->face(kLatin, 40);
    ASSERT_NE(latin, nullptr);
    EXPECT_FALSE(fonts->hasFontFile(kChinese));
    EXPECT_EQ(fonts->face(kChinese, 40), nullptr);  // asked for before it is there
    EXPECT_EQ(fonts->faceForCodepoint(latin, 40, kZhong), latin);
    const uint32_t generation = FontCache::generation();

    arrive();
    EXPECT_NE(FontCache::generation(), generation);
    EXPECT_TRUE(fonts->hasFontFile(kChinese));
    FT_Face chinese = fonts->face(kChinese, 40);
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(fonts->faceForCodepoint(latin, 40, kZhong), chinese);
    EXPECT_EQ(fonts->faceForCodepoint(latin, 40, 'A'), latin);
    EXPECT_EQ(fonts->face(kLatin, 40), latin) << "the faces made before stay";
}

TEST_F(LateFontTest, ALabelLaidOutBeforeDrawsWithTheFontAtItsNextFrame) {
    const std::string text = "A\xE4\xB8\xAD\xE4\xB8\xAD";  // "A" and two of the character
    engine::RefPtr<engine::Label> early = engine::Label::createWithTTF(text, kLatin, 40);
    ASSERT_NE(early, nullptr);
    ht::currentScene()->addChild(early.get());
    ht::advance(0.1);
    const engine::Size before = early->getContentSize();

    arrive();
    engine::RefPtr<engine::Label> late = engine::Label::createWithTTF(text, kLatin, 40);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(late->getContentSize().width, before.width) << "the font changes how the text is set";
    engine::Director::markFrameDirty();  // as the port asks once a font has arrived
    ht::advance(1.0 / 30.0);
    EXPECT_EQ(early->getContentSize().width, late->getContentSize().width);
    EXPECT_EQ(early->getContentSize().height, late->getContentSize().height);
}

}  // namespace
