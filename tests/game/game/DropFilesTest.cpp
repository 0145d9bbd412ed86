// The drop path touches no file: once the game screen has played a round of drops, the same
// round played ten times more (a hundred drops: new pieces, falls with their tails, landings,
// merges with their sparks, sounds, labels) asks the file system for nothing and opens no font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontCache.h"
#include "tests/game/game/GameLayerTestSupport.h"
#include "tests/support/FontFileCheck.h"

namespace {

using gametest::GameScreenTest;

class DropFilesTest : public GameScreenTest {
protected:
    void TearDown() override {
        engine::FileUtils::setFileWatcher(nullptr);
        fontcheck::watch();
        GameScreenTest::TearDown();
    }

    // Frames of a second until the screen hands out the next piece; false when the game ended.
    bool untilNextPiece() {
        for (int i = 0; i < 100 && piece()->isEmpty(); ++i) {
            engine::testing::advance(1.0);
            if (layer->getGameState() != GAME_STATE_PLAYING) return false;
        }
        return !piece()->isEmpty();
    }

    // Ten drops from a fresh board with the same pieces each time; answers the drops made.
    int round(std::vector<std::string>* touched) {
        watching = false;
        layer->restartGame();
        engine::seedRandom(11);
        if (!untilNextPiece()) return 0;
        watching = touched != nullptr;
        int drops = 0;
        while (drops < 10) {
            const int column = engine::randomInt() % (layer->getGridCountX() - piece()->getXBlockCount() + 1);
            board()->fallABlockGroup(piece(), column);
            piece()->cleanAllBlocks();
            ++drops;
            if (!untilNextPiece()) break;
        }
        watching = false;
        return drops;
    }

    bool watching = false;
};

TEST_F(DropFilesTest, AHundredDropsAfterAWarmUpOpenNoFile) {
    startGame(270, 585, false);
    std::vector<std::string> touched;
    engine::FileUtils::setFileWatcher([&](const std::string& path) {
        if (watching) touched.push_back(path);
    });
    engine::FontCache::setFileWatcher([&](const std::string& path) {
        if (watching) touched.push_back(path);
    });
    ASSERT_GT(round(nullptr), 5);  // the warm-up
    int drops = 0;
    for (int i = 0; i < 10; ++i) drops += round(&touched);
    EXPECT_GE(drops, 100);
    EXPECT_TRUE(touched.empty()) << touched.size() << " file lookups, the first "
                                 << (touched.empty() ? std::string() : touched.front());
}

}  // namespace
