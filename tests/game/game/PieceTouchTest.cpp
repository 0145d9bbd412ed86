// Touch control of the falling piece, driven through the engine's touch events as a player would.
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/events/Touch.h"
#include "game/PieceTouchController.h"
#include "game/game/GameLayerTestSupport.h"

using gametest::GameScreenTest;
using gametest::kFrame;

namespace {

// One sound serves both turns and sideways moves, so a count of it tells that a gesture was acted
// on but not how. A drop adds nothing to the count.
const char* const kTransform = "sounds/effect_transform.wav";

struct GestureCase {
    const char* name;
    std::vector<engine::Vec2> path;  // offsets from the band's centre: down, moves..., up
    int posX;  // piece column afterwards (it starts at 2 of 7)
    bool turned;  // the piece stands upright afterwards
    bool dropped;
    int sounds;  // turn/move sounds played
};

const GestureCase kGestures[] = {
    {"tap", {{0, 0}, {0, 0}}, 2, true, false, 1},
    {"tap_with_small_drift", {{0, 0}, {12, 8}}, 2, true, false, 1},
    {"swipe_up_turns", {{0, 0}, {0, 50}, {0, 100}}, 2, true, false, 1},
    {"swipe_right_one_column", {{0, 0}, {100, 0}, {200, 0}}, 3, false, false, 1},
    {"long_swipe_left_still_one_column", {{0, 0}, {-100, 0}, {-200, 0}, {-400, 0}}, 1, false, false, 1},
    {"swipe_down_drops", {{0, 0}, {0, -80}, {0, -150}}, 2, false, true, 0},
    {"dead_zone_sideways", {{0, 0}, {25, 0}}, 2, false, false, 0},
    {"dead_zone_down", {{0, 0}, {0, -25}}, 2, false, false, 0},
    {"tap_after_long_excursion",
     {{0, 0}, {60, 0}, {100, 0}, {85, 0}, {70, 0}, {55, 0}, {40, 0}, {25, 0}, {15, 0}},
     2,
     true,
     false,
     1},
    {"quick_jump_back_cancels", {{0, 0}, {30, 0}, {60, 0}, {35, 0}}, 2, false, false, 0},
    {"cancelled_swipe_ends_far_away_still_nothing", {{0, 0}, {30, 0}, {60, 0}, {35, 0}, {200, 0}}, 2, false, false, 0},
    {"slow_return_moves_to_the_release_side",
     {{0, 0},
      {30, 0},
      {60, 0},
      {50, 0},
      {40, 0},
      {30, 0},
      {20, 0},
      {10, 0},
      {0, 0},
      {-10, 0},
      {-20, 0},
      {-30, 0},
      {-40, 0}},
     1,
     false,
     false,
     1},
    {"diagonal_counts_as_horizontal", {{0, 0}, {20, -20}, {40, -40}}, 3, false, false, 1},
    {"diagonal_up_left_counts_as_horizontal", {{0, 0}, {-20, 20}, {-40, 40}}, 1, false, false, 1},
    {"mostly_down_drops", {{0, 0}, {30, -60}, {40, -90}}, 2, false, true, 0},
    // Both sides of each distance: under 20 a tap, from 20 to under 30 nothing, from 30 a swipe,
    // measured as the straight line from where the finger went down.
    {"tap_at_19_9", {{0, 0}, {19.9f, 0}}, 2, true, false, 1},
    {"dead_zone_from_20", {{0, 0}, {20, 0}}, 2, false, false, 0},
    {"dead_zone_from_20_on_the_slant", {{0, 0}, {12, 16}}, 2, false, false, 0},
    {"dead_zone_to_29_9_sideways", {{0, 0}, {-29.9f, 0}}, 2, false, false, 0},
    {"dead_zone_to_29_9_down", {{0, 0}, {0, -29.9f}}, 2, false, false, 0},
    {"swipe_from_30_right", {{0, 0}, {30, 0}}, 3, false, false, 1},
    {"swipe_from_30_left", {{0, 0}, {-30, 0}}, 1, false, false, 1},
    {"swipe_from_30_up_turns", {{0, 0}, {0, 30}}, 2, true, false, 1},
    {"drop_from_30_down", {{0, 0}, {0, -30}}, 2, false, true, 0},
    {"drop_from_30_on_the_slant", {{0, 0}, {18, -24}}, 2, false, true, 0},
    // A take-back of 19 points in one move still swipes; 20 cancels.
    {"take_back_of_19_still_swipes", {{0, 0}, {60, 0}, {41, 0}}, 3, false, false, 1},
    {"take_back_of_20_cancels", {{0, 0}, {60, 0}, {40, 0}}, 2, false, false, 0},
};

// The case by its name, so that its tests are named alike on every build (the default prints the
// struct's bytes, pointers included).
void PrintTo(const GestureCase& c, std::ostream* out) { *out << c.name; }

// The parameter comes in through WithParamInterface because the screen fixture already is a gtest
// Test; TestWithParam would bring in a second Test base.
class GestureTest : public GameScreenTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTest, PieceFollowsTheGesture) {
    const GestureCase& gc = GetParam();
    startWithAPiece();

    const engine::Vec2 o = bandCentre();
    engine::testing::touchDown(o.x + gc.path.front().x, o.y + gc.path.front().y);
    // The bound i + 1 < size() leaves the last point to the lines below, so a two-point path skips
    // this loop and sends one move, then the lift at the same spot.
    for (size_t i = 1; i + 1 < gc.path.size(); ++i) engine::testing::touchMove(o.x + gc.path[i].x, o.y + gc.path[i].y);
    engine::testing::touchMove(o.x + gc.path.back().x, o.y + gc.path.back().y);
    engine::testing::touchUp(o.x + gc.path.back().x, o.y + gc.path.back().y);

    EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), gc.sounds);
    expectPiece(gc.dropped, gc.posX, gc.turned);
}

// gtest builds the test names from these strings, so a new row needs a unique name made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Gestures, GestureTest, ::testing::ValuesIn(kGestures),
                         [](const ::testing::TestParamInfo<GestureCase>& info) { return info.param.name; });

TEST_F(GameScreenTest, SwipeAgainstAnEdgeKeepsThePieceAndStillSounds) {
    startGame();
    engine::testing::advance(kFrame);
    setPiece(1, 2);
    const engine::Vec2 o = bandCentre();
    // From column 2, three swipes right reach 5, the last column where a piece two blocks wide
    // fits into 7.
    for (int i = 0; i < 3; ++i) swipe(o, o + engine::Vec2(150, 0));
    ASSERT_EQ(layer->getCurGroupPosX(), 5);  // columns 5-6 of 7
    // Taking the sounds empties the record, so the count below covers the one swipe against the
    // edge and not the three before it.
    engine::testing::takePlayedSounds();
    swipe(o, o + engine::Vec2(150, 0));
    EXPECT_EQ(layer->getCurGroupPosX(), 5);
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), 1);

    // Five swipes bring the piece from 5 to 0; the sixth pushes against the left edge and must
    // change nothing.
    for (int i = 0; i < 6; ++i) swipe(o, o + engine::Vec2(-150, 0));
    EXPECT_EQ(layer->getCurGroupPosX(), 0);
    EXPECT_FLOAT_EQ(piece()->getPositionX(), 0.0f);
}

TEST_F(GameScreenTest, UprightPieceAtTheRightEdgeTurnsBackInside) {
    startGame();
    engine::testing::advance(kFrame);
    setPiece(1, 2);
    const engine::Vec2 o = bandCentre();
    swipe(o, o + engine::Vec2(0, 120));  // upright
    // One block wide, the piece can go a column further than a lying one: four swipes take it from
    // 2 to 6 and the fifth meets the edge.
    for (int i = 0; i < 5; ++i) swipe(o, o + engine::Vec2(150, 0));
    ASSERT_EQ(layer->getCurGroupPosX(), 6);
    ASSERT_EQ(piece()->getXBlockCount(), 1);
    // An upright piece fills the band; a lying one floats half a cell above its bottom.
    EXPECT_FLOAT_EQ(piece()->getPositionY(), 0.0f);
    // Lying down at column 6 would need a column 7, which does not exist, so the turn also shifts
    // the piece to 5. Turning it up again leaves it at 5; the shift is not undone.
    swipe(o, o + engine::Vec2(0, 120));
    EXPECT_EQ(piece()->getXBlockCount(), 2);
    EXPECT_EQ(layer->getCurGroupPosX(), 5);
    EXPECT_FLOAT_EQ(piece()->getPositionY(), 0.5f * layer->getGridWidth());
    swipe(o, o + engine::Vec2(0, 120));
    EXPECT_EQ(piece()->getXBlockCount(), 1);
    EXPECT_EQ(layer->getCurGroupPosX(), 5);
}

TEST_F(GameScreenTest, TouchesOutsideTheGridAndBandAreNotTaken) {
    startGame();
    engine::testing::advance(kFrame);
    setPiece(1, 2);
    const engine::Rect& r = layer->getTouchRect();
    const engine::Size win = engine::testing::windowSize();
    const engine::Vec2 outside[] = {
        {win.width / 2, win.height - 20},  // the top bar
        {win.width / 2, r.getMinY() - 10},  // just below the grid, above the prop bar
        {r.getMinX() - 5, r.getMidY()},  // beside the grid
        {r.getMidX(), r.getMaxY() + 5},  // just above the band
    };
    engine::testing::takePlayedSounds();
    for (const engine::Vec2& p : outside) {
        engine::testing::touchDown(p.x, p.y);
        engine::testing::touchUp(p.x, p.y);  // a tap there
        swipe(p, p + engine::Vec2(0, -200));  // a swipe down from there, ending on the grid
    }
    EXPECT_EQ(piece()->getXBlockCount(), 2);
    EXPECT_FALSE(piece()->isEmpty());
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), 0);
    // A tap on the grid itself (not only the band) turns.
    engine::testing::touchDown(r.getMidX(), r.getMinY() + 30);
    engine::testing::touchUp(r.getMidX(), r.getMinY() + 30);
    EXPECT_EQ(piece()->getXBlockCount(), 1);
}

TEST_F(GameScreenTest, NoPieceNoTouchUntilTheNextOneComes) {
    startGame();
    engine::testing::advance(kFrame);
    // The drop empties the piece, which opens the gap before the next one. A swipe up that would
    // turn a piece must do nothing in that gap.
    swipeDown();
    ASSERT_TRUE(piece()->isEmpty());
    engine::testing::takePlayedSounds();
    swipe(bandCentre(), bandCentre() + engine::Vec2(0, 120));
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), 0);
    ASSERT_GT(waitForPiece(), 0);
    swipe(bandCentre(), bandCentre() + engine::Vec2(0, 120));
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), kTransform), 1);
}

TEST_F(GameScreenTest, GesturesBeforeTheGameStartsDoNothing) {
    startGame();
    // The layer stays in its initial state until a frame has run. Other tests here advance by
    // kFrame first; without that step the game has not begun.
    ASSERT_EQ(layer->getGameState(), GAME_STATE_INIT);
    const int posX = layer->getCurGroupPosX();
    swipe(bandCentre(), bandCentre() + engine::Vec2(150, 0));
    EXPECT_EQ(layer->getCurGroupPosX(), posX);
}

TEST_F(GameScreenTest, CancelledTouchActsAsALift) {
    startGame();
    engine::testing::advance(kFrame);
    setPiece(1, 2);
    engine::RefPtr<engine::Touch> touch = engine::makeRef<engine::Touch>();
    const engine::Vec2 o = bandCentre();
    // Calling the layer's handlers directly lets the touch end in a cancel. Moved 150 to the left
    // and then cancelled, the piece goes from column 2 to 1, as it would on a lift.
    touch->begin(1, o);
    ASSERT_TRUE(layer->onTouchBeganHandler(touch.get(), nullptr));
    touch->moveTo(o + engine::Vec2(-150, 0));
    layer->onTouchMovedHandler(touch.get(), nullptr);
    layer->onTouchCancelledHandler(touch.get(), nullptr);
    EXPECT_EQ(layer->getCurGroupPosX(), 1);
}

// The gesture rules alone, without a screen.
TEST(PieceTouchController, TakeBackNeedsOneQuickStepAgainstTheSwipe) {
    struct Case {
        std::vector<engine::Vec2> moves;
        bool cancelled;
    } cases[] = {
        {{{40, 0}, {20, 0}}, true},  // 20 back in one step: exactly the limit
        {{{40, 0}, {21, 0}}, false},  // 19 back
        {{{0, 40}, {0, 15}}, true},  // vertical swipe, 25 back
        {{{0, -40}, {0, -10}}, true},  // downward swipe jumping up
        {{{0, 50}, {30, 30}}, true},  // a tie counts as vertical while moving
        {{{40, 0}, {40, 30}}, false},  // across the axis only
    };
    for (const Case& c : cases) {
        PieceTouchController control;
        control.began({0, 0});
        for (const engine::Vec2& p : c.moves) control.moved(p);
        EXPECT_EQ(control.isCancelled(), c.cancelled) << c.moves.back().x << "," << c.moves.back().y;
    }
    PieceTouchController control;
    control.began({0, 0});
    control.moved({60, 0});
    control.moved({35, 0});
    EXPECT_TRUE(control.isCancelled());
    EXPECT_EQ(control.getLastPos(), engine::Vec2(60, 0));  // left where the take-back began
    EXPECT_EQ(control.ended({10, 0}), PIECE_GESTURE_TURN);  // a tap still turns
    control.began({0, 0});
    EXPECT_FALSE(control.isCancelled());
}

}  // namespace
