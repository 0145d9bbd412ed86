#include "board/ColorBlock.h"

#include "engine/actions/Actions.h"
#include "engine/core/DumpWriter.h"

engine::RefPtr<ColorBlock> ColorBlock::create(int level, float width, bool useShader) {
    return engine::makeRef<ColorBlock>([&](ColorBlock& b) { return b.initWithParam(level, width, useShader); });
}

bool ColorBlock::initWithParam(int level, float width, bool shader) {
    if (!Node::init()) return false;
    blockLevel = level;
    blockWidth = width;
    useShader = shader;
    updateBlockView();
    state = BLOCK_STATE_NORMAL;
    return true;
}

engine::Vec2 ColorBlock::cellCentre(int x, int y) const {
    return engine::Vec2((static_cast<float>(x) + 0.5f) * blockWidth, (static_cast<float>(y) + 0.5f) * blockWidth);
}

void ColorBlock::updateGridPosition() { setPosition(cellCentre(gridX, gridY)); }

void ColorBlock::moveToGrid(int x, int y, BlockCallback onEnd) {
    if (state == BLOCK_STATE_MOVING) return;
    if (x == gridX && y == gridY) return;
    moveToGridX = x;
    moveToGridY = y;
    state = BLOCK_STATE_MOVING;
    moveEndCallback = std::move(onEnd);

    engine::Vec2 target = cellCentre(x, y);
    double distance = getPosition().distance(target);
    double speed = static_cast<double>(kCellsPerSecond) * blockWidth;
    double duration = speed > 0 ? distance / speed : 0.0;
    runAction(engine::Sequence::create({engine::MoveTo::create(duration, target),
                                        engine::CallFunc::create([this] { moveEnd(); })}));
}

void ColorBlock::moveEnd() {
    engine::RefPtr<ColorBlock> keep(this);  // the callback may take the tile off its board
    gridX = moveToGridX;
    gridY = moveToGridY;
    updateGridPosition();
    state = BLOCK_STATE_NORMAL;
    BlockCallback callback = moveEndCallback;
    if (callback) callback(this);
    playLandSound();
}

void ColorBlock::setLastMergeGrid(int x, int y, int distance) {
    lastMergeGridX = x;
    lastMergeGridY = y;
    lastMergeDistance = distance;
}

void ColorBlock::mergeBlock(int maxDistance, BlockCallback onEnd) {
    state = BLOCK_STATE_MERGING;
    mergeEndCallback = std::move(onEnd);
    double step = static_cast<double>(mergeDuration) + 0.02;
    double wait = step * (maxDistance - lastMergeDistance);
    double hold = lastMergeDistance != 0 ? mergeDuration : 2.0 * mergeDuration;
    runAction(engine::Sequence::create({engine::DelayTime::create(wait),
                                        engine::CallFunc::create([this] { showMergeEffect(); }),
                                        engine::DelayTime::create(hold),
                                        engine::CallFunc::create([this] { mergeEnd(); })}));
}

void ColorBlock::showMergeEffect() {
    if (lastMergeDistance == 0) {
        blockLevel += 1;
        updateBlockView();
        showMergeGrowth();
    } else {
        hideBlockFace();
        showMergeStreak();
    }
}

void ColorBlock::mergeEnd() {
    if (lastMergeDistance != 0) {
        state = BLOCK_STATE_DEAD;
        setVisible(false);
        return;
    }
    engine::RefPtr<ColorBlock> keep(this);
    state = BLOCK_STATE_NORMAL;
    BlockCallback callback = mergeEndCallback;
    if (callback) callback(this);
}

void ColorBlock::blockDie() {
    state = BLOCK_STATE_DEAD;
    setVisible(false);
}

void ColorBlock::setBlockLevel(int level) {
    if (level == blockLevel) return;
    blockLevel = level;
    updateBlockView();
}

void ColorBlock::addDumpFields(engine::DumpWriter& out) const {
    out.field("level", blockLevel);
    out.field("gridX", gridX);
    out.field("gridY", gridY);
    out.field("state", state);
}

void ColorBlock::updateBlockView() {
    // The face (label, infinity icon, level colour) comes with the appearance work.
}

void ColorBlock::hideBlockFace() {
    // Hiding the square and the label comes with the appearance work.
}

void ColorBlock::showMergeStreak() {
    // The streak towards (lastMergeGridX, lastMergeGridY) and its sound come with the appearance work.
}

void ColorBlock::showMergeGrowth() {
    // The growth effect and the new-number sound come with the appearance work.
}

void ColorBlock::playLandSound() {
    // The landing sound, at most once per 200 ms, comes with the appearance work.
}
