// The game reads its package only through the port's asset source: served from memory, as
// Android's asset manager or a browser's package would serve it, with no file of it on any disk
// path, the game starts, shows, sounds and draws exactly as it does from the assets folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Headless.h"
#include "host/DesktopHost.h"

namespace {

namespace fs = std::filesystem;
namespace ht = engine::testing;

// Every file of the repository's assets/, held in memory; notes the names it is asked for.
class MemoryPackage : public engine::AssetSource {
public:
    explicit MemoryPackage(std::set<std::string>* asked) : asked_(asked) {
        const fs::path root = fs::path(VANTOR_SOURCE_DIR) / "assets";
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files_[fs::relative(entry.path(), root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    bool read(const std::string& name, std::string& bytes) const override {
        asked_->insert(name);
        auto it = files_.find(name);
        bytes = it == files_.end() ? std::string() : it->second;
        return it != files_.end();
    }
    bool exists(const std::string& name) const override { return files_.count(name) > 0; }
    std::string describe() const override { return "the package in memory"; }
    size_t size() const { return files_.size(); }

private:
    std::map<std::string, std::string> files_;
    std::set<std::string>* asked_;
};

class PackageSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vantor-package-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        DesktopHost::reset();
        ht::stop();
        fs::remove_all(dir_);
    }

    // The splash, then the menu, drawn offscreen: the splash's picture, the menu's scene and what
    // was heard. (The menu's particles are left out of the comparison: each particle system takes
    // its own random start, which goes on from one run to the next in a process.)
    struct Start {
        std::string splashPicture, menuScene;
        std::vector<std::string> sounds;
    };
    Start playTheStart(bool fromMemory) {
        ht::HeadlessOptions options;
        options.render = true;
        ht::start(options);
        engine::setRandomSeedOverride(7);  // the menu seeds the game's randomness with the time otherwise
        if (fromMemory) {
            auto package = std::make_unique<MemoryPackage>(&asked_);
            EXPECT_GT(package->size(), 40u);
            engine::FileUtils::getInstance()->setAssetSource(std::move(package));
        }
        DesktopHost::configure("splash", "1");
        ht::launchApp();
        ht::advance(1.0);
        const std::string picture = (dir_ / (fromMemory ? "memory.png" : "folder.png")).string();
        EXPECT_TRUE(ht::screenshot(picture));
        ht::advance(3.0);
        Start start;
        start.sounds = ht::takePlayedSounds();
        // The last frame's figures (its CPU time above all) differ from run to run; the scene may not.
        start.menuScene = std::regex_replace(ht::dumpJson(), std::regex("\"frame\":\\{[^}]*\\},"), "");
        if (fromMemory) {
            EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("res/tilefuse.plist"), "");
        }
        DesktopHost::reset();
        ht::stop();
        std::ifstream in(picture, std::ios::binary);
        start.splashPicture = std::string(std::istreambuf_iterator<char>(in), {});
        return start;
    }

    fs::path dir_;
    std::set<std::string> asked_;
};

TEST_F(PackageSourceTest, APackageServedFromMemoryStartsTheGameAsTheFolderDoes) {
    const Start folder = playTheStart(false);
    const Start memory = playTheStart(true);
    ASSERT_FALSE(folder.splashPicture.empty());
    EXPECT_TRUE(memory.splashPicture == folder.splashPicture) << "the splash looks different from memory";
    EXPECT_EQ(memory.menuScene, folder.menuScene);
    EXPECT_NE(memory.menuScene.find("Today's Best"), std::string::npos);
    EXPECT_EQ(memory.sounds, folder.sounds);
    EXPECT_NE(std::find(memory.sounds.begin(), memory.sounds.end(), "sounds/bgm_menu.mp3"), memory.sounds.end());
    // Pictures, atlases, particles, fonts, shaders and texts all came through the source.
    for (const char* name : {"res/game_age.png", "res/tilefuse.plist", "res/tilefuse.png", "res/game_res.png",
                             "fonts/font_dosis.ttf", "particles/star.png"})
        EXPECT_EQ(asked_.count(name), 1u) << name;
    bool shader = false, texts = false;
    for (const std::string& name : asked_) {
        shader = shader || name.rfind("shaders/", 0) == 0;
        texts = texts || name.rfind("strings/", 0) == 0;
    }
    EXPECT_TRUE(shader);
    EXPECT_TRUE(texts);
}

}  // namespace
