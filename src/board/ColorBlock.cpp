/*
 * Draws one numbered tile and plays its move, merge, break, bomb and shock as timed action
 * sequences. Each sequence ends in a function of the tile that settles its state and cell. The
 * owner hears of it through the callback given with the move or merge, and through the moments
 * sent by tell(). A merge reads the target cell and distance stored by setLastMergeGrid, so that
 * call must come before mergeBlock. The two sound timestamps are shared by all tiles, so tiles
 * landing or breaking together don't repeat the sound.
 */
#include "board/ColorBlock.h"

#include <limits>

#include "board/BlockMergeEffect.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Clock.h"
#include "engine/base/Singletons.h"
#include "engine/core/DumpWriter.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "kit/KtAnimationManager.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTools.h"
#include "widgets/GameLogic.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/KtShaderNode.h"

namespace {
// When the landing sound last played, in milliseconds of the engine's frame clock; below zero
// when it has not played yet.
double lastLandSoundMs = -1.0;
// The same for the break sound, which is limited on its own.
double lastBreakSoundMs = -1.0;

// The tile numbers use one font in every language: they are digits and unit letters only.
constexpr char kNumberFont[] = "fonts/font_dosis.ttf";

// Scales by width alone, so the height keeps the picture's proportions. Null when the sprite can't
// be made, which the callers check.
engine::RefPtr<engine::Sprite> frameSprite(const char* frame, float width) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return {};
    float frameWidth = sprite->getContentSize().width;
    if (frameWidth > 0.0f) sprite->setScale(width / frameWidth);
    sprite->setPosition(0.0f, 0.0f);
    return sprite;
}
}  // namespace

engine::RefPtr<ColorBlock> ColorBlock::create(int level, float width, bool useShader) {
    return engine::makeRef<ColorBlock>([&](ColorBlock& b) { return b.initWithParam(level, width, useShader); });
}

bool ColorBlock::initWithParam(int level, float width, bool shader) {
    if (!Node::init()) return false;
    setCoverable(true);  // a toast may lie over a tile, number and all: it holds no message
    blockLevel = level;
    blockWidth = width;
    useShader = shader;
    // Reads blockLevel and useShader, so both are set before this call.
    buildFace(width);
    updateBlockView();
    state = BLOCK_STATE_NORMAL;
    return true;
}

// The half cell moves from the cell's corner to its middle: with tiles 100 wide, cell (2, 0) is
// centred at (250, 50).
engine::Vec2 ColorBlock::cellCentre(int x, int y) const {
    return engine::Vec2((static_cast<float>(x) + 0.5f) * blockWidth, (static_cast<float>(y) + 0.5f) * blockWidth);
}

void ColorBlock::updateGridPosition() { setPosition(cellCentre(gridX, gridY)); }

// A refused move, while already moving or to its own cell, drops onEnd without calling it. During
// an accepted move gridX and gridY still name the cell it left; they change in moveEnd.
void ColorBlock::moveToGrid(int x, int y, BlockCallback onEnd) {
    if (state == BLOCK_STATE_MOVING) return;
    if (x == gridX && y == gridY) return;
    moveToGridX = x;
    moveToGridY = y;
    state = BLOCK_STATE_MOVING;
    moveEndCallback = std::move(onEnd);

    engine::Vec2 target = cellCentre(x, y);
    double distance = getPosition().distance(target);
    // The speed is fixed in cells per second, so a longer way takes longer: three cells take three
    // times as long as one. A tile without width gets a duration of 0 instead of a division by
    // zero.
    double speed = static_cast<double>(kCellsPerSecond) * blockWidth;
    double duration = speed > 0 ? distance / speed : 0.0;
    runAction(engine::Sequence::create(
        {engine::MoveTo::create(duration, target), engine::CallFunc::create([this] { moveEnd(); })}));
}

void ColorBlock::moveEnd() {
    engine::RefPtr<ColorBlock> keep(this);  // the callback may take the tile off its board
    gridX = moveToGridX;
    gridY = moveToGridY;
    // Puts the tile exactly on its cell's centre, whatever the action left.
    updateGridPosition();
    // A tile struck on its way still lands (its tail and highlight go) but stays doomed.
    if (!isStruck()) state = BLOCK_STATE_NORMAL;
    // Called through a copy, because the callback may start another move, which overwrites
    // moveEndCallback while it is still running.
    BlockCallback callback = moveEndCallback;
    if (callback) callback(this);
    playLandSound();
}

void ColorBlock::setLastMergeGrid(int x, int y, int distance) {
    lastMergeGridX = x;
    lastMergeGridY = y;
    lastMergeDistance = distance;
}

// The farthest tiles go first and the start tile last, each ring waiting for the one outside it.
// With mergeDuration d and maxDistance 2, a tile at distance 2 starts at once, one at distance 1
// after d + 0.02 seconds, and the start tile after 2d + 0.04. The 0.02 leaves a short gap between
// one ring's end and the next one's start.
void ColorBlock::mergeBlock(int maxDistance, BlockCallback onEnd) {
    state = BLOCK_STATE_MERGING;
    mergeEndCallback = std::move(onEnd);
    double step = static_cast<double>(mergeDuration) + 0.02;
    double wait = step * (maxDistance - lastMergeDistance);
    // The start tile holds twice as long, so its growth, which takes one mergeDuration, is over
    // before mergeEnd reports the merge.
    double hold = lastMergeDistance != 0 ? mergeDuration : 2.0 * mergeDuration;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::CallFunc::create([this] { showMergeEffect(); }),
         engine::DelayTime::create(hold), engine::CallFunc::create([this] { mergeEnd(); })}));
}

void ColorBlock::showMergeEffect() {
    if (lastMergeDistance == 0) {
        // The level rises before GROWN is told, so a listener already reads the new one.
        blockLevel = grownLevel(blockLevel);
        tell(Moment::GROWN);
        updateBlockView();
        showMergeGrowth();
    } else {
        hideBlockFace();
        showMergeStreak();
    }
}

// Stops at the largest int, where adding one would overflow.
int ColorBlock::grownLevel(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }

void ColorBlock::mergeEnd() {
    // The listener or the callback may release the tile, and its members are still used after
    // tell().
    engine::RefPtr<ColorBlock> keep(this);
    // Told before the struck check, so it goes out for struck tiles and for those that flowed away
    // too; the callback below is for a surviving start tile only.
    tell(Moment::MERGE_ENDED);
    // Struck while merging: it dies as the prop says and reports no merge.
    if (isStruck()) return;
    if (lastMergeDistance != 0) {
        state = BLOCK_STATE_DEAD;
        setVisible(false);
        return;
    }
    state = BLOCK_STATE_NORMAL;
    BlockCallback callback = mergeEndCallback;
    if (callback) callback(this);
}

// The common last step of a break, a bomb and a shock. The tile is only hidden here and stays a
// child of its parent until someone takes it off.
void ColorBlock::blockDie() {
    state = BLOCK_STATE_DEAD;
    setVisible(false);
    tell(Moment::DIED);
}

// Tells on every call, also when the flag is cleared or doesn't change, so a listener has to read
// the flag itself.
void ColorBlock::setDoomed(bool on) {
    doomed = on;
    tell(Moment::DOOMED);
}

void ColorBlock::tell(Moment moment) {
    if (momentCallback) momentCallback(this, moment);
}

void ColorBlock::blockBreak() {
    hideBlockFace();
    // Set before STRUCK is told, and well before the tile is dead: a move or merge that ends
    // during the delay sees a struck tile and doesn't turn it back to normal.
    state = BLOCK_STATE_DYING;
    tell(Moment::STRUCK);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kBreakDieDelay), engine::CallFunc::create([this] { blockDie(); })}));
    playBreakSound();
}

void ColorBlock::blockBomb() {
    // The state is left alone until blockDie, so during the delay and the shrinking only this flag
    // shows that the tile is on its way out.
    setDoomed(true);
    runAction(
        engine::Sequence::create({engine::DelayTime::create(kBombDelay), engine::ScaleTo::create(kBombShrink, 0.0f),
                                  engine::CallFunc::create([this] { blockDie(); })}));
}

// Unlike a break, this leaves the face visible under the flash until blockDie hides the whole
// tile.
void ColorBlock::lightingShock() {
    state = BLOCK_STATE_DYING;
    tell(Moment::STRUCK);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kShockFlashDelay), engine::CallFunc::create([this] { showShockFlash(); }),
         engine::DelayTime::create(kShockFlashTime), engine::CallFunc::create([this] { blockDie(); })}));
}

void ColorBlock::showShockFlash() {
    engine::RefPtr<engine::Sprite> flash = engine::Sprite::createWithSpriteFrameName("flash_block_0.png");
    // Without its picture only the flash is lost: the death is timed by the tile's own sequence in
    // lightingShock.
    if (!flash) return;
    flash->setPosition(0.0f, 0.0f);
    addChild(flash, 1);
    engine::RefPtr<engine::Animation> animation =
        KtAnimationManager::getInstance()->getAnimationByName("flash_block", 4, 0.1f);
    if (engine::RefPtr<engine::Animate> animate = engine::Animate::create(animation.get())) flash->runAction(animate);
}

void ColorBlock::setBlockLevel(int level) {
    // Saves setting the text and colour again when a reused tile keeps its level.
    if (level == blockLevel) return;
    blockLevel = level;
    updateBlockView();
}

// Tells BlockGroup::setBlocks whether a tile can be used again. An action still running, or a
// fade, scale or turn left on it, rules it out, since the new piece would inherit that. Level and
// cell aren't looked at because setBlocks overwrites both.
bool ColorBlock::isAsMade() const {
    return state == BLOCK_STATE_NORMAL && !doomed && getNumberOfRunningActions() == 0 && isVisible() &&
           getOpacity() == 255 && getScaleX() == 1.0f && getScaleY() == 1.0f && getRotation() == 0.0f;
}

void ColorBlock::addDumpFields(engine::DumpWriter& out) const {
    out.field("level", blockLevel);
    out.field("gridX", gridX);
    out.field("gridY", gridY);
    out.field("state", state);
}

// A part that can't be made stays null and is skipped wherever the face is updated. Number and
// icon lie at order 1, above the background. The icon is made for every tile, invisible at first,
// so a level that reaches kInfinityLevel later needs no new nodes.
void ColorBlock::buildFace(float width) {
    if (useShader) {
        shaderNode = KtShaderNode::create("", "shaders/rectangle.frag", width, width);
        if (shaderNode) {
            shaderNode->setPosition(0.0f, 0.0f);
            addChild(shaderNode);
        }
    } else {
        shapeSprite = frameSprite("round_corner.png", width);
        if (shapeSprite) addChild(shapeSprite);
    }
    // Made with the text updateBlockView() gives it, so that it is laid out once.
    const std::string text = blockLevel < kInfinityLevel ? KtTools::ktLevelToNumStr(blockLevel) : std::string();
    numLabel = KtLabelUtils::createLabelWithFontSizeAndColor(text, 0.44f * width, engine::Color4B::WHITE, kNumberFont);
    if (numLabel) {
        numLabel->setPosition(0.0f, 0.0f);
        addChild(numLabel, 1);
    }
    infinityIcon = frameSprite("icon_infinity.png", 0.7f * width);
    if (infinityIcon) {
        infinityIcon->setOpacity(0);
        addChild(infinityIcon, 1);
    }
}

void ColorBlock::updateBlockView() {
    if (blockLevel < kInfinityLevel) {
        if (numLabel) {
            // Undoes the shrink of an earlier, wider number; otherwise a short one following it
            // would stay small.
            numLabel->setScale(1.0f);
            numLabel->setString(KtTools::ktLevelToNumStr(blockLevel));
            float labelWidth = numLabel->getContentSize().width;
            float room = 0.75f * blockWidth;
            // On a tile 100 wide the room is 75, so a label 100 wide is scaled to 0.75, while one
            // of 60 keeps its full size.
            if (labelWidth > room) numLabel->setScale(room / labelWidth);
        }
        if (infinityIcon) infinityIcon->setOpacity(0);
    } else {
        // Follows a fade the tile is in, like the rest of the face.
        if (infinityIcon) infinityIcon->setOpacity(getOpacity());
        if (numLabel) numLabel->setString("");
    }
    // Kept in blockColor as well as put on the face, because showMergeStreak later gives the
    // streak the same colour.
    GameLogic::getBlockColor(blockLevel, &blockColor);
    if (shaderNode) shaderNode->setMainColor(blockColor);
    if (shapeSprite) shapeSprite->setColor(blockColor.rgb());
}

// Walks the whole tree, root included, and goes on below a tile too. Each tile gets its number
// text and colour worked out again from its unchanged level.
void ColorBlock::refreshAllUnder(engine::Node* root) {
    if (!root) return;
    if (auto* block = dynamic_cast<ColorBlock*>(root)) block->updateBlockView();
    for (engine::Node* child : root->getChildren()) refreshAllUnder(child);
}

// Hands the value to each part of the face itself, so a fade run on the tile takes them all along.
void ColorBlock::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (numLabel) numLabel->setOpacity(opacity);
    if (shaderNode) shaderNode->setOpacity(opacity);
    if (shapeSprite) shapeSprite->setOpacity(opacity);
    // A numbered tile keeps its icon hidden whatever its fade.
    if (infinityIcon && blockLevel >= kInfinityLevel) infinityIcon->setOpacity(opacity);
}

void ColorBlock::hideBlockFace() {
    if (shaderNode) shaderNode->setVisible(false);
    if (shapeSprite) shapeSprite->setVisible(false);
    if (numLabel) numLabel->setVisible(false);
}

void ColorBlock::showMergeStreak() {
    // Above its neighbours while it slides over them.
    setLocalZOrder(1);
    engine::RefPtr<BlockMergeEffect> streak =
        BlockMergeEffect::create(blockColor, blockWidth, 2.0f * blockWidth, mergeDuration);
    if (streak) {
        // The streak is drawn pointing up from the tile's cell; turn it towards the target.
        float half = 0.5f * blockWidth;
        // The streak is two cells long and placed by its middle, so half a cell towards the target
        // makes it cover the tile's own cell and the neighbour. With cells 100 wide and the target
        // on the right, it turns 90 degrees clockwise and moves to (50, 0).
        if (lastMergeGridX > gridX) {
            streak->setRotation(90.0f);
            streak->setPosition(half, 0.0f);
        } else if (lastMergeGridX < gridX) {
            streak->setRotation(-90.0f);
            streak->setPosition(-half, 0.0f);
        } else if (lastMergeGridY < gridY) {
            streak->setRotation(180.0f);
            streak->setPosition(0.0f, -half);
        } else {
            streak->setPosition(0.0f, half);
        }
        addChild(streak, 1);
    }
    KtSoundEngine::getInstance()->playEffect("sounds/effect_merge.wav");
}

void ColorBlock::showMergeGrowth() {
    engine::RefPtr<engine::ParticleSystem> sparks =
        engine::ParticleSystem::create("particles/particle_block_merge.plist");
    if (sparks) {
        sparks->setAutoRemoveOnFinish(true);
        sparks->setPosition(0.0f, 0.0f);
        addChild(sparks, 1);
    }
    // Starts small and swells to full size within one mergeDuration. The end value 1 also matters
    // to isAsMade, which accepts no other scale.
    setScale(0.1f);
    runAction(engine::ScaleTo::create(mergeDuration, 1.0f));
    KtSoundEngine::getInstance()->playEffect("sounds/effect_newnum.wav");
}

void ColorBlock::playLandSound() {
    double now = engine::Clock::frameTime() * 1000.0;
    // A clock that went back means a restarted engine: the old timestamp means nothing then.
    bool due = lastLandSoundMs < 0.0 || now < lastLandSoundMs || now - lastLandSoundMs > kLandSoundGapMs;
    // Tiles landing in the same frame read the same time, so the first one plays and the others
    // stop here.
    if (!due) return;
    // A fresh engine starts with no landing sound behind it.
    if (lastLandSoundMs < 0.0) engine::registerSingletonRelease(&ColorBlock::resetLandSoundClock);
    // Moves on only when the sound plays, so the gap counts from the last one played. Silent
    // landings in between don't extend it, and a steady run of them still sounds now and then.
    lastLandSoundMs = now;
    KtSoundEngine::getInstance()->playEffect("sounds/move_end.mp3");
}

// Back below zero, so the next landing plays whatever the clock says and registers this release
// again.
void ColorBlock::resetLandSoundClock() { lastLandSoundMs = -1.0; }

// Works like playLandSound but with its own time and gap, so a landing just before doesn't silence
// a break.
void ColorBlock::playBreakSound() {
    double now = engine::Clock::frameTime() * 1000.0;
    bool due = lastBreakSoundMs < 0.0 || now < lastBreakSoundMs || now - lastBreakSoundMs > kBreakSoundGapMs;
    if (!due) return;
    // Below zero only before the first sound or after a reset, so later breaks don't register the
    // release again.
    if (lastBreakSoundMs < 0.0) engine::registerSingletonRelease(&ColorBlock::resetBreakSoundClock);
    lastBreakSoundMs = now;
    KtSoundEngine::getInstance()->playEffect("sounds/effect_break.wav");
}

void ColorBlock::resetBreakSoundClock() { lastBreakSoundMs = -1.0; }
