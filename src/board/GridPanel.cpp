/*
 * Shows a grid of numbered tiles and keeps it in step with a BoardModel: the model works out rows,
 * falls, merges and payments, while this class holds the nodes, effects and sounds. A tile joins
 * through adopt(), which ties its node to a model id; after that the tile reports its moments to
 * onBlockMoment(), and the move and merge handlers pass control back to the model. Gravity and
 * merge checks do nothing until the model says that all tiles are normal. syncBlocks() and
 * syncLanded() copy the model's order and landed list back into node lists, so they follow the
 * model calls that change these.
 */
#include "board/GridPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/BlockBreakEffect.h"
#include "board/SavedBoard.h"
#include "data/ColorThemeData.h"
#include "data/LevelData.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/core/DumpWriter.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "kit/KtAnimationManager.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "kit/TemplateFormatter.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/KtShaderNode.h"

// The two enums are declared apart, so renumbering one alone stops the build here instead of
// letting one number mean two different states.
static_assert(int(BoardModel::NORMAL) == int(BLOCK_STATE_NORMAL) &&
                  int(BoardModel::MOVING) == int(BLOCK_STATE_MOVING) &&
                  int(BoardModel::MERGING) == int(BLOCK_STATE_MERGING) &&
                  int(BoardModel::DYING) == int(BLOCK_STATE_DYING) && int(BoardModel::DEAD) == int(BLOCK_STATE_DEAD),
              "the model's tile states are the tiles'");

namespace {
// Orders by column, then by row upwards: (0,1) comes before (1,0), and (1,0) before (1,1). fall()
// needs the row part so that tiles sharing a column are handled from the bottom up.
bool columnThenRow(const ColorBlock* a, const ColorBlock* b) {
    if (a->getGridX() != b->getGridX()) return a->getGridX() < b->getGridX();
    return a->getGridY() < b->getGridY();
}
}  // namespace

engine::RefPtr<GridPanel> GridPanel::create(float gridWidth, int gridCountX, int gridCountY) {
    return engine::makeRef<GridPanel>([&](GridPanel& p) { return p.initPanel(gridWidth, gridCountX, gridCountY); });
}

GridPanel::~GridPanel() {
    // A tile kept alive elsewhere must not report to a board that is gone.
    for (ColorBlock* block : blocks) {
        // The break sequence that revive() runs on a tile captures this panel, so a tile that
        // outlives the panel must lose its actions as well as its callback.
        block->stopAllActions();
        block->setMomentCallback(nullptr);
    }
}

bool GridPanel::initPanel(float width, int countX, int countY) {
    if (!Node::init()) return false;
    // Written as a negated comparison so that NaN is refused too: it fails every comparison, and a
    // plain width <= 0 would let it through. Infinity is caught by isfinite.
    if (!(width > 0.0f) || !std::isfinite(width) || countX < 1 || countY < 1) {
        engine::log("GridPanel: refusing a board of %d x %d cells of width %g", countX, countY,
                    static_cast<double>(width));
        return false;
    }
    gridWidth = width;
    gridCountX = countX;
    gridCountY = countY;
    model = BoardModel(countX, countY);
    setContentSize(engine::Size(static_cast<float>(countX) * width, static_cast<float>(countY) * width));
    // createBackground() reads the content size and gridCountX, so both are set by now. A null
    // background is accepted, and the board then works without one.
    background = createBackground();
    if (background) {
        background->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
        addChild(background);
    }
    return true;
}

// ---------------------------------------------------------------- the model's tiles

ColorBlock* GridPanel::blockOf(int id) const {
    // Gives null for an id that has no node here, and callers rely on that to skip such a tile.
    auto it = blockById.find(id);
    return it == blockById.end() ? nullptr : it->second;
}

// The reverse of blockOf(), by a walk over the whole map. The end handlers take -1 to mean that
// the tile is no longer on this board, as after removeAllBlocks() has cleared the map, and leave
// the model alone.
int GridPanel::idOf(const ColorBlock* block) const {
    for (const auto& entry : blockById)
        if (entry.second == block) return entry.first;
    return -1;
}

void GridPanel::adopt(const engine::RefPtr<ColorBlock>& block, int id) {
    // The map holds a bare pointer and the blocks list holds the reference, so an entry has to
    // leave the map no later than its tile leaves the list.
    blockById[id] = block.get();
    blocks.pushBack(block);
    // The id is captured by value, so a report reaches the right model tile without a search
    // through idOf().
    block->setMomentCallback([this, id](ColorBlock* b, ColorBlock::Moment moment) { onBlockMoment(id, b, moment); });
}

void GridPanel::onBlockMoment(int id, ColorBlock* block, ColorBlock::Moment moment) {
    switch (moment) {
        case ColorBlock::Moment::GROWN: model.mergeGrown(id); break;
        case ColorBlock::Moment::MERGE_ENDED: model.mergeEnded(id); break;
        case ColorBlock::Moment::STRUCK: model.strike(id); break;
        // This moment covers both setting and lifting the doom, so the tile's current flag goes
        // along with it.
        case ColorBlock::Moment::DOOMED: model.doom(id, block->isDoomed()); break;
        case ColorBlock::Moment::DIED: model.died(id); break;
    }
}

void GridPanel::syncBlocks() {
    // Rebuilt from scratch in the model's order. A tile that the model no longer lists is not
    // copied over, and the list's reference to it goes when the old list does.
    engine::RefVector<ColorBlock> ordered;
    for (const BoardModel::Tile& t : model.tiles())
        if (ColorBlock* b = blockOf(t.id)) ordered.pushBack(b);
    blocks.swap(ordered);
}

void GridPanel::syncLanded() {
    // The same rebuild for the tiles the model counts as landed; an id without a node is passed
    // over.
    engine::RefVector<ColorBlock> landed;
    for (int id : model.landed())
        if (ColorBlock* b = blockOf(id)) landed.pushBack(b);
    landedBlocks.swap(landed);
}

// ---------------------------------------------------------------- queries

int GridPanel::getBlockLocationY(int column) const { return model.columnTop(column) + 1; }

int GridPanel::getBlockMaxGridY() const { return model.getBlockMaxGridY(); }

bool GridPanel::isGridAdjoin(int x1, int y1, int x2, int y2) const {
    // Only cells that share a side count: (2,3) and (2,4) do, while (2,3) and (3,4) are diagonal
    // and do not. A cell is not its own neighbour, as the difference is then 0.
    if (y1 == y2) return std::abs(x1 - x2) == 1;
    if (x1 == x2) return std::abs(y1 - y2) == 1;
    return false;
}

void GridPanel::sortBlockVector() {
    // The model is sorted first and the node list copied from it, so the two orders cannot drift
    // apart.
    model.sortTiles();
    syncBlocks();
}

// ---------------------------------------------------------------- drops and landing

ColorBlock::BlockCallback GridPanel::moveEndHandler() {
    // Holds the bare panel pointer, so it must not run once the panel is gone.
    return [this](ColorBlock* b) { blockMoveEndHandler(b); };
}

ColorBlock::BlockCallback GridPanel::mergeEndHandler() {
    return [this](ColorBlock* b) { blockMergeEndHandler(b); };
}

// The group keeps its tiles here: with takeTiles false, every tile on the board is a new one of
// the same level.
void GridPanel::fallABlockGroup(BlockGroup* group, int column) { fall(group, column, false); }

void GridPanel::dropBlockGroup(BlockGroup* group, int column) {
    // The group is emptied only afterwards, because fall() still reads its tiles. fall() checks
    // for a null group itself, so the check is repeated for the second step alone.
    fall(group, column, true);
    if (group) group->cleanAllBlocks();
}

void GridPanel::fall(BlockGroup* group, int column, bool takeTiles) {
    if (!group) return;
    // Lower tiles first: moving tiles count at their target, so an upper tile lands on the lower one.
    engine::RefVector<ColorBlock> pieceTiles = group->getBlockList();
    // Sorts a local copy, so the group's own order stays as it was and the loop does not walk a
    // list that releaseBlock() may be changing.
    pieceTiles.stableSort(columnThenRow);
    for (ColorBlock* t : pieceTiles) {
        // A tile's cell in the piece is an offset. Dropped at column 2 on a grid 8 rows high, the
        // piece's tile (1,1) starts in board column 3 at row 9; the grid's own rows are 0 to 7, so
        // it starts above them.
        int boardColumn = column + t->getGridX();
        int startRow = gridCountY + t->getGridY();
        if (boardColumn < 0 || boardColumn >= gridCountX) {
            engine::log("GridPanel: a tile dropped into column %d outside the %d columns is left out", boardColumn,
                        gridCountX);
            continue;
        }
        // Read before this tile is entered in the model, so that it does not count itself. With a
        // column top of 2 the tile heads for row 3, and the next tile of the piece in that column
        // then finds a top of 3 and heads for row 4.
        const int target = model.columnTop(boardColumn) + 1;
        engine::RefPtr<ColorBlock> block;
        // The piece's own node is reused only if nothing about it would differ from a new one: the
        // exact cell width, a shader square and an untouched state. Otherwise a new tile of the
        // same level takes its place.
        if (takeTiles && t->getBlockWidth() == gridWidth && t->getShaderNode() && t->isAsMade())
            block = group->releaseBlock(t);
        if (!block) block = ColorBlock::create(t->getBlockLevel(), gridWidth, true);
        if (!block) continue;
        // The cell is set before updateGridPosition(), which places the node by it; the move then
        // starts from that spot above the grid.
        block->setGridX(boardColumn);
        block->setGridY(startRow);
        block->updateGridPosition();
        addChild(block);
        // The model heads it for `target` (and a row outside the grid makes the board full).
        adopt(block, model.addFallingTile(block->getBlockLevel(), boardColumn, startRow));
        // Comes after adopt(), since blockMoveEndHandler() looks up the tile's id and gives up
        // without one. At 12 cells per second, a fall from row 9 to row 3 takes 6 / 12 = 0.5
        // seconds.
        block->moveToGrid(boardColumn, target, moveEndHandler());
        // A tile that comes to rest above the top row gets neither tail nor highlight, as there is
        // no landing cell in the grid to point at.
        if (target < gridCountY) {
            showFallTail(block);
            showColumnHighlight(boardColumn, block, target);
        }
    }

    // A drop that came after a drop with no merge ends the combo streak.
    model.endDrop();
    playDropSound();
}

void GridPanel::blockMoveEndHandler(ColorBlock* block) {
    if (!block) return;
    // The tail and the highlight go before the id is looked up, so they are cleared even for a
    // tile the board no longer knows.
    hideFallTail(block);
    // Highlights are kept one to a column, so when two tiles fall in the same column the first to
    // land takes the highlight away.
    removeColumnHighlight(block->getGridX());
    const int id = idOf(block);
    if (id < 0) return;
    // The model learns of the landing first; only then can its landed list be copied.
    model.moveEnded(id);
    syncLanded();
}

// ---------------------------------------------------------------- gravity

void GridPanel::checkBlockMove() {
    // Returns at once while any tile is not normal, so calling it again and again during moves or
    // merges does no harm.
    if (!model.isAllNormal()) return;
    // The model fixes the new targets first and returns just the ids that have to move; the nodes
    // are then sent to the toX and toY it has recorded.
    const std::vector<int> moving = model.gravity();
    syncBlocks();
    for (int id : moving) {
        const BoardModel::Tile* t = model.tile(id);
        if (ColorBlock* b = blockOf(id)) b->moveToGrid(t->toX, t->toY, moveEndHandler());
    }
}

// ---------------------------------------------------------------- merging

void GridPanel::checkBlockMerge() {
    // Merges are looked for only on a settled board, as checkBlockMove() does for gravity.
    if (!model.isAllNormal()) return;
    const std::vector<BoardModel::MergeGroup> groups = model.checkMerges();
    // Copied again straight after the check, so landedBlocks matches whatever the check left in
    // the model's list.
    syncLanded();
    for (const BoardModel::MergeGroup& group : groups) {
        for (const BoardModel::MergeStep& step : group.tiles) {
            ColorBlock* b = blockOf(step.id);
            if (!b) continue;
            // Must come before mergeBlock(), which works from the stored distance. In a group with
            // maxDistance 2, the tiles at distance 2 go first and the start tile, at distance 0,
            // goes last.
            b->setLastMergeGrid(step.toX, step.toY, step.distance);
            b->mergeBlock(group.maxDistance, mergeEndHandler());
        }
    }
    // No group found means the chain of merges has come to an end, which is the moment to judge it
    // as a whole.
    if (groups.empty()) praiseCheck();
}

void GridPanel::blockMergeEndHandler(ColorBlock* block) {
    if (!block) return;
    const int id = idOf(block);
    if (id < 0) return;
    // Each tile of a group is given this handler, so what is paid is whatever the model returns
    // for this one id.
    const BoardModel::MergePayment pay = model.completeMerge(id);
    syncLanded();
    LevelData* record = LevelData::getInstance();
    // The old record is compared before it is overwritten; a level that only equals it plays no
    // sound.
    if (record && pay.level > record->getMaxNumLevel()) {
        playNewRecordSound();
        record->setMaxBlockLevel(pay.level);
    }
    if (record) record->addScore(pay.points);
    // Follows completeMerge(), because the label shows the model's merge count as it stands after
    // this merge.
    showCombo(pay.x, pay.y);
}

// ---------------------------------------------------------------- removal and reset

void GridPanel::cleanDeathBlock() {
    const std::vector<int> removed = model.removeDead();
    if (removed.empty()) return;
    const engine::RefVector<ColorBlock> old = blocks;  // holds them until they are off
    for (int id : removed) {
        ColorBlock* b = blockOf(id);
        // Erased before syncBlocks() runs below, so the rebuilt list cannot pick the dead tile up
        // again.
        blockById.erase(id);
        if (!b) continue;
        // Silenced before it leaves its parent, so nothing the tile does from here on reaches the
        // model under a removed id.
        b->setMomentCallback(nullptr);
        b->removeFromParent();
        removeHighlightsOf(b);  // struck before it landed, it never took its column's highlight away
    }
    syncBlocks();
    syncLanded();
}

void GridPanel::removeAllBlocks() {
    engine::RefVector<ColorBlock> old;
    // The member list is emptied first, while the local one keeps the tiles alive until each is
    // off the panel. The model is not touched here; resetPanel() resets it separately.
    old.swap(blocks);
    blockById.clear();
    for (ColorBlock* b : old) {
        b->setMomentCallback(nullptr);
        b->removeFromParent();
    }
}

void GridPanel::showColumnHighlight(int column, ColorBlock* block, int landingRow) {
    // The first tile to ask keeps the column. fall() goes from the bottom up, so that is the
    // lowest tile of the drop, and the highlight reaches down to the lowest landing cell.
    if (columnHighlights.count(column)) return;
    engine::RefPtr<engine::Node> node = createColumnHighlight(column, block, landingRow);
    if (!node) return;
    addChild(node);
    columnHighlights[column] = node;
    // A bare pointer, used to recolour the highlight and to find it when its tile is removed; it
    // has to go together with the highlight.
    highlightOwners[column] = block;
}

void GridPanel::removeColumnHighlight(int column) {
    auto it = columnHighlights.find(column);
    if (it == columnHighlights.end()) return;
    // This reference keeps the node alive after its map entry is erased, so it can still be taken
    // off its parent.
    engine::RefPtr<engine::Node> node = it->second;
    columnHighlights.erase(it);
    highlightOwners.erase(column);
    if (node) node->removeFromParent();
}

void GridPanel::removeHighlightsOf(const ColorBlock* block) {
    // The columns are gathered first because removeColumnHighlight() erases from highlightOwners,
    // which would break a loop still walking that map.
    std::vector<int> columns;
    for (const auto& entry : highlightOwners)
        if (entry.second == block) columns.push_back(entry.first);
    for (int column : columns) removeColumnHighlight(column);
}

void GridPanel::removeAllColumnHighlights() {
    // Copied out for the same reason: each removal erases from the map being read.
    std::vector<int> columns;
    for (const auto& entry : columnHighlights) columns.push_back(entry.first);
    for (int column : columns) removeColumnHighlight(column);
    columnHighlights.clear();
    highlightOwners.clear();
}

void GridPanel::resetPanel() {
    removeAllBlocks();
    // Tiles still falling or waiting for a merge check are gone: nothing may refer to them.
    landedBlocks.clear();
    removeAllColumnHighlights();
    model.reset();
    // Dropped along with the old board, so onExit() does not store the emptied one on behalf of an
    // earlier request.
    savePending = false;
}

// ---------------------------------------------------------------- props and the second chance

ColorBlock* GridPanel::getBlockByGrid(int x, int y) const { return blockOf(model.tileAt(x, y)); }

ColorBlock* GridPanel::getBlockByIndex(int index) const {
    // Guards the division below. Indexes run along each row in turn: with 5 columns, index 7 is
    // column 7 % 5 = 2, row 7 / 5 = 1.
    if (gridCountX < 1) return nullptr;
    return getBlockByGrid(index % gridCountX, index / gridCountX);
}

void GridPanel::breakBlock(int x, int y) {
    // Holds a reference through the whole call, as the colour and position are still read after
    // the tile has been struck.
    engine::RefPtr<ColorBlock> block(getBlockByGrid(x, y));
    if (!block) return;
    block->blockBreak();
    engine::RefPtr<BlockBreakEffect> effect = BlockBreakEffect::create(block->getBlockColor(), 4.0f * gridWidth);
    if (!effect) return;
    effect->setPosition(block->getPosition());
    // Added to the panel and not to the tile, so the effect plays on when the tile is taken off
    // the board.
    addChild(effect, kPropEffectZ);
    effect->runAction(
        engine::Sequence::create({engine::DelayTime::create(kBreakEffectLife), engine::RemoveSelf::create()}));
}

void GridPanel::bombBlock(int x, int y) {
    // The blast shows at the chosen cell whether or not a tile lies there, and the tiles are
    // bombed even if the particles fail to load.
    engine::RefPtr<engine::ParticleSystem> blast = engine::ParticleSystem::create("particles/particle_bomb.plist");
    if (blast) {
        blast->setAutoRemoveOnFinish(true);
        blast->setSpeed(2.2f * gridWidth);
        // The half cell leads to the centre: with cells 100 wide, cell (2, 0) gives (250, 50).
        blast->setPosition((static_cast<float>(x) + 0.5f) * gridWidth, (static_cast<float>(y) + 0.5f) * gridWidth);
        addChild(blast, kPropEffectZ);
    }
    for (int id : model.tilesAround(x, y))
        if (ColorBlock* b = blockOf(id)) b->blockBomb();
    playEffect("sounds/prop_bomb.mp3");
}

void GridPanel::lightingShockBlock(int row) {
    engine::RefPtr<engine::Sprite> flash = engine::Sprite::createWithSpriteFrameName("flash_0.png");
    if (flash) {
        float boardWidth = gridWidth * static_cast<float>(gridCountX);
        float frameWidth = flash->getContentSize().width;
        // One factor for both axes, so the flash keeps its proportions: a board 500 wide and a
        // frame 250 wide give a scale of 2. A frame of no width is left unscaled to avoid dividing
        // by zero.
        if (frameWidth > 0.0f) flash->setScale(boardWidth / frameWidth);
        flash->setPosition(boardWidth * 0.5f, gridWidth * 0.5f + gridWidth * static_cast<float>(row));
        addChild(flash, kPropEffectZ);
        engine::RefPtr<engine::Animation> animation =
            KtAnimationManager::getInstance()->getAnimationByName("flash", 4, 0.1f);
        engine::RefPtr<engine::Animate> animate = engine::Animate::create(animation.get());
        // Without its frames the strike still goes away after as long as it would have shown.
        engine::RefPtr<engine::FiniteTimeAction> show;
        if (animate) {
            show = animate;
        } else {
            show = engine::DelayTime::create(0.4);
        }
        flash->runAction(engine::Sequence::create({show, engine::RemoveSelf::create()}));
    } else {
        engine::log("GridPanel: the lightning frame flash_0.png is not loaded; striking without it");
    }
    // Outside the branch above, so the row is struck with or without its picture.
    for (int id : model.tilesInRow(row))
        if (ColorBlock* b = blockOf(id)) b->lightingShock();
    playEffect("sounds/lighting.wav");
}

void GridPanel::revive() {
    // The model sorts the list, dooms the three bottom rows and clears the full flag.
    const std::vector<BoardModel::ReviveBreak> breaks = model.revive();
    syncBlocks();
    for (const BoardModel::ReviveBreak& brk : breaks) {
        ColorBlock* b = blockOf(brk.id);
        if (!b) continue;
        // The cell as it is now: the break finds whatever tile is there when its turn comes.
        const int x = brk.x;
        const int y = brk.y;
        // Doomed until its break comes, so a board saved before then is the board after the
        // second chance (the break itself may find another tile there, which then is the one broken).
        b->setDoomed(true);
        // The sequence runs on the tile it belongs to, and each break waits kReviveBreakGap longer
        // than the one of the order before: order 0 waits kReviveFirstBreak alone, order 2 waits
        // two gaps more.
        b->runAction(
            engine::Sequence::create({engine::DelayTime::create(kReviveFirstBreak + kReviveBreakGap * brk.order),
                                      engine::CallFunc::create([this, b, x, y] {
                                          // Lifted before the break, because the break goes by
                                          // cell and may strike another tile; this one would then
                                          // stay marked as doomed and be left out of every save.
                                          b->setDoomed(false);
                                          breakBlock(x, y);
                                      })}));
    }
    playEffect("sounds/effect_clean.wav");
}

// ---------------------------------------------------------------- the saved board

std::string GridPanel::getBlockData() const { return SavedBoard::write(model.storedPieces()); }

void GridPanel::saveBlockData() {
    // Dead tiles do not hold the save back: the game loop, which takes them off, is stopped while
    // the game is paused.
    if (model.isBusyForSave()) {
        // Tells onExit() that a save is still owed if the panel leaves the screen before the retry
        // comes.
        savePending = true;
        // The retry enters this same function, so it goes on waiting for as long as the model is
        // busy.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(kSaveRetryDelay), engine::CallFunc::create([this] { saveBlockData(); })}));
        return;
    }
    savePending = false;
    LevelData::getInstance()->setBlocksData(getBlockData());
}

void GridPanel::storeBoardAsItStands() {
    // Does not wait for the board to settle, unlike saveBlockData(); what getPendingMerges()
    // reports is therefore handed over together with the tiles.
    const PendingMerges pending = getPendingMerges();
    LevelData::getInstance()->setBlocksData(getBlockData(), pending.points, pending.topLevel);
}

void GridPanel::addSavedBlock(int level, int x, int y) {
    engine::RefPtr<ColorBlock> block = ColorBlock::create(level, gridWidth, true);
    // Without a node nothing is entered in the model either, so a failed tile leaves both sides in
    // agreement.
    if (!block) return;
    block->setGridX(x);
    block->setGridY(y);
    block->updateGridPosition();
    addChild(block);
    // The tile is entered by placeTile() and not addFallingTile(): it already lies in its cell, so
    // no move is started and no end handler is due.
    adopt(block, model.placeTile(level, x, y));
}

void GridPanel::setBlockData(const std::string& text) {
    // The old tiles, highlights and model state go first, so the saved pieces are placed on an
    // empty grid.
    resetPanel();
    // Restoring starts no gravity: a board that owed it before is replaced as a whole.
    model.restore({});
    // Levels beyond the limit are lowered, not dropped: a stored 150 comes back as 110 and is
    // counted in reading.capped.
    const SavedBoard::Reading reading = SavedBoard::read(text, gridCountX, gridCountY, ColorBlock::kMaxStoredLevel);
    for (const SavedBoard::Piece& piece : reading.pieces) addSavedBlock(piece.level, piece.x, piece.y);
    // Bad pieces are only reported; the good ones are already on the board by now.
    if (reading.malformed > 0 || reading.taken > 0) {
        engine::log(
            "GridPanel: saved board: %d of %zu pieces malformed or off the %d x %d grid, %d on a cell "
            "already taken, left out",
            reading.malformed, reading.pieceCount, gridCountX, gridCountY, reading.taken);
    }
    if (reading.capped > 0) {
        engine::log("GridPanel: saved board: %d levels above %d read as %d", reading.capped,
                    ColorBlock::kMaxStoredLevel, ColorBlock::kMaxStoredLevel);
    }
}

// ---------------------------------------------------------------- dump

void GridPanel::addDumpFields(engine::DumpWriter& out) const {
    out.field("gridCountX", gridCountX);
    out.field("gridCountY", gridCountY);
    out.field("gridWidth", static_cast<double>(gridWidth));
    out.field("panelFull", model.isPanelFull());
}

// ---------------------------------------------------------------- looks and sounds

namespace {
// Praise after a drop's merges, from the least to the most.
const char* const kPraiseSounds[] = {"sounds/good.mp3", "sounds/great.mp3", "sounds/excellent.wav",
                                     "sounds/amazing.mp3"};
// Counted from the array, so praiseCheck() keeps to its bounds when sounds are added or removed.
constexpr int kPraiseCount = static_cast<int>(sizeof kPraiseSounds / sizeof kPraiseSounds[0]);

// Behind everything on the board: the column highlights lie between it and the tiles.
constexpr int kBackgroundZ = -2;
// Tiles are added without a z of their own, so both negative layers stay behind them.
constexpr int kHighlightZ = -1;

// Turns bytes into fractions, so 255 becomes 1.0 and 51 becomes 0.2. The colour's own alpha is
// ignored in favour of the argument.
engine::Color4F withAlpha(engine::Color4B colour, float alpha) {
    return engine::Color4F(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, alpha);
}
}  // namespace

void GridPanel::playEffect(const char* name) const { KtSoundEngine::getInstance()->playEffect(name); }

void GridPanel::onEnter() {
    Node::onEnter();
    // Paired with removeAListener() in onExit(), so the panel hears of theme changes only while it
    // is on screen.
    ColorThemeData::getInstance()->addAListener(this);
    // The listener object is made once and reused if the panel enters again; only its registration
    // is repeated.
    if (!lookListener)
        lookListener = engine::EventListenerCustom::create(engine::kEventDeviceSettingsChanged,
                                                           [this](engine::Event*) { followDeviceLook(); });
    if (lookListener) eventDispatcher_->addEventListenerWithSceneGraphPriority(lookListener.get(), this);
}

void GridPanel::followDeviceLook() {
    for (ColorBlock* block : blocks) {
        // The face is refreshed first, because the tail and the highlights below take their colour
        // from getBlockColor().
        block->updateBlockView();
        if (auto* tail = dynamic_cast<engine::ParticleSystem*>(block->getChildByTag(kFallTailTag))) {
            tail->setStartColor(withAlpha(block->getBlockColor(), 1.0f));
            tail->setEndColor(withAlpha(block->getBlockColor(), 0.0f));
        }
    }
    // Only the rgb part is passed on, so the two different opacities from createColumnHighlight()
    // are not given anew.
    for (const auto& entry : highlightOwners) {
        auto it = columnHighlights.find(entry.first);
        auto* path = it == columnHighlights.end() ? nullptr : dynamic_cast<engine::LayerGradient*>(it->second.get());
        if (!path || !entry.second) continue;
        path->setStartColor(entry.second->getBlockColor().rgb());
        path->setEndColor(entry.second->getBlockColor().rgb());
    }
}

void GridPanel::onExit() {
    // Leaving the screen stops the wait for the board to settle (Home from a pause taken while
    // tiles moved): what it would have stored is stored now.
    if (savePending) storeBoardAsItStands();
    // Cleared after the store, so an exit settles the owed save once.
    savePending = false;
    ColorThemeData::getInstance()->removeAListener(this);
    Node::onExit();
}

void GridPanel::dataChangedHandle(int code) {
    if (code != KT_DATA_THEME) return;
    // Without a background the cast gives null and the theme change is passed over.
    if (auto* shader = dynamic_cast<KtShaderNode*>(background.get())) {
        shader->setMainColor(ColorThemeData::getInstance()->getMainColor());
    }
}

engine::RefPtr<engine::Node> GridPanel::createBackground() {
    const engine::Size& size = getContentSize();
    engine::RefPtr<KtShaderNode> node = KtShaderNode::create("", "shaders/grid_bg.frag", size.width, size.height);
    if (!node) return {};
    node->setMainColor(ColorThemeData::getInstance()->getMainColor());
    // The shader draws one well per cell from the column count.
    node->setExtraData(static_cast<float>(gridCountX), 0.0f, 0.0f, 0.0f);
    node->setKeepsPicture(true);  // a still board costs one texture a frame
    node->setLocalZOrder(kBackgroundZ);
    return node;
}

void GridPanel::showFallTail(ColorBlock* block) {
    if (!block) return;
    engine::RefPtr<engine::ParticleSystem> tail = engine::ParticleSystem::create("particles/particle_block_tail.plist");
    if (!tail) return;
    engine::Color4B colour = block->getBlockColor();
    tail->setSpeed(2.0f * gridWidth);
    tail->setStartColor(withAlpha(colour, 1.0f));
    tail->setEndColor(withAlpha(colour, 0.0f));
    tail->setPosition(0.0f, 0.0f);
    // As a child of the tile the tail travels with it, and z -1 draws it behind the face. The tag
    // is how hideFallTail() and followDeviceLook() find it again.
    block->addChild(tail, -1, kFallTailTag);
}

void GridPanel::hideFallTail(ColorBlock* block) {
    if (!block) return;
    block->removeChildByTag(kFallTailTag);
}

engine::RefPtr<engine::Node> GridPanel::createColumnHighlight(int column, ColorBlock* block, int landingRow) {
    if (!block) return {};
    engine::Color3B rgb = block->getBlockColor().rgb();
    // Faint at the top of the grid, strongest over the landing cell.
    engine::RefPtr<engine::LayerGradient> path =
        engine::LayerGradient::create(engine::Color4B(rgb, 20), engine::Color4B(rgb, 180));
    if (!path) return {};
    // Covers the landing cell up to the top of the grid: landing in row 3 of 8 gives 5 rows, so at
    // cell width 100 it is 500 high and starts at y 300. The max keeps the height from going
    // negative for a landing above the grid.
    int rows = std::max(gridCountY - landingRow, 0);
    path->setContentSize(engine::Size(gridWidth, gridWidth * static_cast<float>(rows)));
    // Placed by the cell's lower left corner, without the half cell that tiles and effects add.
    path->setPosition(gridWidth * static_cast<float>(column), gridWidth * static_cast<float>(landingRow));
    path->setLocalZOrder(kHighlightZ);
    return path;
}

void GridPanel::showCombo(int x, int y) {
    const int mergeCount = model.mergeCount();
    // A single merge is no combo; the label starts with the second.
    if (mergeCount < 2) return;
    playEffect("sounds/effect_combo.wav");
    std::string text;
    std::string problem;
    const std::string templ = KtTextManager::getInstance()->getStringByName("format_combo");
    // The template comes from the text table, so a bad one is possible: it is logged with the
    // reason and the plain count is shown in its place.
    if (!TemplateFormatter::fill(templ, {mergeCount}, TemplateFormatter::SMALL_BUFFER, text, &problem)) {
        engine::log("GridPanel: combo text \"%s\" refused (%s); showing the count alone", templ.c_str(),
                    problem.c_str());
        text = "\xC3\x97" + std::to_string(mergeCount);  // "×n"
    }
    engine::RefPtr<engine::Label> label = KtLabelUtils::createLabelWithSizeColorAndOutline(
        text, 80.0f, engine::Color4B::WHITE, 4, engine::Color4B::BLACK, "");
    if (!label) return;
    label->setPosition((static_cast<float>(x) + 0.5f) * gridWidth, (static_cast<float>(y) + 0.5f) * gridWidth);
    addChild(label, kComboLabelZ);
    // Over a merge in the first or last column the label would run off the screen's edge.
    const engine::Vec2 rise(0.0f, 1.5f * gridWidth);
    // Needs the label's position and parent set already, and takes the rise so that the climb of
    // 1.5 cells is allowed for.
    KtLabelUtils::keepInsideWindow(label.get(), rise);
    label->runAction(engine::Sequence::create({engine::MoveBy::create(1.0, rise), engine::RemoveSelf::create()}));
}

void GridPanel::playDropSound() { playEffect("sounds/effect_fall.wav"); }

void GridPanel::playNewRecordSound() { playEffect("sounds/effect_newrecord.wav"); }

void GridPanel::praiseCheck() {
    const int k = model.praise();
    // Index 0 plays the mildest sound and 3 the strongest; a negative or too large result means no
    // praise.
    if (k >= 0 && k < kPraiseCount) playEffect(kPraiseSounds[k]);
}
