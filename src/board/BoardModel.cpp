#include "board/BoardModel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
// Sums stop at the ends of int: a long game's points never wrap.
int clampedSum(long long a, long long b) {
    const long long sum = a + b;
    return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, sum)));
}

// A level one higher is a merge's result, capped where an int ends.
int grown(int level) { return level < INT_MAX ? level + 1 : level; }

bool adjoins(int x1, int y1, int x2, int y2) {
    if (y1 == y2) return std::abs(x1 - x2) == 1;
    if (x1 == x2) return std::abs(y1 - y2) == 1;
    return false;
}
}  // namespace

int BoardModel::Tile::settledLevel() const { return state == MERGING && growthDue ? grown(level) : level; }

BoardModel::BoardModel(int columns, int rows) : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)) {}

int BoardModel::indexOf(int id) const {
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].id == id) return static_cast<int>(i);
    return -1;
}

const BoardModel::Tile* BoardModel::tile(int id) const {
    const int i = indexOf(id);
    return i < 0 ? nullptr : &tiles_[static_cast<size_t>(i)];
}

BoardModel::Tile* BoardModel::find(int id) {
    const int i = indexOf(id);
    return i < 0 ? nullptr : &tiles_[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------- drops and landing

int BoardModel::columnTop(int column) const {
    int top = -1;
    for (const Tile& t : tiles_) {
        if (t.state == MOVING) {
            if (t.toX == column) top = std::max(top, t.toY);
        } else if (t.x == column) {
            top = std::max(top, t.y);
        }
    }
    return top;
}

int BoardModel::addTile(int level, int x, int y) {
    Tile t;
    t.id = nextId_++;
    t.level = level;
    t.x = t.toX = x;
    t.y = t.toY = y;
    tiles_.push_back(t);
    return t.id;
}

void BoardModel::startMove(Tile& t, int x, int y) {
    // As a tile on the screen: a move while moving, or to its own cell, is no move.
    if (t.state == MOVING || (t.x == x && t.y == y)) return;
    t.toX = x;
    t.toY = y;
    t.state = MOVING;
}

int BoardModel::addFallingTile(int level, int column, int startRow) {
    const int target = columnTop(column) + 1;
    const int id = addTile(level, column, startRow);
    startMove(tiles_.back(), column, target);
    if (target >= rows_) panelFull_ = true;
    return id;
}

void BoardModel::endDrop() {
    praisePlayed_ = false;
    if (mergeCount_ == lastFallMergeCount_) {
        mergeCount_ = 0;
        lastFallMergeCount_ = 0;
        mergeStreak_ = 0;
    } else {
        lastFallMergeCount_ = mergeCount_;
        mergeStreak_ += 1;
    }
}

void BoardModel::moveEnded(int id) {
    Tile* t = find(id);
    if (!t) return;
    t->x = t->toX;
    t->y = t->toY;
    // A tile struck on its way still lands, but stays struck.
    if (!t->isStruck()) t->state = NORMAL;
    landed_.push_back(id);
}

// ---------------------------------------------------------------- gravity and merging

bool BoardModel::isAllNormal() const {
    return std::all_of(tiles_.begin(), tiles_.end(), [](const Tile& t) { return t.state == NORMAL; });
}

void BoardModel::sortTiles() {
    std::stable_sort(tiles_.begin(), tiles_.end(), [](const Tile& a, const Tile& b) {
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
    });
}

std::vector<int> BoardModel::gravity() {
    std::vector<int> moving;
    if (!isAllNormal()) return moving;
    sortTiles();
    std::vector<int> nextRow(static_cast<size_t>(columns_), 0);
    for (Tile& t : tiles_) {
        if (t.x < 0 || t.x >= columns_) continue;  // never on this board: drops keep tiles inside
        int& row = nextRow[static_cast<size_t>(t.x)];
        if (row != t.y) {
            startMove(t, t.x, row);
            moving.push_back(t.id);
        }
        ++row;
    }
    needCheckMove_ = false;
    return moving;
}

BoardModel::MergeGroup BoardModel::collectGroup(size_t startIndex, std::vector<bool>& visited) {
    MergeGroup group;
    std::vector<bool> inGroup(visited.size(), false);
    std::vector<size_t> members{startIndex};
    Tile& start = tiles_[startIndex];
    start.mergeToX = start.mergeToY = -1;
    start.mergeDistance = 0;
    inGroup[static_cast<size_t>(cellIndexOf(start))] = true;
    const int level = start.level;
    // Breadth first; the group grows while it is walked.
    for (size_t i = 0; i < members.size(); ++i) {
        const Tile cur = tiles_[members[i]];
        visited[static_cast<size_t>(cellIndexOf(cur))] = true;
        for (size_t j = 0; j < tiles_.size(); ++j) {
            Tile& b = tiles_[j];
            const int index = cellIndexOf(b);
            if (index < 0 || b.level != level || inGroup[static_cast<size_t>(index)]) continue;
            if (!adjoins(cur.x, cur.y, b.x, b.y)) continue;
            inGroup[static_cast<size_t>(index)] = true;
            // The delay ring is the straight Manhattan distance from the start, not the walked path.
            const Tile& s = tiles_[startIndex];
            b.mergeToX = cur.x;
            b.mergeToY = cur.y;
            b.mergeDistance = std::abs(b.x - s.x) + std::abs(b.y - s.y);
            members.push_back(j);
            group.maxDistance = std::max(group.maxDistance, b.mergeDistance);
        }
    }
    for (size_t m : members) {
        const Tile& t = tiles_[m];
        group.tiles.push_back({t.id, t.mergeToX, t.mergeToY, t.mergeDistance});
    }
    return group;
}

std::vector<BoardModel::MergeGroup> BoardModel::checkMerges(bool* checked) {
    std::vector<MergeGroup> groups;
    if (checked) *checked = false;
    if (!isAllNormal()) return groups;
    if (checked) *checked = true;
    std::vector<bool> visited(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), false);
    // Most recently landed first: the last tile to land is where a merge ends up.
    const std::vector<int> landed = landed_;
    for (size_t i = landed.size(); i-- > 0;) {
        const int index = indexOf(landed[i]);
        // One no longer on the board never starts a group; one waiting above the grid neither.
        if (index < 0) continue;
        const int cell = cellIndexOf(tiles_[static_cast<size_t>(index)]);
        if (cell < 0 || visited[static_cast<size_t>(cell)]) continue;
        MergeGroup group = collectGroup(static_cast<size_t>(index), visited);
        if (group.tiles.size() < static_cast<size_t>(kMergeMinimum)) continue;
        for (const MergeStep& step : group.tiles) {
            Tile* t = find(step.id);
            t->state = MERGING;
            t->growthDue = t->mergeDistance == 0;
        }
        groups.push_back(std::move(group));
    }
    landed_.clear();
    return groups;
}

int BoardModel::praise() {
    if (praisePlayed_ || mergeStreak_ < 1) return -1;
    const int gained = mergeCount_ - lastFallMergeCount_;
    if (gained <= 0) return -1;
    // Many merges from one drop count by themselves; otherwise a long streak earns the praise.
    int k = gained > 2 * (mergeStreak_ - 1) ? gained / 2 : mergeStreak_ - 1;
    k = std::min(k, kPraiseLevels - 1);
    praisePlayed_ = true;
    return k;
}

void BoardModel::mergeGrown(int id) {
    Tile* t = find(id);
    if (!t || t->mergeDistance != 0) return;
    t->level = grown(t->level);
    t->growthDue = false;
}

bool BoardModel::mergeEnded(int id) {
    Tile* t = find(id);
    // Struck while merging: it dies as the prop says and reports no merge.
    if (!t || t->isStruck()) return false;
    if (t->mergeDistance != 0) {
        t->state = DEAD;
        return false;
    }
    t->state = NORMAL;
    return true;
}

int BoardModel::mergePoints(int mergeNumber) { return clampedSum(5LL * mergeNumber, 10); }

BoardModel::MergePayment BoardModel::completeMerge(int id) {
    MergePayment pay;
    const Tile* t = tile(id);
    if (!t) return pay;
    mergeCount_ = clampedSum(mergeCount_, 1);
    pay.level = t->level;
    pay.mergeNumber = mergeCount_;
    pay.points = mergePoints(mergeCount_);
    pay.x = t->x;
    pay.y = t->y;
    // Counts as landed again, so a chain merge is found by the next check.
    landed_.push_back(id);
    return pay;
}

BoardModel::PendingMerges BoardModel::pendingMerges() const {
    // Each start tile ends its merge once, paying as completeMerge does, in whatever order.
    PendingMerges pending;
    int count = mergeCount_;
    for (const Tile& t : tiles_) {
        if (!t.isMergeStartDue()) continue;
        count = clampedSum(count, 1);
        pending.points = clampedSum(pending.points, mergePoints(count));
        pending.topLevel = std::max(pending.topLevel, t.settledLevel());
    }
    return pending;
}

// ---------------------------------------------------------------- props, dying and the second chance

int BoardModel::tileAt(int x, int y) const {
    for (const Tile& t : tiles_) {
        const bool moving = t.state == MOVING;
        if ((moving ? t.toX : t.x) == x && (moving ? t.toY : t.y) == y) return t.id;
    }
    return -1;
}

std::vector<int> BoardModel::tilesAround(int x, int y) const {
    std::vector<int> ids;
    for (const Tile& t : tiles_)
        if (std::abs(t.x - x) <= 1 && std::abs(t.y - y) <= 1) ids.push_back(t.id);
    return ids;
}

std::vector<int> BoardModel::tilesInRow(int row) const {
    std::vector<int> ids;
    for (const Tile& t : tiles_)
        if (t.y == row) ids.push_back(t.id);
    return ids;
}

void BoardModel::strike(int id) {
    if (Tile* t = find(id)) t->state = DYING;
}

void BoardModel::doom(int id, bool on) {
    if (Tile* t = find(id)) t->doomed = on;
}

void BoardModel::died(int id) {
    if (Tile* t = find(id)) t->state = DEAD;
}

void BoardModel::eraseLanded(int id) { landed_.erase(std::remove(landed_.begin(), landed_.end(), id), landed_.end()); }

std::vector<int> BoardModel::removeDead() {
    std::vector<int> removed;
    for (size_t i = 0; i < tiles_.size();) {
        if (tiles_[i].state != DEAD) {
            ++i;
            continue;
        }
        removed.push_back(tiles_[i].id);
        eraseLanded(tiles_[i].id);
        tiles_.erase(tiles_.begin() + static_cast<long>(i));
        needCheckMove_ = true;
    }
    return removed;
}

std::vector<BoardModel::ReviveBreak> BoardModel::revive() {
    sortTiles();
    std::vector<ReviveBreak> breaks;
    for (Tile& t : tiles_) {
        if (t.y >= kReviveRows) continue;
        // Doomed until its break comes, so a board stored before then is the board after the
        // second chance.
        t.doomed = true;
        breaks.push_back({t.id, t.x, t.y, static_cast<int>(breaks.size())});
    }
    panelFull_ = false;
    return breaks;
}

// ---------------------------------------------------------------- the whole board

void BoardModel::reset() {
    tiles_.clear();
    // Tiles still falling or waiting for a merge check are gone: nothing may refer to them.
    landed_.clear();
    mergeStreak_ = 0;
    mergeCount_ = 0;
    lastFallMergeCount_ = 0;
    panelFull_ = false;
}

void BoardModel::restore(const std::vector<SavedBoard::Piece>& pieces) {
    reset();
    // Restoring starts no gravity: a board that owed it before is replaced as a whole.
    needCheckMove_ = false;
    for (const SavedBoard::Piece& piece : pieces) addTile(piece.level, piece.x, piece.y);
}

std::vector<SavedBoard::Piece> BoardModel::storedPieces() const {
    std::vector<SavedBoard::Piece> pieces;
    for (const Tile& t : tiles_) {
        // Struck and doomed tiles are leaving the game (their price is paid), only not yet the list.
        if (t.isLeaving()) continue;
        const bool moving = t.state == MOVING;
        pieces.push_back({t.settledLevel(), moving ? t.toX : t.x, moving ? t.toY : t.y});
    }
    return pieces;
}

bool BoardModel::isBusyForSave() const {
    return std::any_of(tiles_.begin(), tiles_.end(), [](const Tile& t) {
        if (t.state == DEAD) return false;
        return t.state != NORMAL || t.doomed;
    });
}

int BoardModel::getBlockMaxGridY() const {
    int maxY = 0;
    for (const Tile& t : tiles_) maxY = std::max(maxY, t.y);
    return maxY;
}
