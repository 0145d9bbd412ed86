// An example of an outside acceptance suite: it uses only the hooks such suites are promised (the
// headless harness, the desktop host, the game's headers under src/) and plays as a player does.
// `make test` builds this folder as the extra tests unless EXTRA_TESTS names another one, so the
// hook itself is exercised on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/GridPanel.h"
#include "data/LevelData.h"
#include "engine/testing/Headless.h"
#include "host/DesktopHost.h"
#include "kit/KtTools.h"

namespace {

namespace hl = engine::testing;

// Design points on a 1080 x 2340 screen: the menu's play button, the help panel's close button,
// and a point on the piece waiting above the board.
constexpr float kPlayX = 562, kPlayY = 1098;
constexpr float kHelpCloseX = 1047, kHelpCloseY = 2155;
constexpr float kPieceX = 562, kPieceY = 1900;

class ResumeAcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("vantor-acceptance-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
    }
    void TearDown() override {
        hl::stop();
        DesktopHost::reset();
        std::filesystem::remove_all(dataDir_);
    }

    // Starts the app on its data folder ("" for a new empty one) and taps Play on the menu.
    static void openGame(const std::string& dataDir) {
        hl::HeadlessOptions options;
        options.dataDir = dataDir;
        hl::start(options);
        DesktopHost::reset();
        DesktopHost::configure("splash", "0");
        hl::launchApp();
        hl::advance(1);
        hl::touchDown(kPlayX, kPlayY);
        hl::touchUp(kPlayX, kPlayY);
        hl::advance(1.5);
    }

    std::filesystem::path dataDir_;
};

bool dumpHas(const std::string& dump, const std::string& fragment) { return dump.find(fragment) != std::string::npos; }

// The board of the running game screen, or null.
GridPanel* findBoard(engine::Node* node) {
    if (auto* board = dynamic_cast<GridPanel*>(node)) return board;
    for (engine::Node* child : node->getChildren())
        if (GridPanel* board = findBoard(child)) return board;
    return nullptr;
}

size_t tilesOnBoard() {
    GridPanel* board = findBoard(hl::currentScene());
    return board ? board->getBlocks().size() : 0;
}

// The first game: close its help, drop one piece, let it land, leave for the background. Answers
// the board the game stored.
std::string dropAPieceAndLeave() {
    EXPECT_TRUE(dumpHas(hl::dumpJson(), "\"type\":\"GameLayer\"")) << "the play button did not open the game";
    hl::touchDown(kHelpCloseX, kHelpCloseY);
    hl::touchUp(kHelpCloseX, kHelpCloseY);
    hl::advance(1);
    hl::touchDown(kPieceX, kPieceY);  // a swipe down drops the piece
    hl::touchMove(kPieceX, kPieceY - 200);
    hl::touchMove(kPieceX, kPieceY - 400);
    hl::touchUp(kPieceX, kPieceY - 400);
    hl::advance(3);
    hl::enterBackground();
    return LevelData::getInstance()->getBlocksData();
}

TEST_F(ResumeAcceptanceTest, AGameLeftForTheBackgroundComesBackAfterARestart) {
    openGame(dataDir_.string());
    const std::string saved = dropAPieceAndLeave();
    ASSERT_FALSE(saved.empty()) << "going to the background stored no board";
    const size_t pieces = KtTools::ktSplit(saved, "#").size();
    EXPECT_GE(pieces, 2u) << saved;  // the dropped pair
    hl::stop();

    openGame(dataDir_.string());  // a new process: the same data, a fresh engine
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), saved);
    EXPECT_EQ(tilesOnBoard(), pieces) << "the board did not come back";
}

TEST_F(ResumeAcceptanceTest, AnotherDataFolderStartsAFreshGame) {
    openGame(dataDir_.string());
    ASSERT_FALSE(dropAPieceAndLeave().empty());
    hl::stop();

    openGame("");  // a new empty folder
    EXPECT_TRUE(LevelData::getInstance()->getBlocksData().empty());
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    ASSERT_NE(findBoard(hl::currentScene()), nullptr);
    EXPECT_EQ(tilesOnBoard(), 0u);
}

}  // namespace
