// The board's rules with no engine: drops, landing, gravity, merge groups and their points, the
// combo streak and its praise, the props' targets, the second chance and the stored board. The
// scene's animations are played here by hand: a move, a merge or a death ends when the test says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BoardPlay.h"
#include "board/BoardModel.h"

namespace {

using Piece = SavedBoard::Piece;

// "level-x-y" of the stored board, joined by "#", as the store has it.
std::string stored(const BoardModel& m) {
    std::string text;
    for (const Piece& p : m.storedPieces()) {
        if (!text.empty()) text += "#";
        text += std::to_string(p.level) + "-" + std::to_string(p.x) + "-" + std::to_string(p.y);
    }
    return text;
}

BoardModel board(const std::vector<Piece>& pieces, int columns = 7, int rows = 12) {
    BoardModel m(columns, rows);
    m.restore(pieces);
    return m;
}

// Every move under way ends, in list order.
void landAll(BoardModel& m) {
    std::vector<int> moving;
    for (const BoardModel::Tile& t : m.tiles())
        if (t.state == BoardModel::MOVING) moving.push_back(t.id);
    for (int id : moving) m.moveEnded(id);
}

// Drops one tile as the board does: made above the grid, fallen, landed.
int dropOne(BoardModel& m, int level, int column) {
    const int id = m.addFallingTile(level, column, m.rows());
    m.endDrop();
    landAll(m);
    return id;
}

// Runs the merges of one check to their end as the scene would: growth, then the ends, start
// tile last (it holds longest), then pays. Answers the points paid.
int finishMerges(BoardModel& m, const std::vector<BoardModel::MergeGroup>& groups) {
    int points = 0;
    for (const auto& g : groups) {
        m.mergeGrown(g.tiles.front().id);
        for (size_t i = 1; i < g.tiles.size(); ++i) EXPECT_FALSE(m.mergeEnded(g.tiles[i].id));
        EXPECT_TRUE(m.mergeEnded(g.tiles.front().id));
        points += m.completeMerge(g.tiles.front().id).points;
    }
    m.removeDead();
    return points;
}

// The game loop's order until nothing is due: dead tiles off, gravity, the merge check.
int settle(BoardModel& m) {
    int points = 0;
    for (int guard = 0; guard < 100; ++guard) {
        m.removeDead();
        if (m.isNeedCheckMove() && !m.gravity().empty()) landAll(m);
        if (!m.isNeedCheckMerge()) return points;
        points += finishMerges(m, m.checkMerges());
    }
    ADD_FAILURE() << "never settled";
    return points;
}

TEST(BoardModelTest, DroppedTilesLandOnTheTopOfTheirColumns) {
    struct Case {
        const char* label;
        std::vector<Piece> before;
        int column;
        int landingRow;
        bool full;
    } cases[] = {
        {"an empty column", {}, 3, 0, false},
        {"on a stack", {{1, 3, 0}, {2, 3, 1}}, 3, 2, false},
        {"beside a stack", {{1, 3, 0}, {2, 3, 1}}, 4, 0, false},
        {"on a column one short of the top", {{1, 0, 0}, {2, 0, 1}, {3, 0, 2}}, 0, 3, false},
        {"on a full column", {{1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 0, 3}}, 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BoardModel m = board(c.before, 7, 4);
        const int id = m.addFallingTile(5, c.column, m.rows() + 1);  // the upper tile of a piece
        const BoardModel::Tile* t = m.tile(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->state, BoardModel::MOVING);
        EXPECT_EQ(t->toY, c.landingRow);
        EXPECT_EQ(m.isPanelFull(), c.full);
        // Stored at once where it is heading.
        EXPECT_EQ(m.storedPieces().back(), (Piece{5, c.column, c.landingRow}));
    }
}

TEST(BoardModelTest, AMovingTileCountsAtItsTargetSoAStackLandsAsAStack) {
    BoardModel m(7, 12);
    const int lower = m.addFallingTile(1, 2, 12);
    const int upper = m.addFallingTile(2, 2, 13);
    EXPECT_EQ(m.tile(lower)->toY, 0);
    EXPECT_EQ(m.tile(upper)->toY, 1);
    EXPECT_EQ(m.columnTop(2), 1);
    EXPECT_EQ(m.tileAt(2, 1), upper);  // a lookup finds it at its target too
    landAll(m);
    EXPECT_TRUE(m.isAllNormal());
    EXPECT_EQ(m.landed(), (std::vector<int>{lower, upper}));
    EXPECT_EQ(stored(m), "1-2-0#2-2-1");
}

TEST(BoardModelTest, ATileMadeWhereItWouldLandNeverMovesNorLands) {
    BoardModel m = board({{1, 0, 0}, {2, 0, 1}}, 3, 2);
    const int first = m.addFallingTile(3, 0, 2);  // lands in row 2, its start: no move
    EXPECT_EQ(m.tile(first)->state, BoardModel::NORMAL);
    EXPECT_TRUE(m.isPanelFull());
    landAll(m);
    EXPECT_TRUE(m.landed().empty());
}

TEST(BoardModelTest, ThreeTouchingEqualTilesMergeIntoTheOneThatLandedLast) {
    struct Case {
        const char* label;
        std::vector<Piece> before;
        int column;  // where a 3 lands
        std::string after;  // the settled board
        int points;
    } cases[] = {
        {"two do not merge", {{3, 0, 0}}, 1, "3-0-0#3-1-0", 0},
        {"a third in a row", {{3, 0, 0}, {3, 1, 0}}, 2, "4-2-0", 15},
        {"a third in the middle", {{3, 0, 0}, {3, 2, 0}}, 1, "4-1-0", 15},
        {"on top of a pair", {{3, 0, 0}, {3, 0, 1}, {5, 1, 0}}, 0, "4-0-0#5-1-0", 15},
        {"between two pairs: five, one level up", {{3, 0, 0}, {3, 1, 0}, {3, 3, 0}, {3, 4, 0}}, 2, "4-2-0", 15},
        {"beside a pair on another level", {{3, 0, 0}, {1, 1, 0}, {3, 1, 1}}, 1, "3-0-0#1-1-0#3-1-1#3-1-2", 0},
        {"a chain", {{3, 0, 0}, {3, 1, 0}, {4, 3, 0}, {4, 3, 1}}, 2, "5-2-0", 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BoardModel m = board(c.before);
        dropOne(m, 3, c.column);
        const int points = settle(m);
        m.sortTiles();
        EXPECT_EQ(stored(m), c.after);
        EXPECT_EQ(points, c.points);
    }
}

TEST(BoardModelTest, AGroupWalksBreadthFirstWithStraightDistancesFromItsStart) {
    // A U from the start at (0, 1): (1, 1), (1, 0), (2, 0), (3, 0), (3, 1) along it; (3, 1) is 3
    // from the start in a straight line although the walk took 5 steps.
    BoardModel m = board({{1, 0, 0}, {2, 1, 1}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 3, 1}, {1, 2, 1}});
    const int start = dropOne(m, 2, 0);
    ASSERT_EQ(m.tile(start)->y, 1);
    const std::vector<BoardModel::MergeGroup> groups = m.checkMerges();
    ASSERT_EQ(groups.size(), 1u);
    const BoardModel::MergeGroup& g = groups[0];
    ASSERT_EQ(g.tiles.size(), 6u);
    EXPECT_EQ(g.tiles[0].id, start);
    EXPECT_EQ(g.tiles[0].distance, 0);
    std::vector<int> distances;
    for (const auto& s : g.tiles) distances.push_back(s.distance);
    EXPECT_EQ(distances, (std::vector<int>{0, 1, 2, 3, 4, 3}));
    EXPECT_EQ(g.maxDistance, 4);
    // Each flows into the tile that reached it.
    EXPECT_EQ(g.tiles[5].toX, 3);
    EXPECT_EQ(g.tiles[5].toY, 0);
}

TEST(BoardModelTest, TheLastLandedTileIsExaminedFirstAndAWalkedTileStartsNoGroup) {
    // Two 3s land, the later at (2, 0) beside a 3 pair's end: it starts the group; the earlier
    // one, walked into it, starts none.
    BoardModel m = board({{3, 0, 0}, {3, 1, 0}});
    const int earlier = m.addFallingTile(3, 3, 12);
    const int later = m.addFallingTile(3, 2, 12);
    m.endDrop();
    m.moveEnded(earlier);
    m.moveEnded(later);
    const auto groups = m.checkMerges();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].tiles.front().id, later);
    EXPECT_EQ(groups[0].tiles.size(), 4u);
    EXPECT_TRUE(m.landed().empty());
}

TEST(BoardModelTest, ABusyBoardChecksNothingAndKeepsItsLandedTiles) {
    BoardModel m = board({{3, 0, 0}, {3, 1, 0}});
    const int id = dropOne(m, 3, 2);
    m.addFallingTile(1, 5, 12);  // still falling
    bool checked = true;
    EXPECT_TRUE(m.checkMerges(&checked).empty());
    EXPECT_FALSE(checked);
    EXPECT_EQ(m.landed(), (std::vector<int>{id}));
    EXPECT_TRUE(m.gravity().empty());
}

TEST(BoardModelTest, TheMergeIsStoredAsTheBoardItEndsInAndPaidWhenItEnds) {
    BoardModel m = board({{3, 0, 0}, {3, 2, 0}, {5, 4, 0}});
    const int start = dropOne(m, 3, 1);
    const auto groups = m.checkMerges();
    ASSERT_EQ(groups.size(), 1u);
    // From the start of the merge on, the stored board is the one it ends in, with its points due.
    EXPECT_EQ(stored(m), "5-4-0#4-1-0");
    EXPECT_EQ(m.pendingMerges().points, 15);
    EXPECT_EQ(m.pendingMerges().topLevel, 4);
    m.mergeGrown(start);
    EXPECT_EQ(stored(m), "5-4-0#4-1-0");
    EXPECT_EQ(m.tile(start)->level, 4);
    EXPECT_FALSE(m.mergeEnded(groups[0].tiles[1].id));
    EXPECT_FALSE(m.mergeEnded(groups[0].tiles[2].id));
    EXPECT_TRUE(m.mergeEnded(start));
    EXPECT_EQ(m.pendingMerges().points, 0);
    const BoardModel::MergePayment pay = m.completeMerge(start);
    EXPECT_EQ(pay.level, 4);
    EXPECT_EQ(pay.points, 15);
    EXPECT_EQ(pay.mergeNumber, 1);
    EXPECT_EQ(pay.x, 1);
    EXPECT_EQ(m.landed(), (std::vector<int>{start}));  // landed again, for a chain
    EXPECT_EQ(m.removeDead().size(), 2u);
    EXPECT_TRUE(m.isNeedCheckMove());
}

TEST(BoardModelTest, MergesPayFiveMoreEachInAStreakThatEndsAtTheFirstDropWithoutOne) {
    EXPECT_EQ(BoardModel::mergePoints(1), 15);
    EXPECT_EQ(BoardModel::mergePoints(2), 20);
    EXPECT_EQ(BoardModel::mergePoints(3), 25);
    BoardModel m = board({{2, 0, 0}, {2, 1, 0}, {3, 3, 0}});
    dropOne(m, 2, 2);
    EXPECT_EQ(settle(m), 15);  // a 3 at (2, 0), beside the other 3
    dropOne(m, 3, 4);
    EXPECT_EQ(settle(m), 20);  // the drop after a drop that merged goes on with the streak
    EXPECT_EQ(stored(m), "4-4-0");
    EXPECT_EQ(m.mergeStreak(), 1);
    dropOne(m, 1, 6);  // after a drop that merged: the streak goes on
    EXPECT_EQ(m.mergeCount(), 2);
    EXPECT_EQ(m.mergeStreak(), 2);
    dropOne(m, 1, 5);  // after a drop that did not: the streak ends
    EXPECT_EQ(m.mergeCount(), 0);
    EXPECT_EQ(m.mergeStreak(), 0);
}

TEST(BoardModelTest, PraiseFollowsTheMergesOfADropOrTheStreakOnceADrop) {
    struct Case {
        int streak;
        int gained;
        int praise;
    } cases[] = {
        {0, 3, -1}, {1, 0, -1}, {1, 1, 0}, {1, 2, 1}, {1, 3, 1}, {1, 4, 2}, {1, 5, 2},
        {1, 6, 3},  {1, 20, 3}, {3, 1, 2}, {3, 4, 2}, {3, 5, 2}, {3, 6, 3}, {5, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("streak " + std::to_string(c.streak) + ", " + std::to_string(c.gained) + " merges");
        // The counters through the rules: c.streak drops each followed by a merge, then c.gained merges.
        BoardModel m = board({{1, 0, 0}});
        const int tile = m.tiles().front().id;
        for (int i = 0; i < c.streak; ++i) {
            m.completeMerge(tile);
            m.endDrop();
        }
        for (int i = 0; i < c.gained; ++i) m.completeMerge(tile);
        ASSERT_EQ(m.mergeStreak(), c.streak);
        EXPECT_EQ(m.praise(), c.praise);
        EXPECT_EQ(m.praise(), -1);  // once a drop
        EXPECT_EQ(m.praisePlayed(), c.praise >= 0);
    }
}

TEST(BoardModelTest, GravityPacksEachColumnAndMovesOnlyTheTilesThatFall) {
    BoardModel m = board({{1, 0, 0}, {2, 0, 2}, {3, 0, 5}, {4, 1, 1}, {5, 2, 0}});
    m.died(m.tiles()[0].id);
    EXPECT_EQ(m.removeDead().size(), 1u);
    ASSERT_TRUE(m.isNeedCheckMove());
    const std::vector<int> moving = m.gravity();
    EXPECT_FALSE(m.isNeedCheckMove());
    std::vector<std::string> moves;
    for (int id : moving) {
        const BoardModel::Tile* t = m.tile(id);
        moves.push_back(std::to_string(t->level) + "@" + std::to_string(t->toX) + "," + std::to_string(t->toY));
    }
    // In the sorted list's order: by row, then column.
    EXPECT_EQ(moves, (std::vector<std::string>{"4@1,0", "2@0,0", "3@0,1"}));
    EXPECT_EQ(stored(m), "5-2-0#4-1-0#2-0-0#3-0-1");
    landAll(m);
    EXPECT_EQ(m.landed(), moving);
}

TEST(BoardModelTest, PropsFindTheirTilesAndStruckTilesAreNoLongerStored) {
    const std::vector<Piece> full = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 0, 1}, {5, 1, 1},
                                     {6, 2, 1}, {7, 0, 2}, {8, 1, 2}, {9, 2, 2}};
    struct Case {
        int x, y;
        size_t bombed;
    } bombs[] = {{0, 0, 4}, {1, 0, 6}, {1, 1, 9}, {2, 2, 4}, {5, 5, 0}};
    for (const Case& c : bombs) {
        BoardModel m = board(full);
        EXPECT_EQ(m.tilesAround(c.x, c.y).size(), c.bombed) << c.x << "," << c.y;
    }
    BoardModel m = board(full);
    EXPECT_EQ(m.tilesInRow(1).size(), 3u);
    EXPECT_TRUE(m.tilesInRow(4).empty());
    EXPECT_EQ(m.tileAt(1, 1), m.tiles()[4].id);
    EXPECT_EQ(m.tileAt(4, 4), -1);

    m.strike(m.tileAt(1, 1));  // hammer: dying at once
    m.doom(m.tileAt(2, 2), true);  // bomb: still normal, but leaving
    EXPECT_EQ(stored(m), "1-0-0#2-1-0#3-2-0#4-0-1#6-2-1#7-0-2#8-1-2");
    EXPECT_TRUE(m.isBusyForSave());
    // A doomed tile keeps its cell for a drop until it is gone.
    EXPECT_EQ(m.columnTop(2), 2);
    m.died(m.tileAt(1, 1));
    m.died(m.tileAt(2, 2));
    EXPECT_FALSE(m.isBusyForSave());  // dead tiles only wait to be taken off
    m.removeDead();
    EXPECT_EQ(m.columnTop(2), 1);
    EXPECT_EQ(m.tiles().size(), 7u);
}

TEST(BoardModelTest, ATileStruckWhileFallingLandsButStaysStruck) {
    BoardModel m(7, 12);
    const int id = m.addFallingTile(4, 3, 12);
    EXPECT_EQ(m.tileAt(3, 0), id);
    m.strike(id);
    EXPECT_EQ(stored(m), "");
    m.moveEnded(id);
    EXPECT_EQ(m.tile(id)->state, BoardModel::DYING);
    EXPECT_EQ(m.tile(id)->y, 0);
    m.died(id);
    m.removeDead();
    EXPECT_TRUE(m.landed().empty());
}

TEST(BoardModelTest, TheSecondChanceBreaksTheBottomRowsInOrderAndClearsTheFullFlag) {
    BoardModel m = board({{5, 2, 3}, {1, 1, 0}, {2, 0, 0}, {3, 0, 1}, {4, 0, 2}}, 3, 4);
    m.addFallingTile(6, 2, 4);  // lands at (2, 4): the board is full
    ASSERT_TRUE(m.isPanelFull());
    landAll(m);
    const std::vector<BoardModel::ReviveBreak> breaks = m.revive();
    EXPECT_FALSE(m.isPanelFull());
    std::vector<std::string> order;
    for (const auto& b : breaks)
        order.push_back(std::to_string(b.x) + "," + std::to_string(b.y) + "#" + std::to_string(b.order));
    EXPECT_EQ(order, (std::vector<std::string>{"0,0#0", "1,0#1", "0,1#2", "0,2#3"}));
    // Stored from now on as the board after the second chance.
    EXPECT_EQ(stored(m), "5-2-3#6-2-4");
    for (const auto& b : breaks) {
        m.doom(b.id, false);
        m.strike(m.tileAt(b.x, b.y));
        m.died(b.id);
    }
    settle(m);
    EXPECT_EQ(stored(m), "5-2-0#6-2-1");
}

TEST(BoardModelTest, AResetOrARestoreClearsTheTilesAndTheStreak) {
    BoardModel m = board({{2, 0, 0}, {2, 1, 0}});
    dropOne(m, 2, 2);
    settle(m);
    dropOne(m, 1, 5);
    ASSERT_EQ(m.mergeStreak(), 1);
    m.addFallingTile(1, 6, 12);
    m.restore({{3, 0, 0}, {4, 1, 0}, {3, 0, 1}});
    EXPECT_EQ(stored(m), "3-0-0#4-1-0#3-0-1");
    EXPECT_EQ(m.mergeStreak(), 0);
    EXPECT_EQ(m.mergeCount(), 0);
    EXPECT_TRUE(m.landed().empty());
    EXPECT_FALSE(m.isNeedCheckMove());
    EXPECT_TRUE(m.isAllNormal());
    m.reset();
    EXPECT_EQ(stored(m), "");
    EXPECT_TRUE(m.isAllNormal());
    EXPECT_EQ(m.getBlockMaxGridY(), 0);
    EXPECT_EQ(m.columnTop(0), -1);
}

}  // namespace

TEST(BoardModelTest, RandomPlayNeverStoresTwoTilesInACellNorRestsWithAGroupUnmerged) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        BoardPlay play([&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); });
        int rests = 0;
        for (int i = 0; i < 4000; ++i) {
            play.step();
            ASSERT_EQ(sharedCells(play.model()), std::vector<std::string>{}) << "step " << i;
            // A full board ends the game at once: what it does after that is no one's to see.
            if (play.atRest() && !play.model().isPanelFull()) {
                ++rests;
                ASSERT_EQ(unmergedGroup(play.model()), "") << "step " << i;
            }
        }
        EXPECT_GT(rests, 100);
    }
}
