// The web page leaves the fonts of web/later-fonts.txt out of its package and, for English,
// fetches them only after its first frame. That holds only while English needs none of them:
// every English text is drawn whole by the English font, and a player's English start (the menu,
// a panel, a game) reads no font of that list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Plist.h"
#include "engine/render/FontCache.h"
#include "engine/testing/Headless.h"
#include "host/DesktopHost.h"
#include "support/FontFileCheck.h"
#include "widgets/KtLabelUtils.h"

namespace {

namespace ht = engine::testing;

std::set<std::string> laterFonts() {
    std::set<std::string> fonts;
    std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/web/later-fonts.txt");
    EXPECT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') fonts.insert(line);
    return fonts;
}

// UTF-8 as code points (the tables are checked to be UTF-8 elsewhere).
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

void texts(const engine::Value& v, std::vector<std::string>& out) {
    if (v.getType() == engine::Value::Type::String) out.push_back(v.asString());
    if (v.getType() == engine::Value::Type::Map)
        for (const auto& kv : v.asValueMap()) texts(kv.second, out);
    if (v.getType() == engine::Value::Type::Vector)
        for (const engine::Value& item : v.asValueVector()) texts(item, out);
}

class LateFontsTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::FontCache::setFileWatcher({});
        fontcheck::watch();
        ht::runScene(engine::Scene::create().get());
        DesktopHost::reset();
        ht::stop();
    }
};

TEST_F(LateFontsTest, EveryEnglishTextIsDrawnWholeByTheEnglishFont) {
    ht::HeadlessOptions o;
    o.language = "en";
    ht::start(o);
    const std::string font = KtLabelUtils::getDefaultFontFile();
    const std::set<std::string> later = laterFonts();
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.count(font), 0u) << font << " is the English font";
    engine::FontCache* fonts = engine::FontCache::getInstance();
    FT_Face face = fonts->face(font, 32);
    ASSERT_NE(face, nullptr);
    std::vector<std::string> all;
    texts(engine::Value(engine::Plist::readMapFromFile("strings/gameinfo_en.plist")), all);
    ASSERT_GT(all.size(), 20u);
    for (const std::string& text : all) {
        for (uint32_t cp : codepoints(text)) {
            if (cp < 0x20) continue;  // line breaks
            EXPECT_EQ(fonts->faceForCodepoint(face, 32, cp), face)
                << "U+" << std::hex << cp << " of \"" << text << "\"";
        }
    }
}

TEST_F(LateFontsTest, AnEnglishStartReadsNoFontThePageFetchesLater) {
    std::vector<std::string> read;
    engine::FontCache::setFileWatcher([&](const std::string& path) { read.push_back(path); });
    ht::HeadlessOptions o;
    o.language = "en";
    ht::start(o);
    DesktopHost::reset();
    ht::launchApp();
    ht::advance(2);
    const std::vector<std::pair<float, float>> taps = {
        {990, 1940},  // the lucky wheel
        {1000, 2060},  // its close button
        {562, 1098},  // play
        {1047, 2155},  // the help panel's close button
    };
    for (const auto& [x, y] : taps) {
        ht::touchDown(x, y);
        ht::touchUp(x, y);
        ht::advance(2);
    }
    ASSERT_FALSE(read.empty());
    for (const std::string& later : laterFonts())
        for (const std::string& path : read) EXPECT_EQ(path.find(later), std::string::npos) << path;
}

}  // namespace
