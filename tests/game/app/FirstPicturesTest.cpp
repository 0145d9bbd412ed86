// The web page's first parts of the atlases (web/first/): its package holds each atlas cut to the
// frames the first screen draws (web/first-pictures.txt) and fetches the whole one after the
// first frame. These tests keep that list from rotting: the first parts are the atlases cut to
// exactly the listed frames (make assets remakes them), the menu and the splash draw no frame
// that is not listed, in any state they start in, and the menu drawn from the first parts looks
// the same to the pixel as drawn from the whole atlases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "host/DesktopHost.h"
#include "kit/KtSoundEngine.h"

namespace {

namespace ht = engine::testing;

const std::string kSource = VANTOR_SOURCE_DIR;
const std::string kList = kSource + "/web/first-pictures.txt";
const std::string kFirst = kSource + "/web/first/";
const char* const kRemake = " (after changing web/first-pictures.txt or the atlases, run make assets)";
// The pixels tools/pack_atlas.py repeats around each frame (EXTRUDE): filtering reads them.
constexpr int kExtrude = 2;

// atlas plist -> the frames listed for it, in the list's order.
std::map<std::string, std::vector<std::string>> readList() {
    std::map<std::string, std::vector<std::string>> list;
    std::ifstream in(kList);
    EXPECT_TRUE(in.good()) << kList;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string atlas, frame;
        if (words >> atlas >> frame) list[atlas].push_back(frame);
    }
    return list;
}

// The atlas picture a plist names, beside it.
std::string pictureOf(const std::string& plist) { return plist.substr(0, plist.size() - 6) + ".png"; }

engine::PngCodec::Pixels decodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::PngCodec::Pixels px;
    std::string error;
    EXPECT_TRUE(engine::PngCodec::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), px, error))
        << path << ": " << error;
    return px;
}

struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class FirstPicturesTest : public ::testing::Test {
protected:
    void TearDown() override {
        ht::runScene(engine::Scene::create().get());
        DesktopHost::reset();
        ht::stop();
    }
};

// ---------------------------------------------------------------- the files

TEST_F(FirstPicturesTest, TheFirstPartsAreTheAtlasesCutToTheListedFrames) {
    ht::start();
    const auto list = readList();
    ASSERT_FALSE(list.empty());
    for (const auto& [plist, frames] : list) {
        SCOPED_TRACE(plist);
        const std::vector<std::string> known = engine::SpriteFrameCache::frameNamesInFile(plist);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist));
        std::vector<Box> boxes;
        for (const std::string& name : frames) {
            ASSERT_NE(std::find(known.begin(), known.end(), name), known.end()) << name << " is no frame of " << plist;
            const engine::Rect r = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)->getRect();
            boxes.push_back({static_cast<int>(r.origin.x) - kExtrude, static_cast<int>(r.origin.y) - kExtrude,
                             static_cast<int>(r.origin.x + r.size.width) + kExtrude,
                             static_cast<int>(r.origin.y + r.size.height) + kExtrude});
        }
        const engine::PngCodec::Pixels whole = decodeFile(kSource + "/assets/" + pictureOf(plist));
        const engine::PngCodec::Pixels part = decodeFile(kFirst + pictureOf(plist));
        ASSERT_EQ(part.width, whole.width) << kRemake;
        ASSERT_EQ(part.height, whole.height) << kRemake;
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < whole.height; ++y) {
            for (int x = 0; x < whole.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * whole.width + x) * 4;
                const bool listed =
                    std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.holds(x, y); });
                const bool same =
                    listed ? std::equal(&part.rgba[i], &part.rgba[i] + 4, &whole.rgba[i]) : part.rgba[i + 3] == 0;
                if (!same && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the first part that are not the atlas cut to its list, the first at "
                            << firstX << ", " << firstY << kRemake;
    }
}

// ---------------------------------------------------------------- what the first screen draws

// The atlas frames that the shown pictures of a scene draw: "plist frame" for a whole frame of a
// listed atlas, a description of anything else cut from one of its textures.
class DrawnFrames {
public:
    explicit DrawnFrames(const std::map<std::string, std::vector<std::string>>& list) {
        for (const auto& [plist, frames] : list) {
            // Loaded now if the first screen has not yet (the splash): the menu finds them loaded.
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
            for (const std::string& name : engine::SpriteFrameCache::frameNamesInFile(plist)) {
                const engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
                if (f) frames_[f->getTexture()].push_back({f->getRect(), plist + " " + name});
            }
        }
    }
    void collect(engine::Node* node) {
        if (!node->isVisible()) return;
        if (auto* s = dynamic_cast<engine::Sprite*>(node)) note(s->getTexture(), s->getTextureRect());
        if (auto* s = dynamic_cast<engine::Scale9Sprite*>(node); s && s->getSpriteFrame())
            note(s->getSpriteFrame()->getTexture(), s->getSpriteFrame()->getRect());
        for (engine::Node* child : node->getChildren()) collect(child);
    }
    const std::set<std::string>& drawn() const { return drawn_; }

private:
    struct Named {
        engine::Rect rect;
        std::string name;
    };
    void note(const engine::Texture2D* texture, const engine::Rect& r) {
        auto it = frames_.find(texture);
        if (it == frames_.end()) return;  // no atlas of the list
        for (const Named& f : it->second) {
            if (f.rect.containsPoint(r.origin) &&
                f.rect.containsPoint({r.origin.x + r.size.width, r.origin.y + r.size.height})) {
                drawn_.insert(f.name);
                return;
            }
        }
        std::ostringstream what;
        what << "a part of an atlas at " << r.origin.x << ", " << r.origin.y << " (" << r.size.width << " x "
             << r.size.height << ")";
        drawn_.insert(what.str());
    }
    std::map<const engine::Texture2D*, std::vector<Named>> frames_;
    std::set<std::string> drawn_;
};

TEST_F(FirstPicturesTest, TheMenuAndTheSplashDrawOnlyListedFramesInEveryStateTheyStartIn) {
    const auto list = readList();
    std::set<std::string> listed;
    for (const auto& [plist, frames] : list)
        for (const std::string& f : frames) listed.insert(plist + " " + f);
    const struct {
        const char* state;
        const char* language;
        std::vector<std::pair<const char*, const char*>> host;
        std::function<void()> before;  // after the engine starts, before the app launches
        std::function<void()> after;  // once it has launched
    } states[] = {
        {"a first visit", "en", {}, nullptr, nullptr},
        {"the splash first", "en", {{"splash", "1"}, {"age", "12+"}}, nullptr, nullptr},
        {"every button the host may offer",
         "en",
         {{"about", "1"}, {"more_games", "1"}, {"rate", "1"}},
         nullptr,
         nullptr},
        {"sound off", "en", {}, [] { KtSoundEngine::getInstance()->setSoundEnable(false); }, nullptr},
        {"a notice from the page",
         "en",
         {},
         nullptr,
         [] {
             std::string notice = "str_other_tab";
             engine::Director::getInstance()->getEventDispatcher()->dispatchCustom(engine::kEventPortNotice, &notice);
         }},
        {"Arabic, right to left", "ar", {}, nullptr, nullptr},
        {"Chinese", "zh", {}, nullptr, nullptr},
        {"Spanish", "sp", {}, nullptr, nullptr},
        {"reduce motion and high contrast", "en", {{"reduce_motion", "1"}, {"high_contrast", "1"}}, nullptr, nullptr},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        ht::HeadlessOptions o;
        o.language = s.language;
        ht::start(o);
        DesktopHost::reset();
        for (const auto& [key, value] : s.host) DesktopHost::configure(key, value);
        if (s.before) s.before();
        ht::launchApp();
        if (s.after) s.after();
        DrawnFrames frames(list);
        // Through the splash, the menu's entrance and two turns of its record carousel (10 s each).
        for (int second = 0; second <= 25; ++second) {
            frames.collect(ht::currentScene());
            ht::advance(1);
        }
        std::vector<std::string> missing;
        for (const std::string& f : frames.drawn())
            if (!listed.count(f)) missing.push_back(f);
        EXPECT_TRUE(missing.empty()) << "drawn but not in web/first-pictures.txt: " << ::testing::PrintToString(missing)
                                     << kRemake;
        EXPECT_GE(frames.drawn().size(), 10u) << "the menu draws its pictures from the atlases";
        ht::runScene(engine::Scene::create().get());
        DesktopHost::reset();
        ht::stop();
    }
}

// ---------------------------------------------------------------- what the player sees

// The menu's frames at a few moments, drawn at one screen size, from the whole atlases or from
// the first parts in their place.
std::vector<std::vector<uint8_t>> menuFrames(float w, float h, bool firstParts) {
    ht::HeadlessOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    o.render = true;
    ht::start(o);
    if (firstParts) engine::FileUtils::getInstance()->addSearchPath(kFirst, true);
    DesktopHost::reset();
    engine::seedRandom(7);
    ht::launchApp();
    std::vector<std::vector<uint8_t>> shots;
    double at = 0;
    for (double moment : {0.04, 1.5, 10.6}) {
        ht::advance(moment - at);
        at = moment;
        std::vector<uint8_t> px;
        int pw = 0, ph = 0;
        EXPECT_TRUE(engine::FrameRenderer::readPixels(px, pw, ph));
        shots.push_back(std::move(px));
    }
    ht::runScene(engine::Scene::create().get());
    ht::stop();
    return shots;
}

TEST_F(FirstPicturesTest, TheMenuDrawnFromTheFirstPartsIsTheMenuToThePixel) {
    // The page's own size (390 x 844 at 2 pixels a point: the atlases whole on the GPU) and a
    // small screen that keeps them at half size.
    for (const auto& [w, h] : {std::pair{780.0f, 1688.0f}, std::pair{360.0f, 780.0f}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h)));
        const auto whole = menuFrames(w, h, false);
        const auto first = menuFrames(w, h, true);
        ASSERT_EQ(whole.size(), first.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            ASSERT_FALSE(whole[i].empty());
            size_t differing = 0;
            for (size_t p = 0; p + 3 < whole[i].size(); p += 4)
                if (!std::equal(&whole[i][p], &whole[i][p] + 3, &first[i][p])) ++differing;
            EXPECT_EQ(differing, 0u) << "pixels that differ at moment " << i << kRemake;
        }
    }
}

}  // namespace
