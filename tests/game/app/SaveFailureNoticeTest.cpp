// Progress that cannot be saved is never lost without a word: the player is told once a run, the
// game goes on, and every later change tries again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/SplashScene.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Plist.h"
#include "engine/testing/Headless.h"
#include "host/DesktopHost.h"
#include "kit/KtTextManager.h"
#include "support/OtherCopy.h"
#include "tests/game/menu/MenuPanelTestSupport.h"
#include "widgets/KtToastManager.h"
#include "widgets/MessageToast.h"

namespace {

namespace fs = std::filesystem;
const char* const kGold = "m8ubr3dhdjjdfdx1qscngdcou2";

class SaveFailureNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantor-savefail-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        engine::testing::stop();
        DesktopHost::reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void launch(const std::string& dataDir, bool splash = false) {
        engine::testing::HeadlessOptions options;
        options.dataDir = dataDir;
        engine::testing::start(options);
        DesktopHost::reset();
        DesktopHost::configure("splash", splash ? "1" : "0");
        engine::testing::launchApp();
        engine::testing::advance(0.1);
    }
    static size_t noticesShown(const char* key = "str_save_failed") {
        const std::string text = KtTextManager::getInstance()->getStringByName(key);
        size_t n = 0;
        for (MessageToast* toast : menutest::findAll<MessageToast>()) {
            for (engine::Label* label : menutest::findAll<engine::Label>(toast)) n += label->getString() == text;
        }
        return n;
    }
    std::string root;
};

// A data folder that cannot be made (its parent's name is taken by a file): nothing can be
// written. The menu comes up all the same, with one notice however many changes fail; once the
// folder can be written, the next change is saved.
TEST_F(SaveFailureNoticeTest, APlayerWhoseProgressCannotBeSavedIsToldOnceAndTheNextChangeRetries) {
    std::ofstream(root + "/blocked") << "a file where the data folder's parent should be";
    const std::string dataDir = root + "/blocked/data";
    launch(dataDir);
    EXPECT_EQ(noticesShown(), 1u);
    EXPECT_FALSE(KtTextManager::getInstance()->getStringByName("str_save_failed").empty());
    GameData::getInstance()->addGoldCoin(30);
    GameData::getInstance()->addGoldCoin(30);
    engine::testing::advance(0.1);
    EXPECT_EQ(noticesShown(), 1u);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 660);  // the game goes on
    EXPECT_GE(engine::KeyValueStore::getInstance()->failedFlushCount(), 3);

    fs::remove(root + "/blocked");
    fs::create_directories(dataDir);
    GameData::getInstance()->addGoldCoin(10);
    engine::Value saved;
    std::ifstream in(dataDir + "/settings.plist");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(engine::Plist::parse(xml, saved));
    EXPECT_EQ(engine::valueAt(saved.asValueMap(), kGold).asInt(), 670);
    engine::testing::advance(KtToastManager::TOAST_SECONDS + 1);
    EXPECT_EQ(noticesShown(), 0u);
}

// A folder another copy of the game is using: this copy reads it, plays, says so, and writes
// nothing, so the first copy's progress is not overwritten.
TEST_F(SaveFailureNoticeTest, ASecondCopyOnTheSameFolderPlaysWithoutWritingAndSaysSo) {
    const std::string dataDir = root + "/data";
    launch(dataDir);
    GameData::getInstance()->addGoldCoin(3100);  // 3700
    engine::testing::stop();
    const std::string settings = dataDir + "/settings.plist";
    auto read = [&] {
        std::ifstream in(settings);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = read();

    OtherCopy first(settings);
    ASSERT_TRUE(first.holdsTheFolder());
    launch(dataDir);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 3700);
    for (int i = 0; i < 3; ++i) GameData::getInstance()->addGoldCoin(100);
    engine::testing::advance(0.1);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 4000);
    EXPECT_EQ(noticesShown(), 1u);
    EXPECT_EQ(read(), before);
}

// What a port says about its store (the browser's second tab) waits for the splash to end, shows
// once as a toast and leaves; the failed flushes of that read-only store add no second notice.
TEST_F(SaveFailureNoticeTest, APortsNoticeShowsOnceTheSplashIsOverAndStandsForTheFailedSaves) {
    launch(root + "/data", true);
    ASSERT_NE(dynamic_cast<SplashScene*>(engine::testing::currentScene()), nullptr);
    engine::KeyValueStore::getInstance()->setReadOnly("another tab holds the store");
    const std::string textKey = "str_other_tab";
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustom(engine::kEventPortNotice,
                                                                          const_cast<std::string*>(&textKey));
    engine::testing::advance(0.5);
    EXPECT_EQ(noticesShown("str_other_tab"), 0u) << "not on the splash";
    for (int i = 0; i < 40 && dynamic_cast<SplashScene*>(engine::testing::currentScene()); ++i)
        engine::testing::advance(0.25);
    ASSERT_EQ(dynamic_cast<SplashScene*>(engine::testing::currentScene()), nullptr);
    engine::testing::advance(0.5);
    EXPECT_EQ(noticesShown("str_other_tab"), 1u);
    GameData::getInstance()->addGoldCoin(30);
    engine::testing::advance(0.1);
    EXPECT_GE(engine::KeyValueStore::getInstance()->failedFlushCount(), 1);
    EXPECT_EQ(noticesShown("str_save_failed"), 0u);
    engine::testing::advance(KtToastManager::TOAST_SECONDS + 1);
    EXPECT_EQ(noticesShown("str_other_tab"), 0u);
}

}  // namespace
