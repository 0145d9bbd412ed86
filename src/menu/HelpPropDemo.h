#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

// The looping demonstrations of the four props for the help pages: a dark box of the given size
// with a few tiles on which a hand plays the prop again and again (the delete demonstration throws
// its pair away without a hand). Each returned box already runs its loop; it stops with the box.
// Tile side t = box width / 7.2; the tiles stand in three rows centred in the box.
class HelpPropDemo {
public:
    static constexpr float kTilesAcross = 7.2f;
    // One cycle of the hand demonstrations and of the delete one, without the instants of call-backs.
    static constexpr float kHandCycleSeconds = 3.1f;
    static constexpr float kDeleteCycleSeconds = 1.5f;

    // Prop 0 delete, 1 hammer, 2 bomb, 3 lightning; null for another number or a missing box frame.
    static engine::RefPtr<engine::Node> create(int prop, const engine::Size& boxSize);
    static engine::RefPtr<engine::Node> createDeleteDemo(const engine::Size& boxSize);
    static engine::RefPtr<engine::Node> createHammerDemo(const engine::Size& boxSize);
    static engine::RefPtr<engine::Node> createBombDemo(const engine::Size& boxSize);
    static engine::RefPtr<engine::Node> createLightningDemo(const engine::Size& boxSize);
    // The hand's picture, whose centre rests on the box's lower-right corner (zero when missing).
    static engine::Size handSize();

    // Tags of the demonstration's parts, for whoever inspects a box.
    static constexpr int kHandTag = 1;
    static constexpr int kDotTag = 2;
    static constexpr int kStrikeTag = 3;
    static constexpr int kBreakTag = 4;
};
