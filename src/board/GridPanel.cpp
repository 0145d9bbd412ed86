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
#include "engine/scene/Label.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "kit/KtAnimationManager.h"
#include "kit/KtFormatter.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/KtShaderNode.h"

namespace {
bool rowThenColumn(const ColorBlock* a, const ColorBlock* b) {
    if (a->getGridY() != b->getGridY()) return a->getGridY() < b->getGridY();
    return a->getGridX() < b->getGridX();
}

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
    for (ColorBlock* block : blocks) block->stopAllActions();
}

bool GridPanel::initPanel(float width, int countX, int countY) {
    if (!Node::init()) return false;
    if (!(width > 0.0f) || !std::isfinite(width) || countX < 1 || countY < 1) {
        engine::log("GridPanel: refusing a board of %d x %d cells of width %g", countX, countY, static_cast<double>(width));
        return false;
    }
    gridWidth = width;
    gridCountX = countX;
    gridCountY = countY;
    setContentSize(engine::Size(static_cast<float>(countX) * width, static_cast<float>(countY) * width));
    background = createBackground();
    if (background) {
        background->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
        addChild(background);
    }
    return true;
}

// ---------------------------------------------------------------- queries

bool GridPanel::isInsideGrid(int x, int y) const { return x >= 0 && x < gridCountX && y >= 0 && y < gridCountY; }

int GridPanel::cellIndexOf(const ColorBlock* block) const {
    int x = block->getGridX();
    int y = block->getGridY();
    return isInsideGrid(x, y) ? getGridIndex(x, y) : -1;
}

bool GridPanel::isAllBlockNormal() const {
    return std::all_of(blocks.begin(), blocks.end(),
                       [](const ColorBlock* b) { return b->getState() == BLOCK_STATE_NORMAL; });
}

int GridPanel::columnTop(int column) const {
    int top = -1;
    for (const ColorBlock* b : blocks) {
        if (b->getState() == BLOCK_STATE_MOVING) {
            if (b->getMoveToGridX() == column) top = std::max(top, b->getMoveToGridY());
        } else if (b->getGridX() == column) {
            top = std::max(top, b->getGridY());
        }
    }
    return top;
}

int GridPanel::getBlockLocationY(int column) const { return columnTop(column) + 1; }

int GridPanel::getBlockMaxGridY() const {
    int maxY = 0;
    for (const ColorBlock* b : blocks) maxY = std::max(maxY, b->getGridY());
    return maxY;
}

bool GridPanel::isGridAdjoin(int x1, int y1, int x2, int y2) const {
    if (y1 == y2) return std::abs(x1 - x2) == 1;
    if (x1 == x2) return std::abs(y1 - y2) == 1;
    return false;
}

void GridPanel::sortBlockVector() { blocks.stableSort(rowThenColumn); }

// ---------------------------------------------------------------- drops and landing

ColorBlock::BlockCallback GridPanel::moveEndHandler() {
    return [this](ColorBlock* b) { blockMoveEndHandler(b); };
}

ColorBlock::BlockCallback GridPanel::mergeEndHandler() {
    return [this](ColorBlock* b) { blockMergeEndHandler(b); };
}

void GridPanel::fallABlockGroup(BlockGroup* group, int column) { fall(group, column, false); }

void GridPanel::dropBlockGroup(BlockGroup* group, int column) {
    fall(group, column, true);
    if (group) group->cleanAllBlocks();
}

void GridPanel::fall(BlockGroup* group, int column, bool takeTiles) {
    if (!group) return;
    // Lower tiles first: moving tiles count at their target, so an upper tile lands on the lower one.
    engine::RefVector<ColorBlock> pieceTiles = group->getBlockList();
    pieceTiles.stableSort(columnThenRow);
    for (ColorBlock* t : pieceTiles) {
        int boardColumn = column + t->getGridX();
        int startRow = gridCountY + t->getGridY();
        if (boardColumn < 0 || boardColumn >= gridCountX) {
            engine::log("GridPanel: a tile dropped into column %d outside the %d columns is left out", boardColumn,
                        gridCountX);
            continue;
        }
        int target = columnTop(boardColumn) + 1;
        engine::RefPtr<ColorBlock> block;
        if (takeTiles && t->getBlockWidth() == gridWidth && t->getShaderNode() && t->isAsMade())
            block = group->releaseBlock(t);
        if (!block) block = ColorBlock::create(t->getBlockLevel(), gridWidth, true);
        if (!block) continue;
        block->setGridX(boardColumn);
        block->setGridY(startRow);
        block->updateGridPosition();
        addChild(block);
        blocks.pushBack(block);
        block->moveToGrid(boardColumn, target, moveEndHandler());
        if (target < gridCountY) {
            showFallTail(block);
            showColumnHighlight(boardColumn, block, target);
        } else {
            panelFull = true;
        }
    }

    // A drop that came after a drop with no merge ends the combo streak.
    praisePlayed = false;
    if (mergeCount == lastFallMergeCount) {
        mergeCount = 0;
        lastFallMergeCount = 0;
        mergeStreak = 0;
    } else {
        lastFallMergeCount = mergeCount;
        mergeStreak += 1;
    }
    playDropSound();
}

void GridPanel::blockMoveEndHandler(ColorBlock* block) {
    if (!block) return;
    hideFallTail(block);
    removeColumnHighlight(block->getGridX());
    landedBlocks.pushBack(block);
}

// ---------------------------------------------------------------- gravity

void GridPanel::checkBlockMove() {
    if (!isAllBlockNormal()) return;
    sortBlockVector();
    std::vector<int> nextRow(static_cast<size_t>(gridCountX), 0);
    for (ColorBlock* b : blocks) {
        int x = b->getGridX();
        if (x < 0 || x >= gridCountX) continue;  // never on this board: drops keep tiles inside
        int& row = nextRow[static_cast<size_t>(x)];
        if (row != b->getGridY()) b->moveToGrid(x, row, moveEndHandler());
        ++row;
    }
    isNeedCheckMove = false;
}

// ---------------------------------------------------------------- merging

void GridPanel::collectMergeGroup(ColorBlock* start, std::vector<bool>& visited, std::vector<ColorBlock*>& group,
                                  int& maxDistance) const {
    std::vector<bool> inGroup(visited.size(), false);
    start->setLastMergeGrid(-1, -1, 0);
    group.assign(1, start);
    inGroup[static_cast<size_t>(cellIndexOf(start))] = true;
    const int level = start->getBlockLevel();
    maxDistance = 0;
    // Breadth first; the group grows while it is walked.
    for (size_t i = 0; i < group.size(); ++i) {
        ColorBlock* cur = group[i];
        visited[static_cast<size_t>(cellIndexOf(cur))] = true;
        for (ColorBlock* b : blocks) {
            int index = cellIndexOf(b);
            if (index < 0 || b->getBlockLevel() != level || inGroup[static_cast<size_t>(index)]) continue;
            if (!isGridAdjoin(cur->getGridX(), cur->getGridY(), b->getGridX(), b->getGridY())) continue;
            inGroup[static_cast<size_t>(index)] = true;
            // The delay ring is the straight Manhattan distance from the start, not the walked path.
            int distance = std::abs(b->getGridX() - start->getGridX()) + std::abs(b->getGridY() - start->getGridY());
            b->setLastMergeGrid(cur->getGridX(), cur->getGridY(), distance);
            group.push_back(b);
            maxDistance = std::max(maxDistance, distance);
        }
    }
}

void GridPanel::checkBlockMerge() {
    if (!isAllBlockNormal()) return;
    std::vector<bool> visited(static_cast<size_t>(gridCountX) * static_cast<size_t>(gridCountY), false);
    bool merged = false;
    std::vector<ColorBlock*> group;
    // Most recently landed first: the last tile to land is where a merge ends up.
    const engine::RefVector<ColorBlock> landed = landedBlocks;
    for (size_t i = landed.size(); i-- > 0;) {
        ColorBlock* start = landed[i];
        int index = cellIndexOf(start);
        // A tile waiting above the grid never starts a group; one no longer on the board never should.
        if (index < 0 || !blocks.contains(start)) continue;
        if (visited[static_cast<size_t>(index)]) continue;
        int maxDistance = 0;
        collectMergeGroup(start, visited, group, maxDistance);
        if (group.size() < 3) continue;
        for (ColorBlock* b : group) b->mergeBlock(maxDistance, mergeEndHandler());
        merged = true;
    }
    landedBlocks.clear();
    if (!merged) praiseCheck();
}

int GridPanel::mergePoints(int mergeNumber) {
    return KtTools::ktSaturatedSum(KtTools::ktSaturatedSum(0, 5LL * mergeNumber), 10);
}

void GridPanel::blockMergeEndHandler(ColorBlock* block) {
    if (!block) return;
    LevelData* record = LevelData::getInstance();
    int level = block->getBlockLevel();
    if (record && level > record->getMaxNumLevel()) {
        playNewRecordSound();
        record->setMaxBlockLevel(level);
    }
    mergeCount += 1;
    if (record) record->addScore(mergePoints(mergeCount));
    showCombo(block->getGridX(), block->getGridY());
    // Counts as landed again, so a chain merge is found by the next check.
    landedBlocks.pushBack(block);
}

// ---------------------------------------------------------------- removal and reset

void GridPanel::cleanDeathBlock() {
    for (size_t i = 0; i < blocks.size();) {
        ColorBlock* b = blocks[i];
        if (b->getState() != BLOCK_STATE_DEAD) {
            ++i;
            continue;
        }
        engine::RefPtr<ColorBlock> keep(b);
        b->removeFromParent();
        while (landedBlocks.eraseObject(b)) {
        }
        removeHighlightsOf(b);  // struck before it landed, it never took its column's highlight away
        blocks.erase(i);
        isNeedCheckMove = true;
    }
}

void GridPanel::removeAllBlocks() {
    engine::RefVector<ColorBlock> old;
    old.swap(blocks);
    for (ColorBlock* b : old) b->removeFromParent();
}

void GridPanel::showColumnHighlight(int column, ColorBlock* block, int landingRow) {
    if (columnHighlights.count(column)) return;
    engine::RefPtr<engine::Node> node = createColumnHighlight(column, block, landingRow);
    if (!node) return;
    addChild(node);
    columnHighlights[column] = node;
    highlightOwners[column] = block;
}

void GridPanel::removeColumnHighlight(int column) {
    auto it = columnHighlights.find(column);
    if (it == columnHighlights.end()) return;
    engine::RefPtr<engine::Node> node = it->second;
    columnHighlights.erase(it);
    highlightOwners.erase(column);
    if (node) node->removeFromParent();
}

void GridPanel::removeHighlightsOf(const ColorBlock* block) {
    std::vector<int> columns;
    for (const auto& entry : highlightOwners)
        if (entry.second == block) columns.push_back(entry.first);
    for (int column : columns) removeColumnHighlight(column);
}

void GridPanel::removeAllColumnHighlights() {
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
    mergeStreak = 0;
    mergeCount = 0;
    lastFallMergeCount = 0;
    panelFull = false;
    savePending = false;
}

// ---------------------------------------------------------------- props and the second chance

ColorBlock* GridPanel::getBlockByGrid(int x, int y) const {
    for (ColorBlock* b : blocks) {
        bool moving = b->getState() == BLOCK_STATE_MOVING;
        int bx = moving ? b->getMoveToGridX() : b->getGridX();
        int by = moving ? b->getMoveToGridY() : b->getGridY();
        if (bx == x && by == y) return b;
    }
    return nullptr;
}

ColorBlock* GridPanel::getBlockByIndex(int index) const {
    if (gridCountX < 1) return nullptr;
    return getBlockByGrid(index % gridCountX, index / gridCountX);
}

void GridPanel::breakBlock(int x, int y) {
    engine::RefPtr<ColorBlock> block(getBlockByGrid(x, y));
    if (!block) return;
    block->blockBreak();
    engine::RefPtr<BlockBreakEffect> effect = BlockBreakEffect::create(block->getBlockColor(), 4.0f * gridWidth);
    if (!effect) return;
    effect->setPosition(block->getPosition());
    addChild(effect, kPropEffectZ);
    effect->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kBreakEffectLife), engine::RemoveSelf::create()}));
}

void GridPanel::bombBlock(int x, int y) {
    engine::RefPtr<engine::ParticleSystem> blast = engine::ParticleSystem::create("particles/particle_bomb.plist");
    if (blast) {
        blast->setAutoRemoveOnFinish(true);
        blast->setSpeed(2.2f * gridWidth);
        blast->setPosition((static_cast<float>(x) + 0.5f) * gridWidth, (static_cast<float>(y) + 0.5f) * gridWidth);
        addChild(blast, kPropEffectZ);
    }
    // A copy: the reactions run actions only, but the list must not change under the walk.
    const engine::RefVector<ColorBlock> all = blocks;
    for (ColorBlock* b : all) {
        if (std::abs(b->getGridX() - x) <= 1 && std::abs(b->getGridY() - y) <= 1) b->blockBomb();
    }
    playEffect("sounds/prop_bomb.mp3");
}

void GridPanel::lightingShockBlock(int row) {
    engine::RefPtr<engine::Sprite> flash = engine::Sprite::createWithSpriteFrameName("flash_0.png");
    if (flash) {
        float boardWidth = gridWidth * static_cast<float>(gridCountX);
        float frameWidth = flash->getContentSize().width;
        if (frameWidth > 0.0f) flash->setScale(boardWidth / frameWidth);
        flash->setPosition(boardWidth * 0.5f, gridWidth * 0.5f + gridWidth * static_cast<float>(row));
        addChild(flash, kPropEffectZ);
        engine::RefPtr<engine::Animation> animation = KtAnimationManager::getInstance()->getAnimationByName("flash", 4, 0.1f);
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
    const engine::RefVector<ColorBlock> all = blocks;
    for (ColorBlock* b : all) {
        if (b->getGridY() == row) b->lightingShock();
    }
    playEffect("sounds/lighting.wav");
}

void GridPanel::revive() {
    sortBlockVector();
    int k = 0;
    for (ColorBlock* b : blocks) {
        if (b->getGridY() >= kReviveRows) continue;
        // The cell as it is now: the break finds whatever tile is there when its turn comes.
        const int x = b->getGridX();
        const int y = b->getGridY();
        // Doomed until its break comes, so a board saved before then is the board after the
        // second chance (the break itself may find another tile there, which then is the one broken).
        b->setDoomed(true);
        b->runAction(engine::Sequence::create({engine::DelayTime::create(kReviveFirstBreak + kReviveBreakGap * k),
                                               engine::CallFunc::create([this, b, x, y] {
                                                   b->setDoomed(false);
                                                   breakBlock(x, y);
                                               })}));
        ++k;
    }
    panelFull = false;
    playEffect("sounds/effect_clean.wav");
}

// ---------------------------------------------------------------- the saved board

bool GridPanel::isBusyForSave() const {
    return std::any_of(blocks.begin(), blocks.end(), [](const ColorBlock* b) {
        if (b->getState() == BLOCK_STATE_DEAD) return false;
        return b->getState() != BLOCK_STATE_NORMAL || b->isDoomed();
    });
}

std::string GridPanel::getBlockData() const {
    std::vector<SavedBoard::Piece> pieces;
    for (const ColorBlock* b : blocks) {
        // Struck and doomed tiles are leaving the game (their price is paid), only not yet the list.
        if (b->isLeaving()) continue;
        const bool moving = b->getState() == BLOCK_STATE_MOVING;
        pieces.push_back({b->getSettledLevel(), moving ? b->getMoveToGridX() : b->getGridX(),
                          moving ? b->getMoveToGridY() : b->getGridY()});
    }
    return SavedBoard::write(pieces);
}

void GridPanel::saveBlockData() {
    // Dead tiles do not hold the save back: the game loop, which takes them off, is stopped while
    // the game is paused.
    if (isBusyForSave()) {
        savePending = true;
        runAction(engine::Sequence::create({engine::DelayTime::create(kSaveRetryDelay),
                                            engine::CallFunc::create([this] { saveBlockData(); })}));
        return;
    }
    savePending = false;
    LevelData::getInstance()->setBlocksData(getBlockData());
}

GridPanel::PendingMerges GridPanel::getPendingMerges() const {
    // Each start tile ends its merge once, paying as blockMergeEndHandler does, in whatever order.
    PendingMerges pending;
    int count = mergeCount;
    for (const ColorBlock* b : blocks) {
        if (!b->isMergeStartDue()) continue;
        count = KtTools::ktSaturatedSum(count, 1);
        pending.points = KtTools::ktSaturatedSum(pending.points, mergePoints(count));
        pending.topLevel = std::max(pending.topLevel, b->getSettledLevel());
    }
    return pending;
}

void GridPanel::storeBoardAsItStands() {
    const PendingMerges pending = getPendingMerges();
    LevelData::getInstance()->setBlocksData(getBlockData(), pending.points, pending.topLevel);
}

void GridPanel::addSavedBlock(int level, int x, int y) {
    engine::RefPtr<ColorBlock> block = ColorBlock::create(level, gridWidth, true);
    if (!block) return;
    block->setGridX(x);
    block->setGridY(y);
    block->updateGridPosition();
    addChild(block);
    blocks.pushBack(block);
}

void GridPanel::setBlockData(const std::string& text) {
    resetPanel();
    // Restoring starts no gravity: a board that owed it before is replaced as a whole.
    isNeedCheckMove = false;
    const SavedBoard::Reading reading = SavedBoard::read(text, gridCountX, gridCountY, ColorBlock::kMaxStoredLevel);
    for (const SavedBoard::Piece& piece : reading.pieces) addSavedBlock(piece.level, piece.x, piece.y);
    if (reading.malformed > 0 || reading.taken > 0) {
        engine::log("GridPanel: saved board: %d of %zu pieces malformed or off the %d x %d grid, %d on a cell "
                    "already taken, left out", reading.malformed, reading.pieceCount, gridCountX, gridCountY,
                    reading.taken);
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
    out.field("panelFull", panelFull);
}

// ---------------------------------------------------------------- looks and sounds

namespace {
// Praise after a drop's merges, from the least to the most.
const char* const kPraiseSounds[] = {"sounds/good.mp3", "sounds/great.mp3", "sounds/excellent.wav",
                                     "sounds/amazing.mp3"};
constexpr int kPraiseCount = static_cast<int>(sizeof kPraiseSounds / sizeof kPraiseSounds[0]);

// Behind everything on the board: the column highlights lie between it and the tiles.
constexpr int kBackgroundZ = -2;
constexpr int kHighlightZ = -1;

engine::Color4F withAlpha(engine::Color4B colour, float alpha) {
    return engine::Color4F(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, alpha);
}
}  // namespace

void GridPanel::playEffect(const char* name) const { KtSoundEngine::getInstance()->playEffect(name); }

void GridPanel::onEnter() {
    Node::onEnter();
    ColorThemeData::getInstance()->addAListener(this);
}

void GridPanel::onExit() {
    // Leaving the screen stops the wait for the board to settle (Home from a pause taken while
    // tiles moved): what it would have stored is stored now.
    if (savePending) storeBoardAsItStands();
    savePending = false;
    ColorThemeData::getInstance()->removeAListener(this);
    Node::onExit();
}

void GridPanel::dataChangedHandle(int code) {
    if (code != KT_DATA_THEME) return;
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
    node->setKeepsPicture(true);   // a still board costs one texture a frame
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
    int rows = std::max(gridCountY - landingRow, 0);
    path->setContentSize(engine::Size(gridWidth, gridWidth * static_cast<float>(rows)));
    path->setPosition(gridWidth * static_cast<float>(column), gridWidth * static_cast<float>(landingRow));
    path->setLocalZOrder(kHighlightZ);
    return path;
}

void GridPanel::showCombo(int x, int y) {
    if (mergeCount < 2) return;
    playEffect("sounds/effect_combo.wav");
    std::string text;
    std::string problem;
    const std::string templ = KtTextManager::getInstance()->getStringByName("format_combo");
    if (!KtFormatter::fill(templ, {mergeCount}, KtFormatter::SMALL_BUFFER, text, &problem)) {
        engine::log("GridPanel: combo text \"%s\" refused (%s); showing the count alone", templ.c_str(),
                    problem.c_str());
        text = "\xC3\x97" + std::to_string(mergeCount);  // "×n"
    }
    engine::RefPtr<engine::Label> label =
        KtLabelUtils::createLabelWithSizeColorAndOutline(text, 80.0f, engine::Color4B::WHITE, 4, engine::Color4B::BLACK, "");
    if (!label) return;
    label->setPosition((static_cast<float>(x) + 0.5f) * gridWidth, (static_cast<float>(y) + 0.5f) * gridWidth);
    addChild(label, kComboLabelZ);
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(1.0, engine::Vec2(0.0f, 1.5f * gridWidth)), engine::RemoveSelf::create()}));
}

void GridPanel::playDropSound() { playEffect("sounds/effect_fall.wav"); }

void GridPanel::playNewRecordSound() { playEffect("sounds/effect_newrecord.wav"); }

void GridPanel::praiseCheck() {
    if (praisePlayed || mergeStreak < 1) return;
    int gained = mergeCount - lastFallMergeCount;
    if (gained <= 0) return;
    // Many merges from one drop count by themselves; otherwise a long streak earns the praise.
    int k = gained > 2 * (mergeStreak - 1) ? gained / 2 : mergeStreak - 1;
    k = std::min(k, kPraiseCount - 1);
    playEffect(kPraiseSounds[k]);
    praisePlayed = true;
}
