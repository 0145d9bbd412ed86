// Aiming hammer, bomb and lightning on the game screen: the overlay over the occupied rows, what
// a tap inside and outside it does, the price paid only on a hit, the use limit, and an unfinished
// game's board restored from the record.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/scene/ClippingNode.h"
#include "game/BlockRewardPanel.h"
#include "game/PropGuidePanel.h"
#include "game/PropUsePanel.h"
#include "game/game/GameLayerTestSupport.h"
#include "ui/ConfirmPanel.h"

using gametest::GameScreenTest;
using gametest::kFrame;

namespace {

// Two rows of tiles, every level different so that nothing merges and a tile is known by its level:
// row 0 columns 0-5 levels 2-7, row 1 columns 0-3 levels 8-11.
const char* const kTwoRows = "2-0-0#3-1-0#4-2-0#5-3-0#6-4-0#7-5-0#8-0-1#9-1-1#10-2-1#11-3-1";

// Spends the whole balance before adding, so the profile holds exactly the given amount whatever
// it held before. Tests can then compare gold with plain numbers, and may call this in mid-aim to
// take the gold away.
void setGold(int amount) {
    GameData* profile = GameData::getInstance();
    profile->spendGoldCoin(profile->getGoldCount());
    profile->addGoldCoin(amount);
}

// Looks only among the direct children of the running scene. Null means that no aiming overlay is
// open, which is how the tests below tell that a hit or a cancel has closed it.
PropUsePanel* overlay() {
    return dynamic_cast<PropUsePanel*>(
        engine::testing::currentScene()->getChildByTag(PropUsePanel::PROP_USE_PANEL_TAG));
}

// Gathers the guide panels from the scene's direct children, in child order. The pointers are not
// owned, so a test asks again after a panel is removed instead of keeping an old list.
std::vector<PropGuidePanel*> guides() {
    std::vector<PropGuidePanel*> out;
    for (engine::Node* child : engine::testing::currentScene()->getChildren())
        if (auto* g = dynamic_cast<PropGuidePanel*>(child)) out.push_back(g);
    return out;
}

// Counts the confirm dialogs that hang directly on the running scene. The limit notice and the
// offer of gold both show up here, so a test has to set up the gold and the use count to know
// which of the two it got.
int dialogCount() {
    int n = 0;
    for (engine::Node* child : engine::testing::currentScene()->getChildren())
        n += dynamic_cast<ConfirmPanel*>(child) ? 1 : 0;
    return n;
}

// Fixture for a game in mid-play with a known board. Its helpers speak in grid cells and tile
// levels, so a test names a cell to tap and then compares the levels left over.
class AimTest : public GameScreenTest {
protected:
    // A game under way with the two rows above on the board, every prop's guide already seen
    // unless `seenGuides` says otherwise.
    void startAiming(bool render = false, bool seenGuides = true) {
        // The game has to be built and stepped by a frame first, because the board and the layer
        // used below come from it.
        startGame(1080, 2340, render);
        engine::testing::advance(kFrame);
        // Without this the first use of a prop opens its guide panel instead of the overlay. Props
        // are numbered 0 to 3 and each has its own flag.
        if (seenGuides)
            for (int prop = 0; prop < 4; ++prop) GameData::getInstance()->propGuideFinish(prop);
        board()->setBlockData(kTwoRows);
        // Enough for each prop on its own and for several in a row: the dearest costs 100, the
        // hammer 50.
        setGold(500);
        // Taking the sounds also empties the list, so what the setup played is not counted by the
        // test.
        engine::testing::takePlayedSounds();
    }

    // Centre of a cell in window coordinates, which the touch functions expect. Row 0 is the
    // bottom row; cell (2, 0) has its centre at 2.5 cells right and half a cell up from the
    // board's origin, and the conversion then adds the board's place on the screen.
    engine::Vec2 cellCentre(int x, int y) const {
        const float c = layer->getGridWidth();
        return board()->convertToWorldSpace({(x + 0.5f) * c, (y + 0.5f) * c});
    }
    // Press and release at one point with no frame in between, so whatever a tap does at once can
    // be checked straight after it.
    void tap(const engine::Vec2& p) {
        engine::testing::touchDown(p.x, p.y);
        engine::testing::touchUp(p.x, p.y);
    }
    void tapCell(int x, int y) { tap(cellCentre(x, y)); }

    // Levels of the tiles still held by the board. With the two rows above each level occurs once,
    // so a missing number names exactly one tile that has left; on a board with equal tiles the
    // set would merge them.
    std::set<int> levelsOnBoard() const {
        std::set<int> out;
        for (ColorBlock* b : board()->getBlocks()) out.insert(b->getBlockLevel());
        return out;
    }
};

// The three aimed props take turns in one game. Each round ends by cancelling, so the next one
// starts from play with 500 gold and no use counted; a round that paid or stayed open would upset
// the following one.
TEST_F(AimTest, ChoosingAnAimedPropOpensTheOverlayOverTheOccupiedRows) {
    startAiming();
    for (int prop : {PROP_HAMMER, PROP_BOMB, PROP_LIGHTING}) {
        layer->onPropHandler(prop);
        PropUsePanel* panel = overlay();
        ASSERT_NE(panel, nullptr) << prop;
        EXPECT_EQ(panel->getParent(), engine::testing::currentScene()) << prop;
        EXPECT_EQ(panel->getLocalZOrder(), 990) << prop;
        EXPECT_EQ(layer->getGameState(), GAME_STATE_USE_PROP) << prop;
        EXPECT_EQ(layer->getCurPropIndex(), prop) << prop;
        // From the grid's lower-left corner, the board's width, rows 0 and 1.
        const engine::Rect& r = panel->getTargetRect();
        // The clear window shares its corner and width with the touch area but is only as high as
        // the occupied rows: the highest tile is in row 1, so two cells.
        const engine::Rect& t = layer->getTouchRect();
        EXPECT_FLOAT_EQ(r.origin.x, t.origin.x) << prop;
        EXPECT_FLOAT_EQ(r.origin.y, t.origin.y) << prop;
        EXPECT_FLOAT_EQ(r.size.width, t.size.width) << prop;
        EXPECT_FLOAT_EQ(r.size.height, 2 * layer->getGridWidth()) << prop;
        ASSERT_NE(panel->getClipNode(), nullptr);
        EXPECT_TRUE(panel->getClipNode()->isInverted());
        EXPECT_NE(panel->getClipNode()->getStencil(), nullptr);

        // Its close button, above the clear window, cancels at no cost and play resumes.
        const float W = engine::testing::windowSize().width;
        // The button is found by its place, not by a getter: 0.9 of the width across, and W / 7 +
        // W / 5 above the clear window. For W = 1125 that is about 386 points above it, so moving
        // the button in the panel means changing this line too.
        tap({0.9f * W, r.getMaxY() + W / 7 + W / 5});
        EXPECT_EQ(overlay(), nullptr) << prop;
        EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING) << prop;
        EXPECT_EQ(layer->getCurPropIndex(), -1) << prop;
        EXPECT_EQ(GameData::getInstance()->getGoldCount(), 500) << prop;
        EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(prop), 0) << prop;
    }
    // The sounds are not taken inside the loop, so they add up over it: three means one button
    // sound for each prop chosen and cancelled.
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), "sounds/effect_button.wav"), 3);
}

// With no tiles the occupied height would be zero and the window would vanish; the overlay keeps
// at least one row open.
TEST_F(AimTest, AnEmptyBoardLeavesOneRowClear) {
    startGame();
    engine::testing::advance(kFrame);
    // Only the bomb is used here, so only its guide has to be marked as seen.
    GameData::getInstance()->propGuideFinish(PROP_BOMB);
    setGold(500);
    layer->onPropHandler(PROP_BOMB);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FLOAT_EQ(overlay()->getTargetRect().size.height, layer->getGridWidth());
}

// Each prop aimed at a tile: its board operation on the tapped cell (lightning: the tapped row),
// the sounds, its price and one use; the struck tiles leave the board.
TEST_F(AimTest, APropOnATileActsPaysAndPlayResumes) {
    struct Case {
        const char* name;
        int prop;
        int x, y;
        int price;
        const char* sound;
        std::set<int> gone;  // levels of the tiles that leave the board
    };
    // The bomb takes the 3 by 3 square around the cell, cut off at the edges. At (1, 0) that is
    // columns 0-2 of rows 0 and 1: levels 2, 3, 4 and 8, 9, 10. At (4, 0) it is columns 3-5: 5, 6,
    // 7 from row 0, but only 11 from row 1, which ends at column 3. Lightning ignores the column,
    // hence the two taps on row 1 with the same result.
    const Case cases[] = {
        {"hammer on one tile", PROP_HAMMER, 2, 0, 50, "sounds/effect_break.wav", {4}},
        {"bomb on the square around the cell", PROP_BOMB, 1, 0, 100, "sounds/prop_bomb.mp3", {2, 3, 4, 8, 9, 10}},
        {"bomb in the middle", PROP_BOMB, 4, 0, 100, "sounds/prop_bomb.mp3", {5, 6, 7, 11}},
        {"lightning on the tapped row", PROP_LIGHTING, 3, 1, 100, "sounds/lighting.wav", {8, 9, 10, 11}},
        {"lightning, another column of that row", PROP_LIGHTING, 0, 1, 100, "sounds/lighting.wav", {8, 9, 10, 11}},
        {"lightning on the bottom row", PROP_LIGHTING, 5, 0, 100, "sounds/lighting.wav", {2, 3, 4, 5, 6, 7}},
    };
    bool started = false;
    for (const Case& c : cases) {
        // Each case needs a fresh game, so the previous one is torn down by hand. The first case
        // has nothing to tear down, and after the last one the test framework does it.
        if (started) TearDown();
        started = true;
        startAiming();
        layer->onPropHandler(c.prop);
        ASSERT_NE(overlay(), nullptr) << c.name;
        // Drops the sounds of choosing the prop, so that the counts below belong to the tap alone.
        engine::testing::takePlayedSounds();
        tapCell(c.x, c.y);
        // No time has passed since the tap: sounds, price, use count and the return to play all
        // come at once. Only the tiles take time to leave.
        const std::vector<std::string> sounds = engine::testing::takePlayedSounds();
        EXPECT_EQ(count(sounds, "sounds/tap_block.mp3"), 1) << c.name;
        EXPECT_EQ(count(sounds, "sounds/effect_coins.wav"), 1) << c.name;
        EXPECT_EQ(count(sounds, c.sound), 1) << c.name;
        EXPECT_EQ(overlay(), nullptr) << c.name;
        EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING) << c.name;
        EXPECT_EQ(layer->getCurPropIndex(), -1) << c.name;
        EXPECT_EQ(GameData::getInstance()->getGoldCount(), 500 - c.price) << c.name;
        // All four counters are read, so a use booked on the wrong prop would show as well as a
        // missing one.
        for (int prop = 0; prop < 4; ++prop)
            EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(prop), prop == c.prop ? 1 : 0) << c.name;

        engine::testing::advance(1.3);  // the slowest prop (hammer) has its tile die after 1 s
        std::set<int> expected;
        // The whole board is compared, not just the struck tiles, so a neighbour lost by mistake
        // fails too. The hammer on level 4, for example, must leave 2, 3 and 5 to 11.
        for (int level = 2; level <= 11; ++level)
            if (!c.gone.count(level)) expected.insert(level);
        EXPECT_EQ(levelsOnBoard(), expected) << c.name;
    }
}

// A miss must change nothing: no sound, no price, the same prop still aimed. All the misses run
// against one open overlay, so a tap that closed it would also fail the ones after it.
TEST_F(AimTest, TapsThatMissDoNothingAndTheAimingGoesOn) {
    startAiming();
    layer->onPropHandler(PROP_HAMMER);
    ASSERT_NE(overlay(), nullptr);
    const engine::Rect& t = layer->getTouchRect();
    ASSERT_NE(layer->getPropMenu(), nullptr);
    ASSERT_EQ(layer->getPropMenu()->getChildrenCount(), 4u);
    // The menu's children stand in prop order, so the prop number serves as the index; the count
    // of four is asserted first to keep the index in range.
    engine::Node* bombButton = layer->getPropMenu()->getChildren()[PROP_BOMB];
    // A button's position is relative to the menu and has to be turned into window coordinates
    // before it can be tapped.
    const engine::Vec2 bar = layer->getPropMenu()->convertToWorldSpace(bombButton->getPosition());
    struct Miss {
        const char* name;
        engine::Vec2 at;
    };
    // Cell (5, 1) lies inside the two-row window, but row 1 has tiles only in columns 0 to 3. Cell
    // (2, 4) is above the window altogether. Tapping the bomb button must not switch the aim from
    // the hammer to the bomb.
    const Miss misses[] = {
        {"an empty cell in the clear window", cellCentre(5, 1)},
        {"the dimmed grid above the tiles", cellCentre(2, 4)},
        {"the band", bandCentre()},
        {"the bomb button", bar},
        {"the top bar", {t.getMidX(), engine::testing::windowSize().height - 20}},
    };
    for (const Miss& m : misses) {
        engine::testing::takePlayedSounds();
        tap(m.at);
        EXPECT_TRUE(engine::testing::takePlayedSounds().empty()) << m.name;
        EXPECT_NE(overlay(), nullptr) << m.name;
        EXPECT_EQ(layer->getGameState(), GAME_STATE_USE_PROP) << m.name;
        EXPECT_EQ(layer->getCurPropIndex(), PROP_HAMMER) << m.name;
    }
    // A touch that begins on the band belongs to the overlay even when it is lifted over a tile.
    const engine::Vec2 from = bandCentre();
    const engine::Vec2 to = cellCentre(2, 0);
    // The release point is the level 4 tile, a valid target for the hammer. The start of the touch
    // decides, so the gold and all ten tiles must stay.
    engine::testing::touchDown(from.x, from.y);
    engine::testing::touchMove(to.x, to.y);
    engine::testing::touchUp(to.x, to.y);
    EXPECT_NE(overlay(), nullptr);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 500);
    EXPECT_EQ(board()->getBlocks().size(), 10u);
    // While aiming the loop hands out nothing.
    piece()->cleanAllBlocks();
    // The empty piece would normally make the loop deal a new one; a full second without one shows
    // that the aiming state holds it back.
    engine::testing::advance(1.0);
    EXPECT_TRUE(piece()->isEmpty());
}

// A tile already struck (its face is gone) or bombed is leaving: aiming at it again is a miss.
TEST_F(AimTest, AStruckOrBombedTileCannotBeHitAgain) {
    struct Case {
        const char* name;
        int first;
        int x, y;
    };
    // The first prop differs, the second aim is the hammer both times. Both taps go to the same
    // cell, so the second one meets a tile that is still fading out.
    const Case cases[] = {{"hammered", PROP_HAMMER, 2, 0}, {"bombed", PROP_BOMB, 4, 0}};
    bool started = false;
    for (const Case& c : cases) {
        if (started) TearDown();
        started = true;
        startAiming();
        layer->onPropHandler(c.first);
        tapCell(c.x, c.y);
        // Read after the first hit because the prices differ: 450 is left after the hammer, 400
        // after the bomb.
        const int gold = GameData::getInstance()->getGoldCount();
        // Far less than the second a hammered tile takes to die, so the tile is still on its way
        // out when it is aimed at again.
        engine::testing::advance(0.1);
        layer->onPropHandler(PROP_HAMMER);
        ASSERT_NE(overlay(), nullptr) << c.name;
        tapCell(c.x, c.y);
        EXPECT_NE(overlay(), nullptr) << c.name;
        EXPECT_EQ(GameData::getInstance()->getGoldCount(), gold) << c.name;
        // The hammer's count may show only its first, successful use: 1 in the hammered case, 0
        // when the bomb came first.
        EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(PROP_HAMMER), c.first == PROP_HAMMER ? 1 : 0) << c.name;
    }
}

// A tap during the delete animation resumes play and another prop may be chosen at once: the end
// of the animation leaves that prop's aiming alone.
TEST_F(AimTest, TheEndOfTheDeleteAnimationKeepsANewAimOpen) {
    startAiming();
    setPiece(3, 5);
    // Starts the delete animation, which the tap on the next line cuts short as far as the game
    // state goes, while the animation itself runs on.
    layer->onDelete(nullptr);
    tapCell(0, 0);
    ASSERT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    layer->onPropHandler(PROP_HAMMER);
    ASSERT_NE(overlay(), nullptr);
    // Long enough for the delete animation to end while the hammer is being aimed. If its end
    // simply set the state back to playing, the overlay would be left open over a running game.
    engine::testing::advance(0.7);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_USE_PROP);
    EXPECT_EQ(layer->getCurPropIndex(), PROP_HAMMER);
    // The deleted piece is gone, and no new one is dealt while the aim is open.
    EXPECT_TRUE(piece()->isEmpty());
}

// A prop or pause button held down while a panel opens by itself (the goal reward) does nothing
// when it is let go under the panel.
TEST_F(AimTest, AButtonLetGoUnderAPanelThatOpenedMeanwhileDoesNothing) {
    startAiming();
    ASSERT_NE(layer->getPropMenu(), nullptr);
    ASSERT_EQ(layer->getPropMenu()->getChildrenCount(), 4u);
    engine::Node* hammer = layer->getPropMenu()->getChildren()[PROP_HAMMER];
    const engine::Vec2 at = layer->getPropMenu()->convertToWorldSpace(hammer->getPosition());
    // The press comes before the panel exists, so the button has already taken the touch when the
    // panel appears. The release therefore still reaches the button, which has to check for the
    // panel itself.
    engine::testing::touchDown(at.x, at.y);
    engine::RefPtr<BlockRewardPanel> reward = BlockRewardPanel::create(10);
    ASSERT_TRUE(reward);
    reward->showPanel();
    engine::testing::touchUp(at.x, at.y);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(layer->getCurPropIndex(), -1);
    // Called directly, not by touch, to show that the handler itself refuses to pause while the
    // reward is up.
    layer->onPause(nullptr);
    EXPECT_FALSE(layer->getIsPaused());
}

// The touch starts on the tile, since one that starts outside the window would belong to the
// overlay, and ends 0.4 of a cell below the grid. That height is -0.4 in cells and has to give row
// 0, not a row -1 without tiles. The tile at (1, 0), level 3, is the one struck.
TEST_F(AimTest, AReleaseJustBelowTheGridCountsAsTheBottomRow) {
    startAiming();
    layer->onPropHandler(PROP_HAMMER);
    const engine::Vec2 inside = cellCentre(1, 0);
    const engine::Vec2 below(inside.x, layer->getTouchRect().origin.y - 0.4f * layer->getGridWidth());
    engine::testing::touchDown(inside.x, inside.y);
    engine::testing::touchMove(below.x, below.y);
    engine::testing::touchUp(below.x, below.y);
    EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(PROP_HAMMER), 1);
    engine::testing::advance(1.3);
    EXPECT_EQ(levelsOnBoard().count(3), 0u);
}

// The gold is enough when the overlay opens but not at the hit, so the price has to be checked
// again there. The tap still counts as a hit and ends the aiming, hence its sound; the bomb, the
// payment and the use count must not follow.
TEST_F(AimTest, GoldGoneBeforeTheHitAppliesNothing) {
    startAiming();
    layer->onPropHandler(PROP_BOMB);
    setGold(40);
    engine::testing::takePlayedSounds();
    tapCell(1, 0);
    const std::vector<std::string> sounds = engine::testing::takePlayedSounds();
    EXPECT_EQ(count(sounds, "sounds/tap_block.mp3"), 1);
    EXPECT_EQ(count(sounds, "sounds/effect_coins.wav"), 0);
    EXPECT_EQ(count(sounds, "sounds/prop_bomb.mp3"), 0);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 40);
    EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(PROP_BOMB), 0);
    // Tiles leave with a delay, so the board is counted only after the time in which a bomb would
    // have cleared them.
    engine::testing::advance(1.0);
    EXPECT_EQ(board()->getBlocks().size(), 10u);
}

TEST_F(AimTest, ThirdHammerBringsTheLimitNoticeAndARestartClearsTheCount) {
    startAiming();
    // Cells (4, 0) and (5, 0) in turn: a tile already struck cannot be hit again, so the same cell
    // would not give a second use.
    for (int i = 0; i < 2; ++i) {
        layer->onPropHandler(PROP_HAMMER);
        tapCell(4 + i, 0);
    }
    EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(PROP_HAMMER), 2);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 400);
    // With 400 gold left the hammer is affordable, so the single dialog can only come from the use
    // limit.
    layer->onPropHandler(PROP_HAMMER);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);

    // The count belongs to one game. After the restart the same call opens the overlay again.
    layer->restartGame();
    EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(PROP_HAMMER), 0);
    layer->onPropHandler(PROP_HAMMER);
    EXPECT_NE(overlay(), nullptr);
}

// Neither the guide nor the gold is in order here, and only the dialog may appear: the gold is
// checked first. The hammer stays the chosen prop although no aiming has begun.
TEST_F(AimTest, ShortGoldOffersGoldEvenBeforeTheGuide) {
    startAiming(false, false);
    setGold(40);
    layer->onPropHandler(PROP_HAMMER);  // 50
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(guides().size(), 0u);
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(layer->getCurPropIndex(), PROP_HAMMER);
}

// While the guide is open nothing is aimed and nothing is paid. Closing it marks this prop alone
// as seen and carries on with the hammer by itself, without a second press.
TEST_F(AimTest, FirstHammerShowsItsGuideThenAimsAtOnce) {
    startAiming(false, false);
    layer->onHammer(nullptr);
    ASSERT_EQ(guides().size(), 1u);
    EXPECT_EQ(guides()[0]->getType(), PROP_HAMMER);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 500);

    // The guide needs a moment to close, and the aiming starts only after that; checked at once,
    // the overlay could still be missing.
    guides()[0]->removePanel();
    engine::testing::advance(0.2);
    EXPECT_TRUE(guides().empty());
    EXPECT_TRUE(GameData::getInstance()->isPropGuided(PROP_HAMMER));
    EXPECT_FALSE(GameData::getInstance()->isPropGuided(PROP_BOMB));
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_USE_PROP);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 500);

    // Seen: the next hammer aims straight away.
    overlay()->onClose(nullptr);
    layer->onHammer(nullptr);
    EXPECT_TRUE(guides().empty());
    EXPECT_NE(overlay(), nullptr);
}

// ------------------------------------------------------------------ an unfinished game

TEST_F(GameScreenTest, AnUnfinishedGameComesBackWithItsBoard) {
    // The engine is started without the screen so that the record can be filled first; the board
    // is restored while the screen is built.
    startEngine();
    GameData::getInstance()->finishedGuideGame();
    LevelData* record = LevelData::getInstance();
    record->resetLevelData();
    record->addScore(120);
    record->setMaxBlockLevel(5);
    // Each entry is level-column-row, separated by #. The entry x does not fit that form and is
    // skipped without losing the one after it, so four tiles come back, and the board writes its
    // data without x.
    record->setBlocksData("3-0-0#4-1-0#3-0-1#x#5-1-1");
    buildScene();
    ASSERT_EQ(board()->getBlocks().size(), 4u);
    EXPECT_EQ(board()->getBlockData(), "3-0-0#4-1-0#3-0-1#5-1-1");
    ASSERT_NE(board()->getBlockByGrid(1, 1), nullptr);
    EXPECT_EQ(board()->getBlockByGrid(1, 1)->getBlockLevel(), 5);
    engine::testing::advance(kFrame);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    // Score and best level must survive the build, which would reset them for a new game.
    EXPECT_EQ(record->getScore(), 120);
    EXPECT_EQ(layer->getMaxLevelBlock()->getBlockLevel(), 5);
}

TEST_F(GameScreenTest, WithoutAnUnfinishedGameTheBoardStartsEmpty) {
    startEngine();
    GameData::getInstance()->finishedGuideGame();
    LevelData::getInstance()->setBlocksData("");
    buildScene();
    EXPECT_TRUE(board()->getBlocks().empty());
}

// ------------------------------------------------------------------ wiring of the end and the pause

TEST_F(GameScreenTest, SecondChanceBreaksTheThreeBottomRows) {
    startGame();
    engine::testing::advance(kFrame);
    // Column 0 is stacked four high with levels 2 to 5, and level 6 stands beside it in row 0.
    // Rows 0 to 2 hold 2, 3, 4 and 6, so only the 5 from row 3 may be left.
    board()->setBlockData("2-0-0#3-0-1#4-0-2#5-0-3#6-1-0");
    layer->changeGameState(GAME_STATE_OVER);
    engine::testing::takePlayedSounds();
    layer->reviveGame();
    EXPECT_EQ(layer->getGameState(), GAME_STATE_REVIVED);
    EXPECT_TRUE(LevelData::getInstance()->getIsRevived());
    const std::vector<std::string> sounds = engine::testing::takePlayedSounds();
    EXPECT_EQ(count(sounds, "sounds/effect_clean.wav"), 1);
    EXPECT_EQ(count(sounds, "sounds/revive_game.mp3"), 1);
    // Four breaks from 1 s on, 0.12 s apart, each tile dying 1 s later; taken off once play resumes.
    engine::testing::advance(3.6);
    // By the times above, the last break starts at 1 + 3 x 0.12 = 1.36 s and its tile dies at 2.36
    // s; the rest of the 3.6 s leaves room for play to resume and the tiles to be taken off.
    ASSERT_EQ(board()->getBlocks().size(), 1u);
    EXPECT_EQ(board()->getBlocks().front()->getBlockLevel(), 5);
}

TEST_F(GameScreenTest, PauseSavesTheBoardOnceItHasSettled) {
    startGame();
    engine::testing::advance(kFrame);
    // Clears the saved board so that the check right after the pause can tell that nothing has
    // been written yet.
    LevelData::getInstance()->setBlocksData("");
    board()->setBlockData("2-0-0#3-1-0");
    swipeDown();  // the piece's tiles are still falling when the pause comes
    layer->onPause(nullptr);
    EXPECT_TRUE(layer->getIsPaused());
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), "");
    // The falls go on during the pause, and the save waits for them. Saving at once would record
    // the board without the piece in its final place.
    engine::testing::advance(1.5);
    EXPECT_EQ(LevelData::getInstance()->getBlocksData(), board()->getBlockData());
    // The two tiles set above plus the two of the dropped piece, with no merge among them.
    EXPECT_EQ(board()->getBlocks().size(), 4u);
}

TEST_F(GameScreenTest, ANewBestTileFromTenOnOpensTheGoalRewardBeforeTheNextPiece) {
    startGame();
    engine::testing::advance(kFrame);
    swipeDown();
    // Raised while the dropped piece is still under way, so the screen finds the new best at its
    // next idle moment, just when it would deal a piece.
    LevelData::getInstance()->setMaxBlockLevel(10);
    BlockRewardPanel* reward = nullptr;
    // Steps single frames and stops at the first one with the panel, so that the piece can be seen
    // still empty. The limit keeps the loop from running on if no panel comes.
    for (int i = 0; i < 120 && !reward; ++i) {
        engine::testing::advance(kFrame);
        for (engine::Node* child : engine::testing::currentScene()->getChildren())
            if (auto* r = dynamic_cast<BlockRewardPanel*>(child)) reward = r;
    }
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getRewardLevel(), 10);
    EXPECT_TRUE(piece()->isEmpty());
    EXPECT_EQ(layer->getIdleTime(), 0.0f);
    // The game goes on beneath it: the next idle moment hands out the piece, and no second panel.
    ASSERT_GT(waitForPiece(), 0);
    // The best level is still 10 at the second idle moment, so only remembering that the reward
    // was shown prevents another panel.
    int panels = 0;
    for (engine::Node* child : engine::testing::currentScene()->getChildren())
        panels += dynamic_cast<BlockRewardPanel*>(child) ? 1 : 0;
    EXPECT_EQ(panels, 1);
    // Paid, it closes 2 s later and the level pays no more in this game.
    const int gold = GameData::getInstance()->getGoldCount();
    // The panel is still in the scene, so the pointer found in the loop is valid here. Taking the
    // reward adds 50 gold.
    reward->onGetGold(nullptr);
    engine::testing::advance(2.5);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), gold + 50);
    EXPECT_FALSE(BlockRewardPanel::getIsRewardShowing());
}

// ------------------------------------------------------------------ pictures

std::string shotPath(const std::string& name) { return std::string(VANTOR_TEST_BINARY_DIR) + "/" + name; }

// Drawing is switched on because screenshots need rendered frames. The pictures are only written
// out, not compared; the checks are on the overlay and the tile count.
TEST_F(AimTest, PicturesMidAimAndAfterABomb) {
    startAiming(true);
    engine::testing::advance(0.3);
    layer->onBomb(nullptr);
    engine::testing::advance(0.2);
    ASSERT_TRUE(engine::testing::screenshot(shotPath("game_aim_bomb.png")));
    ASSERT_NE(overlay(), nullptr);

    tapCell(1, 0);
    engine::testing::advance(0.25);  // the blast under way, the tiles not yet gone
    ASSERT_TRUE(engine::testing::screenshot(shotPath("game_after_bomb.png")));
    EXPECT_EQ(overlay(), nullptr);
    engine::testing::advance(1.0);
    ASSERT_TRUE(engine::testing::screenshot(shotPath("game_after_bomb_settled.png")));
    // The bomb at (1, 0) removes six of the ten tiles, as in the table of cases above.
    EXPECT_EQ(board()->getBlocks().size(), 4u);
}

}  // namespace
