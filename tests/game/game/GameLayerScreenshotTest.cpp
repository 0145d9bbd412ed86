// Pictures of the game screen at the start and in the middle of a game, for a look by eye; the
// checks make sure the pictures were drawn and that the board holds what was played.
#include <string>

#include "game/game/GameLayerTestSupport.h"

using gametest::GameScreenTest;

namespace {

std::string shotPath(const std::string& name) { return std::string(VANTOR_TEST_BINARY_DIR) + "/" + name; }

TEST_F(GameScreenTest, ScreenshotsAtStartAndMidGame) {
    startGame(1080, 2340, true, 3);
    engine::testing::advance(0.5);
    ASSERT_TRUE(engine::testing::screenshot(shotPath("game_screen_start.png")));

    // A few pieces: turned, moved and dropped at different places.
    const int moves[] = {-2, 0, 3, -1, 1, 2, -3, 0};
    for (int i = 0; i < 8; ++i) {
        if (i % 3 == 1) {
            engine::testing::touchDown(bandCentre().x, bandCentre().y);
            engine::testing::touchUp(bandCentre().x, bandCentre().y);
        }
        for (int m = 0; m < (moves[i] < 0 ? -moves[i] : moves[i]); ++m)
            swipe(bandCentre(), bandCentre() + engine::Vec2(moves[i] < 0 ? -120.0f : 120.0f, 0));
        swipeDown();
        ASSERT_GT(waitForPiece(), 0) << "piece " << i;
    }
    engine::testing::advance(0.1);
    ASSERT_TRUE(engine::testing::screenshot(shotPath("game_screen_mid.png")));
    EXPECT_FALSE(board()->getBlocks().empty());
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
}

}  // namespace
