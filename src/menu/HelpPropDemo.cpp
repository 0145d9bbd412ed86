/*
 * Builds small looping demonstrations of four props, each a box node that the caller places.
 * create picks the builder by prop number: the first one throws its two tiles by their own loops,
 * while the other three lay out a grid and pass their effect to runHandLoop, which moves a hand,
 * taps, fires the effect and restores the tiles. The callbacks keep raw pointers to nodes inside
 * the box, so the box must go on holding its children. Missing pictures or tiles only reduce a
 * demonstration; an unknown number or a missing box gives null.
 */
#include "menu/HelpPropDemo.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "board/BlockBreakEffect.h"
#include "board/ColorBlock.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/base/RefVector.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "kit/KtAnimationManager.h"
#include "widgets/GameLogic.h"

namespace {

const engine::Color3B kBoxTint(16, 16, 16);
const engine::Color3B kDotTint(224, 160, 60);

// The tiles of one demonstration, by row (top first) and column.
struct TileGrid {
    // Holds a null entry where a tile could not be made, so rows and columns still match the level
    // lists. at() checks no bounds and may answer null.
    std::vector<std::vector<engine::RefPtr<ColorBlock>>> rows;
    ColorBlock* at(int row, int column) const { return rows[row][column].get(); }
};

engine::RefPtr<engine::Sprite> frameOfWidth(const char* frame, float width) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite && sprite->getContentSize().width > 0) sprite->setScale(width / sprite->getContentSize().width);
    return sprite;
}

float tileSide(const engine::Size& box) { return box.width / HelpPropDemo::kTilesAcross; }

engine::RefPtr<engine::Node> makeBox(const engine::Size& size) {
    engine::RefPtr<engine::Scale9Sprite> box = GameLogic::createScale9Spite("bg_box_lite.png", size, kBoxTint);
    if (!box) engine::log("HelpPropDemo: no demonstration box (frame \"bg_box_lite.png\" missing?)");
    return box;
}

// Three rows of tiles centred in the box; `levels` lists them by row, top row first.
TileGrid addTiles(engine::Node* box, const std::vector<std::vector<int>>& levels) {
    const engine::Size size = box->getContentSize();
    const float t = tileSide(size);
    TileGrid grid;
    for (size_t i = 0; i < levels.size(); ++i) {
        const size_t columns = levels[i].size();
        std::vector<engine::RefPtr<ColorBlock>> row;
        for (size_t j = 0; j < columns; ++j) {
            engine::RefPtr<ColorBlock> tile = ColorBlock::create(levels[i][j], t, false);
            if (tile) {
                // Centres the tiles both ways: of three columns the middle one lands at width / 2,
                // and row 1 lands at height / 2. The 3 is fixed, so a list with another number of
                // rows would sit off centre.
                tile->setPosition((size.width - columns * t) / 2 + t / 2 + j * t,
                                  size.height - (size.height - 3 * t) / 2 - t / 2 - i * t);
                box->addChild(tile.get());
            }
            row.push_back(tile);
        }
        grid.rows.push_back(row);
    }
    return grid;
}

void fadeTiles(const std::vector<ColorBlock*>& tiles, float seconds) {
    for (ColorBlock* tile : tiles)
        if (tile) tile->runAction(engine::FadeTo::create(seconds, 0).get());
}

void showTiles(const std::vector<ColorBlock*>& tiles) {
    for (ColorBlock* tile : tiles) {
        if (!tile) continue;
        // Before the opacity is set: a fade still running would go on lowering it.
        tile->stopAllActions();
        tile->setOpacity(255);
    }
}

// The hand's loop shared by the hammer, bomb and lightning: it comes from the box's lower-right
// corner to the target, taps (a flash of the dot), the prop acts, and after a pause all is reset.
void runHandLoop(engine::Node* box, const engine::Vec2& target, std::function<void()> effect,
                 std::vector<ColorBlock*> touched) {
    const engine::Size size = box->getContentSize();
    const float t = tileSide(size);
    const engine::Vec2 start(size.width, 0);
    engine::RefPtr<engine::Sprite> hand = engine::Sprite::createWithSpriteFrameName("help_hand.png");
    engine::RefPtr<engine::Sprite> dot = frameOfWidth("dot.png", 0.8f * t);
    // Nothing has been added yet, so without a hand the box keeps its tiles at rest and the effect
    // does not fire.
    if (!hand) {
        engine::log("HelpPropDemo: no hand (frame \"help_hand.png\" missing?)");
        return;
    }
    hand->setPosition(start);
    box->addChild(hand.get(), 10, HelpPropDemo::kHandTag);
    engine::Sprite* dotSprite = dot.get();
    if (dot) {
        dot->setColor(kDotTint);
        dot->setOpacity(0);
        dot->setPosition(target);
        box->addChild(dot.get(), 1, HelpPropDemo::kDotTag);
    }
    engine::Sprite* handSprite = hand.get();
    // The hand vanishes as it taps and the dot flashes; the dot's 0.3 s fade is over before the
    // effect comes, 0.4 s after the tap.
    auto tap = engine::CallFunc::create([handSprite, dotSprite] {
        handSprite->setOpacity(0);
        if (!dotSprite) return;
        dotSprite->setOpacity(200);
        dotSprite->runAction(engine::FadeTo::create(0.3, 0).get());
    });
    // `touched` must name every tile that the effect hides or fades, since nothing else brings
    // them back for the next round.
    auto reset = engine::CallFunc::create([handSprite, start, touched] {
        handSprite->setPosition(start);
        handSprite->setOpacity(255);
        showTiles(touched);
    });
    // Within a round the hand arrives at 1.0 s, taps at 1.5, the effect fires at 1.9 and the reset
    // comes at 3.1. An effect therefore has 1.2 seconds to finish; the tile fades take 0.5. The
    // same effect is called again every round, so it must be repeatable.
    auto cycle = engine::Sequence::create(
        {engine::DelayTime::create(0.5), engine::MoveTo::create(0.5, target + engine::Vec2(0.5f * t, -0.5f * t)),
         engine::DelayTime::create(0.5), tap, engine::DelayTime::create(0.4),
         engine::CallFunc::create(std::move(effect)), engine::DelayTime::create(1.2), reset});
    hand->runAction(engine::RepeatForever::create(cycle).get());
}

// The height of a jump from `fromY` to `toY`, at most `maxHeight`, whose arc keeps the top of a
// tile (reaching `reach` above its centre) at or below `ceiling`: the thrown tiles stay in their box
// rather than fly over the text above it.
float jumpHeightUnder(float fromY, float toY, float reach, float ceiling, float maxHeight) {
    auto peak = [&](float h) {
        // The arc of a jump: y(s) = from + (to - from) s + 4 h s (1 - s), highest where y'(s) = 0.
        const float d = toY - fromY;
        // The clamp serves steep drops: when the fall is more than 4 h the formula's top lies
        // before the start, and the start itself is the highest point.
        const float s = h > 0 ? std::clamp((4 * h + d) / (8 * h), 0.0f, 1.0f) : 0.0f;
        return fromY + d * s + 4 * h * s * (1 - s);
    };
    if (peak(maxHeight) + reach <= ceiling) return maxHeight;
    // The peak does not sink as h grows, so halving works; `low` is the end that fits, or 0 when
    // even the start is too high. In a delete box 4 t high the throw starts at 3.2 t: a jump of 2
    // t peaks at 3.92 t and the tile reaches 4.57 t, over the ceiling of 4 t, so the height comes
    // down to about 1.23 t.
    float low = 0, high = maxHeight;
    for (int i = 0; i < 20; ++i) {
        const float mid = (low + high) / 2;
        (peak(mid) + reach <= ceiling ? low : high) = mid;
    }
    return low;
}

// Both end columns are included, and a shorter row is not overrun. Null tiles are passed on;
// fadeTiles and showTiles skip them.
std::vector<ColorBlock*> columnsOf(const TileGrid& grid, int first, int last) {
    std::vector<ColorBlock*> tiles;
    for (const auto& row : grid.rows)
        for (int j = first; j <= last && j < static_cast<int>(row.size()); ++j) tiles.push_back(row[j].get());
    return tiles;
}

}  // namespace

engine::Size HelpPropDemo::handSize() {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("help_hand.png");
    // A frame that is not loaded gives a zero size, and the help page then reserves no room for a
    // hand.
    return frame ? frame->getOriginalSize() : engine::Size();
}

engine::RefPtr<engine::Node> HelpPropDemo::create(int prop, const engine::Size& boxSize) {
    switch (prop) {
        case 0: return createDeleteDemo(boxSize);
        case 1: return createHammerDemo(boxSize);
        case 2: return createBombDemo(boxSize);
        case 3: return createLightningDemo(boxSize);
        default: return nullptr;
    }
}

engine::RefPtr<engine::Node> HelpPropDemo::createDeleteDemo(const engine::Size& boxSize) {
    engine::RefPtr<engine::Node> box = makeBox(boxSize);
    if (!box) return box;
    const engine::Size size = box->getContentSize();
    const float t = tileSide(size);
    struct Throw {
        int level;
        engine::Vec2 from, to;
        float angle;
    };
    const Throw throws[] = {{2, {size.width / 2 - t / 2, size.height - 0.8f * t}, {0, 0}, -66},
                            {4, {size.width / 2 + t / 2, size.height - 0.8f * t}, {size.width, 0}, 66}};
    // Two tiles high, unless the box is too low for that; a tile turned part way reaches 0.65 t up.
    const float jump = jumpHeightUnder(size.height - 0.8f * t, 0, 0.65f * t, size.height, 2 * t);
    // Both throws start and end at the same heights, so one jump height serves both. Each tile
    // runs its own loop; the equal steps of 0.5 s at rest, in flight and hidden keep the two
    // together.
    for (const Throw& th : throws) {
        engine::RefPtr<ColorBlock> tile = ColorBlock::create(th.level, t, false);
        if (!tile) continue;
        tile->setPosition(th.from);
        box->addChild(tile.get());
        ColorBlock* raw = tile.get();
        const engine::Vec2 from = th.from;
        auto cycle = engine::Sequence::create({engine::DelayTime::create(0.5),
                                               engine::Spawn::create({engine::JumpTo::create(0.5, th.to, jump, 1),
                                                                      engine::RotateTo::create(0.5, th.angle)}),
                                               engine::CallFunc::create([raw] { raw->setOpacity(0); }),
                                               engine::DelayTime::create(0.5), engine::CallFunc::create([raw, from] {
                                                   raw->setOpacity(255);
                                                   raw->setRotation(0);
                                                   raw->setPosition(from);
                                               })});
        tile->runAction(engine::RepeatForever::create(cycle).get());
    }
    return box;
}

engine::RefPtr<engine::Node> HelpPropDemo::createHammerDemo(const engine::Size& boxSize) {
    engine::RefPtr<engine::Node> box = makeBox(boxSize);
    if (!box) return box;
    const float t = tileSide(box->getContentSize());
    TileGrid grid = addTiles(box.get(), {{4, 2, 3}, {3, 2, 1}, {3, 4, 5}});
    ColorBlock* target = grid.at(1, 1);
    // Without a target there is nothing to hit, so the box is shown with its tiles at rest.
    if (!target) return box;
    engine::RefPtr<BlockBreakEffect> burst = BlockBreakEffect::create(target->getBlockColor(), 4 * t);
    BlockBreakEffect* burstRaw = burst.get();
    if (burst) {
        burst->setPosition(target->getPosition());
        // One burst serves all rounds: it is switched off here until the first hit, and
        // resetEffect starts it anew at each one.
        burst->disabeEffect();
        box->addChild(burst.get(), 2, kBreakTag);
    }
    runHandLoop(box.get(), target->getPosition(),
                [burstRaw, target] {
                    if (burstRaw) burstRaw->resetEffect();
                    target->setOpacity(0);
                },
                {target});
    return box;
}

engine::RefPtr<engine::Node> HelpPropDemo::createBombDemo(const engine::Size& boxSize) {
    engine::RefPtr<engine::Node> box = makeBox(boxSize);
    if (!box) return box;
    const float t = tileSide(box->getContentSize());
    TileGrid grid = addTiles(box.get(), {{5, 4, 3, 2, 3}, {3, 1, 5, 5, 1}, {6, 3, 2, 4, 5}});
    ColorBlock* target = grid.at(1, 2);
    if (!target) return box;
    // Columns 1 to 3 of all three rows, the block of nine with the target in its middle; columns 0
    // and 4 stay untouched.
    const std::vector<ColorBlock*> blasted = columnsOf(grid, 1, 3);
    // A raw pointer is enough: the loop that uses it runs on the hand, a child of this box.
    engine::Node* boxRaw = box.get();
    const engine::Vec2 at = target->getPosition();
    runHandLoop(
        box.get(), at,
        [boxRaw, at, t, blasted] {
            engine::RefPtr<engine::ParticleSystem> blast =
                engine::ParticleSystem::create("particles/particle_bomb.plist");
            if (blast) {
                blast->setSpeed(2 * t);
                // A new blast is made every round, so each has to remove itself or they would pile
                // up in the box.
                blast->setAutoRemoveOnFinish(true);
                blast->setPosition(at);
                boxRaw->addChild(blast.get(), 1);
            }
            fadeTiles(blasted, 0.5f);
        },
        blasted);
    return box;
}

engine::RefPtr<engine::Node> HelpPropDemo::createLightningDemo(const engine::Size& boxSize) {
    engine::RefPtr<engine::Node> box = makeBox(boxSize);
    if (!box) return box;
    const float t = tileSide(box->getContentSize());
    TileGrid grid = addTiles(box.get(), {{5, 4, 2, 3, 4, 2, 3}, {3, 2, 1, 5, 5, 6, 1}, {6, 3, 1, 2, 3, 4, 5}});
    ColorBlock* target = grid.at(1, 3);
    if (!target) return box;
    std::vector<ColorBlock*> struck;
    // The whole middle row, the target included. The strike is 7 t wide to span its seven columns.
    for (const auto& tile : grid.rows[1]) struck.push_back(tile.get());
    engine::RefPtr<engine::Sprite> strike = frameOfWidth("flash_0.png", 7 * t);
    engine::Sprite* strikeRaw = strike.get();
    if (strike) {
        strike->setPosition(target->getPosition());
        strike->setOpacity(0);
        box->addChild(strike.get(), 9, kStrikeTag);
    }
    runHandLoop(
        box.get(), target->getPosition(),
        [strikeRaw, struck] {
            if (strikeRaw) {
                strikeRaw->setOpacity(255);
                engine::RefPtr<engine::Animation> flash =
                    KtAnimationManager::getInstance()->getAnimationByName("flash", 4, 0.1f);
                engine::RefPtr<engine::Animate> play = engine::Animate::create(flash.get());
                if (play) {
                    strikeRaw->runAction(engine::Sequence::create({play, engine::CallFunc::create([strikeRaw] {
                                                                       strikeRaw->setOpacity(0);
                                                                   })})
                                             .get());
                } else {
                    // With no animation to end it, the picture would stay lit over the row, so it
                    // is hidden at once; the tiles fade all the same.
                    strikeRaw->setOpacity(0);
                }
            }
            fadeTiles(struck, 0.5f);
        },
        struck);
    return box;
}
