#pragma once
#include "engine/base/Geometry.h"

// What a finished gesture asks of the falling piece.
enum PIECE_GESTURE : int {
    PIECE_GESTURE_NONE = 0,
    PIECE_GESTURE_TURN = 1,
    PIECE_GESTURE_LEFT = 2,
    PIECE_GESTURE_RIGHT = 3,
    PIECE_GESTURE_DROP = 4,
};

// Reads one short gesture on the board, judged when the finger is lifted: a tap or an upward swipe
// turns, a sideways swipe moves one column, a downward swipe drops. A swipe that jumps back against
// its own direction in one move event is taken back and does nothing, unless the finger ends as a tap.
class PieceTouchController {
public:
    static constexpr float TAP_RADIUS = 20.0f;
    static constexpr float DEAD_ZONE = 30.0f;
    static constexpr float TAKE_BACK_STEP = 20.0f;

    void began(const engine::Vec2& p);
    void moved(const engine::Vec2& p);
    PIECE_GESTURE ended(const engine::Vec2& p) const;

    const engine::Vec2& getLastPos() const { return lastPos; }
    bool isCancelled() const { return cancelled; }

private:
    engine::Vec2 beganPos;
    engine::Vec2 lastPos;
    bool cancelled = false;
};
