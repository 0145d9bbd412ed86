#pragma once
#include <string>
#include <vector>

#include "board/SavedBoard.h"

// The board's rules as plain state, with no engine in it: the tiles in the board's list order,
// drops and their landing rows, gravity, the merge groups walked from the tile that landed last,
// the merges' points and the combo streak, the props' targets, the second chance, and the board
// as it is stored. It decides; the scene (GridPanel and its tiles) animates what it decided and
// tells it when each animation ends, so that the two move in one step: a tile that starts a move,
// a merge or a strike here starts it there in the same call, and ends it here when it ends there.
//
// A tile's state follows the tile's on the screen: normal, moving, merging, dying, dead (the
// values of BLOCK_STATE). Tiles stay in the list, and keep their cells for drops and gravity,
// until they are taken off dead.
class BoardModel {
public:
    enum TileState : int { NORMAL = 0, MOVING = 1, MERGING = 2, DYING = 3, DEAD = 4 };

    struct Tile {
        int id = 0;
        int level = 1;
        int x = 0;  // the cell it is in (a moving tile: the one it left)
        int y = 0;
        int toX = 0;  // where the move under way goes
        int toY = 0;
        int state = NORMAL;
        // Bombed, or in a row the second chance is about to break: due to die although its state
        // does not show it yet.
        bool doomed = false;
        // A merge's start tile that has not grown yet.
        bool growthDue = false;
        int mergeToX = -1;  // the cell it flows into during a merge
        int mergeToY = -1;
        int mergeDistance = -1;  // Manhattan distance from the merge's start tile; 0 is the start

        bool isStruck() const { return state == DYING || state == DEAD; }
        bool isMergingAway() const { return state == MERGING && mergeDistance != 0; }
        // On its way off the board: struck, doomed or flowing into a merge's start tile.
        bool isLeaving() const { return isStruck() || doomed || isMergingAway(); }
        bool isMergeStartDue() const { return state == MERGING && mergeDistance == 0; }
        // The level once the merge under way has ended.
        int settledLevel() const;
    };

    // One tile of a merge, in the group's order (the start tile first).
    struct MergeStep {
        int id = 0;
        int toX = -1;
        int toY = -1;
        int distance = 0;
    };
    struct MergeGroup {
        std::vector<MergeStep> tiles;
        int maxDistance = 0;
    };
    // What a finished merge pays, at the moment the scene's merge ends.
    struct MergePayment {
        int level = 0;  // the merged tile's level, for the game's maximum
        int mergeNumber = 0;  // its place in the streak
        int points = 0;
        int x = 0;  // its cell, where the combo shows
        int y = 0;
    };
    // What the merges under way will add to the record when they end.
    struct PendingMerges {
        int points = 0;
        int topLevel = 0;  // 0: no merge under way
    };
    // One break of the second chance: the cell the tile had, and its place in the order.
    struct ReviveBreak {
        int id = 0;
        int x = 0;
        int y = 0;
        int order = 0;
    };

    static constexpr int kReviveRows = 3;
    static constexpr int kMergeMinimum = 3;
    static constexpr int kPraiseLevels = 4;

    BoardModel(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<Tile>& tiles() const { return tiles_; }
    const std::vector<int>& landed() const { return landed_; }
    // Index in the list of the tile with that id, or -1.
    int indexOf(int id) const;
    const Tile* tile(int id) const;

    // ---- drops and landing
    // The row above the highest tile of the column, a moving tile counting at its target.
    int columnTop(int column) const;
    // A tile of a dropped piece, made at (column, startRow): it heads for the top of its column
    // (no move when it is already there); a landing row outside the grid makes the board full.
    // Answers its id.
    int addFallingTile(int level, int column, int startRow);
    // After the tiles of one drop: the combo streak goes on only if the drop before it merged.
    void endDrop();
    // The end of a tile's move: in its cell, normal unless struck on the way, and landed.
    void moveEnded(int id);

    // ---- gravity and merging
    bool isAllNormal() const;
    bool isNeedCheckMove() const { return needCheckMove_; }
    bool isNeedCheckMerge() const { return !landed_.empty(); }
    // Packs every column from row 0 up on a settled board; answers the tiles that start a move
    // (their targets are in their toX, toY), in list order. Nothing on a busy board.
    std::vector<int> gravity();
    // The merge check on a settled board, from the tile that landed last: the groups of three or
    // more, whose tiles start merging. Nothing on a busy board (the landed tiles wait then).
    std::vector<MergeGroup> checkMerges(bool* checked = nullptr);
    // The sound of praise after a drop's merge check that merged nothing: its index (0 the least)
    // or -1, at most once a drop.
    int praise();
    // The visible step of a merge: the start tile grows one level.
    void mergeGrown(int id);
    // The end of a tile's merge; answers true for the start tile, whose merge is then paid
    // (completeMerge) when the scene reports it.
    bool mergeEnded(int id);
    MergePayment completeMerge(int id);
    PendingMerges pendingMerges() const;
    static int mergePoints(int mergeNumber);

    // ---- props, dying and the second chance
    // The first tile in list order whose cell is (x, y), a moving tile counting at its target; -1.
    int tileAt(int x, int y) const;
    // The tiles whose current cell is in the 3 x 3 square around (x, y), in list order.
    std::vector<int> tilesAround(int x, int y) const;
    std::vector<int> tilesInRow(int row) const;
    void strike(int id);  // hammer and lightning: dying at once
    void doom(int id, bool on);
    void died(int id);
    // Takes dead tiles off; answers their ids; gravity is then due.
    std::vector<int> removeDead();
    // Sorts the list and dooms the tiles of the three bottom rows, answering their breaks in order;
    // the board is no longer full.
    std::vector<ReviveBreak> revive();
    // The list by row, then column (stable).
    void sortTiles();

    // ---- the whole board
    // Every tile off, the streak and the full flag cleared (gravity due stays as it was).
    void reset();
    // The tiles of a saved board, at rest where the text puts them; no gravity due.
    void restore(const std::vector<SavedBoard::Piece>& pieces);
    // One tile at rest at (x, y), at the end of the list; answers its id.
    int placeTile(int level, int x, int y) { return addTile(level, x, y); }
    // The board as stored: every tile not on its way off, at the cell and level it is settling
    // into, in list order.
    std::vector<SavedBoard::Piece> storedPieces() const;
    // Busy for saving: a tile moving, merging, dying or doomed; dead tiles only wait to be taken off.
    bool isBusyForSave() const;

    bool isPanelFull() const { return panelFull_; }
    int getBlockMaxGridY() const;
    int mergeCount() const { return mergeCount_; }
    int lastFallMergeCount() const { return lastFallMergeCount_; }
    int mergeStreak() const { return mergeStreak_; }
    bool praisePlayed() const { return praisePlayed_; }

private:
    Tile* find(int id);
    bool isInside(int x, int y) const { return x >= 0 && x < columns_ && y >= 0 && y < rows_; }
    int cellIndexOf(const Tile& t) const { return isInside(t.x, t.y) ? t.y * columns_ + t.x : -1; }
    int addTile(int level, int x, int y);
    void startMove(Tile& t, int x, int y);
    MergeGroup collectGroup(size_t startIndex, std::vector<bool>& visited);
    void eraseLanded(int id);

    int columns_;
    int rows_;
    std::vector<Tile> tiles_;
    std::vector<int> landed_;  // ids, in the order they landed
    int nextId_ = 1;
    int mergeCount_ = 0;
    int lastFallMergeCount_ = 0;
    int mergeStreak_ = 0;
    bool praisePlayed_ = false;
    bool panelFull_ = false;
    bool needCheckMove_ = false;
};
