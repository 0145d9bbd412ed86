// Keyboard play on the game screen, through the engine's key events as a keyboard sends them.
#include <ostream>
#include <string>
#include <vector>

#include "engine/events/EventListenerKeyboard.h"
#include "game/PausePanel.h"
#include "game/game/GameLayerTestSupport.h"
#include "menu/ColorThemePanel.h"

using gametest::GameScreenTest;
using gametest::kFrame;

namespace {

// Sends key events to a running game and checks how the falling piece reacts. A table covers each
// play key on a piece of known shape and column; the other tests cover the times when keys must
// have no effect: before the start, while paused, under a panel and between two pieces. Reactions
// are read from the piece's column and shape and from the log of played sounds, which is emptied
// on reading, so each check sees only what came after the last one.
const char* const kTransform = "sounds/effect_transform.wav";

struct KeyCase {
    const char* name;
    std::vector<int> keys;
    int posX;  // piece column afterwards (it starts at 2 of 7)
    bool turned;  // the piece stands upright afterwards
    bool dropped;
    int sounds;  // turn/move sounds played
};

const KeyCase kKeys[] = {
    {"left_moves_a_column", {engine::KEY_LEFT}, 1, false, false, 1},
    {"right_twice_moves_two", {engine::KEY_RIGHT, engine::KEY_RIGHT}, 4, false, false, 2},
    {"up_turns", {engine::KEY_UP}, 2, true, false, 1},
    {"space_turns", {engine::KEY_SPACE}, 2, true, false, 1},
    {"up_and_space_turn_back", {engine::KEY_UP, engine::KEY_SPACE}, 2, false, false, 2},
    {"left_against_the_edge_stays_and_sounds",
     {engine::KEY_LEFT, engine::KEY_LEFT, engine::KEY_LEFT},
     0,
     false,
     false,
     3},
    {"down_drops", {engine::KEY_DOWN}, 2, false, true, 0},
    {"other_keys_do_nothing", {engine::KEY_NONE, 65}, 2, false, false, 0},
};

// The case by its name, so that its tests are named alike on every build (the default prints the
// struct's bytes, pointers included).
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// Serves both table tests and plain ones. GetParam() has a value only in a TEST_P, so the TEST_F
// tests must not call it.
class KeyboardPlayTest : public GameScreenTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    // The piece where it started and its sounds unheard: no key reached it.
    void expectUntouched(const char* why) {
        // These numbers describe the starting piece, two blocks wide at column 2. The sound log
        // must have been emptied before the keys were pressed, or earlier sounds would count.
        EXPECT_EQ(layer->getCurGroupPosX(), 2) << why;
        EXPECT_EQ(piece()->getXBlockCount(), 2) << why;
        EXPECT_FALSE(piece()->isEmpty()) << why;
        EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), 0) << why;
    }
    void pressAll(const std::vector<int>& keys) {
        for (int key : keys) engine::testing::pressKey(key);
    }
};

TEST_P(KeyboardPlayTest, PieceFollowsTheKeys) {
    const KeyCase& kc = GetParam();
    startWithAPiece();
    pressAll(kc.keys);
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), kc.sounds);
    expectPiece(kc.dropped, kc.posX, kc.turned);
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardPlayTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

const std::vector<int> kPlayKeys = {engine::KEY_LEFT, engine::KEY_RIGHT, engine::KEY_UP, engine::KEY_SPACE,
                                    engine::KEY_DOWN};

TEST_F(KeyboardPlayTest, PPausesAsTheButtonDoesAndTheKeysWaitUntilThePanelCloses) {
    startWithAPiece();
    engine::testing::pressKey(engine::KEY_P);
    EXPECT_TRUE(layer->getIsPaused());
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), "sounds/effect_button.wav"), 1);
    engine::testing::advance(0.2);
    PausePanel* panel = gametest::firstSceneChild<PausePanel>();
    ASSERT_NE(panel, nullptr);
    engine::testing::pressKey(engine::KEY_P);  // already paused: no second panel
    engine::testing::pressKey(engine::KEY_BACK);  // the game screen ignores Back, panels included
    pressAll(kPlayKeys);
    EXPECT_EQ(gametest::sceneChildren<PausePanel>().size(), 1u);
    EXPECT_TRUE(layer->getIsPaused());
    expectUntouched("paused");

    gametest::tapNode(panel->getContinueBtn());
    EXPECT_FALSE(layer->getIsPaused());
    engine::testing::advance(0.2);
    EXPECT_EQ(gametest::firstSceneChild<PausePanel>(), nullptr);
    engine::testing::takePlayedSounds();
    engine::testing::pressKey(engine::KEY_RIGHT);
    EXPECT_EQ(layer->getCurGroupPosX(), 3);
}

TEST_F(KeyboardPlayTest, KeysDoNothingBeforeTheGameStartsOrUnderAPanel) {
    startGame();
    ASSERT_EQ(layer->getGameState(), GAME_STATE_INIT);
    // There is no piece with a known place yet, so the column is compared with whatever it was
    // before the keys.
    const int posX = layer->getCurGroupPosX();
    pressAll(kPlayKeys);
    engine::testing::pressKey(engine::KEY_P);
    EXPECT_EQ(layer->getCurGroupPosX(), posX);
    EXPECT_FALSE(layer->getIsPaused());

    engine::testing::advance(kFrame);
    // Sets a known piece at the start position, which the numbers in expectUntouched rely on.
    setPiece(1, 2);
    engine::testing::takePlayedSounds();
    engine::RefPtr<ColorThemePanel> themes = ColorThemePanel::create();
    ASSERT_TRUE(themes);
    themes->showPanel();  // the game goes on under it, but the panel has the player's attention
    pressAll(kPlayKeys);
    engine::testing::pressKey(engine::KEY_P);
    EXPECT_FALSE(layer->getIsPaused());
    expectUntouched("under the theme panel");
}

TEST_F(KeyboardPlayTest, NoPieceNoKeyUntilTheNextOneComes) {
    startWithAPiece();
    engine::testing::pressKey(engine::KEY_DOWN);
    ASSERT_TRUE(piece()->isEmpty());
    engine::testing::takePlayedSounds();
    pressAll({engine::KEY_LEFT, engine::KEY_UP, engine::KEY_DOWN});
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), 0);
    // Two blocks are the one dropped piece; the second press of down, with no piece to drop, added
    // nothing.
    EXPECT_EQ(board()->getBlocks().size(), 2u);
    ASSERT_GT(waitForPiece(), 0);
    engine::testing::pressKey(engine::KEY_UP);
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), 1);
}

}  // namespace
