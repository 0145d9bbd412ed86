#pragma once
// Play of the board's rules alone, for the model's tests and its fuzz target.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardModel.h"

// A game played on the rules with the scene's moments in any order they could come in: moves end
// in any order, a merge's tiles end after its growth and its start tile last, struck and bombed
// tiles die at any later moment (a bombed one, still normal, while the loop and the player go on),
// the loop takes dead tiles off while the board is busy; a full board starts a new game. Its
// choices come from `roll`. What must hold throughout: the stored board never holds two tiles in
// one cell (a restore would lose one: sharedCells), and a board that has come to rest holds no
// group that should have merged (unmergedGroup).
class BoardPlay {
public:
    // roll(n): a choice from 0 to n - 1.
    explicit BoardPlay(std::function<int(int)> roll) : roll_(std::move(roll)), m_(6, 8) {}

    void step() {
        // A bombed tile stays normal until it dies: the loop and the player go on meanwhile.
        if (busy() || (!doomed_.empty() && roll(2) == 0)) {
            endOneMoment();
        } else if (!loopChecks()) {
            playerMove();
        }
    }
    const BoardModel& model() const { return m_; }
    bool atRest() const { return !busy() && doomed_.empty() && !m_.isNeedCheckMove() && !m_.isNeedCheckMerge(); }

private:
    int roll(int n) { return n > 0 ? roll_(n) : 0; }
    bool busy() const { return !m_.isAllNormal(); }

    // The game loop on a board at rest: gravity first, then the merge check. Answers whether it did anything.
    bool loopChecks() {
        if (m_.isNeedCheckMove()) {
            m_.gravity();
            return true;
        }
        if (!m_.isNeedCheckMerge()) return false;
        for (const auto& g : m_.checkMerges()) merges_.push_back({g, false, 1});
        return true;
    }

    void playerMove() {
        if (m_.isPanelFull()) {
            m_.reset();
            return;
        }
        const int r = roll(20);
        if (r == 0 && !m_.tiles().empty()) {
            const BoardModel::Tile& t = m_.tiles()[static_cast<size_t>(roll(static_cast<int>(m_.tiles().size())))];
            strike(m_.tileAt(t.x, t.y));
        } else if (r == 1) {
            for (int id : m_.tilesAround(roll(6), roll(8))) {
                m_.doom(id, true);
                doomed_.push_back(id);
            }
        } else if (r == 2) {
            for (int id : m_.tilesInRow(roll(8))) strike(id);
        } else {
            const int column = roll(5);
            const bool vertical = roll(2) == 0;
            m_.addFallingTile(1 + roll(3), column, m_.rows());
            m_.addFallingTile(1 + roll(3), vertical ? column : column + 1, vertical ? m_.rows() + 1 : m_.rows());
            m_.endDrop();
        }
    }

    void strike(int id) {
        if (id < 0) return;
        m_.strike(id);
        doomed_.push_back(id);
    }

    void endOneMoment() {
        std::vector<int> moving;
        for (const BoardModel::Tile& t : m_.tiles())
            if (t.state == BoardModel::MOVING) moving.push_back(t.id);
        const int choice = roll(4);
        if (choice == 0 && !moving.empty()) {
            m_.moveEnded(moving[static_cast<size_t>(roll(static_cast<int>(moving.size())))]);
        } else if (choice == 1 && !doomed_.empty()) {
            const size_t i = static_cast<size_t>(roll(static_cast<int>(doomed_.size())));
            m_.died(doomed_[i]);
            doomed_.erase(doomed_.begin() + static_cast<long>(i));
        } else if (choice == 2) {
            m_.removeDead();
        } else if (!merges_.empty()) {
            advanceMerge(merges_[static_cast<size_t>(roll(static_cast<int>(merges_.size())))]);
        } else if (!moving.empty()) {
            m_.moveEnded(moving.front());
        } else if (!doomed_.empty()) {
            m_.died(doomed_.back());
            doomed_.pop_back();
        }
        merges_.erase(std::remove_if(merges_.begin(), merges_.end(), [](const Merge& g) { return g.done; }),
                      merges_.end());
    }

    struct Merge {
        BoardModel::MergeGroup group;
        bool grown;
        size_t next;  // the next flowing tile to end; the start tile ends after them all
        bool done = false;
    };

    void advanceMerge(Merge& g) {
        const int start = g.group.tiles.front().id;
        if (!g.grown) {
            m_.mergeGrown(start);
            g.grown = true;
        } else if (g.next < g.group.tiles.size()) {
            m_.mergeEnded(g.group.tiles[g.next++].id);
        } else {
            if (m_.mergeEnded(start)) m_.completeMerge(start);
            g.done = true;
        }
    }

    std::function<int(int)> roll_;
    BoardModel m_;
    std::vector<Merge> merges_;
    std::vector<int> doomed_;  // struck or bombed, to die
};

// Cells holding a tile of the stored board more than once, as "x,y".
inline std::vector<std::string> sharedCells(const BoardModel& m) {
    std::vector<std::string> seen;
    std::vector<std::string> shared;
    for (const SavedBoard::Piece& p : m.storedPieces()) {
        const std::string cell = std::to_string(p.x) + "," + std::to_string(p.y);
        if (std::find(seen.begin(), seen.end(), cell) != seen.end()) shared.push_back(cell);
        seen.push_back(cell);
    }
    return shared;
}

// A group of three or more touching tiles of one level, on a board of tiles at rest, or "".
inline std::string unmergedGroup(const BoardModel& m) {
    const auto& tiles = m.tiles();
    for (size_t s = 0; s < tiles.size(); ++s) {
        std::vector<size_t> group{s};
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = 0; j < tiles.size(); ++j) {
                const auto& a = tiles[group[i]];
                const auto& b = tiles[j];
                const bool touching = std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
                if (touching && b.level == a.level && std::find(group.begin(), group.end(), j) == group.end())
                    group.push_back(j);
            }
        if (group.size() >= 3)
            return std::to_string(tiles[s].level) + " at " + std::to_string(tiles[s].x) + "," +
                   std::to_string(tiles[s].y);
    }
    return "";
}
