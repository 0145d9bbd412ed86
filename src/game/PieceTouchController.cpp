#include "game/PieceTouchController.h"

#include <cmath>

void PieceTouchController::began(const engine::Vec2& p) {
    cancelled = false;
    beganPos = p;
    lastPos = p;
}

void PieceTouchController::moved(const engine::Vec2& p) {
    if (cancelled) return;
    const engine::Vec2 total = p - beganPos;
    const engine::Vec2 step = p - lastPos;
    // While moving, a tie leans vertical; on release it leans horizontal (see ended).
    const bool horizontal = std::fabs(total.x) > std::fabs(total.y);
    const float totalAlong = horizontal ? total.x : total.y;
    const float stepAlong = horizontal ? step.x : step.y;
    if (totalAlong * stepAlong >= 0.0f) {
        lastPos = p;
        return;
    }
    // Only a quick jump back takes the swipe back; a slow return just follows the finger.
    if (std::fabs(stepAlong) >= TAKE_BACK_STEP) {
        cancelled = true;
        return;
    }
    lastPos = p;
}

PIECE_GESTURE PieceTouchController::ended(const engine::Vec2& p) const {
    const float dist = beganPos.distance(p);
    // A tap wins over everything, even a swipe that was taken back on the way.
    if (dist < TAP_RADIUS) return PIECE_GESTURE_TURN;
    if (dist < DEAD_ZONE) return PIECE_GESTURE_NONE;
    if (cancelled) return PIECE_GESTURE_NONE;
    const float dx = p.x - beganPos.x;
    const float dy = p.y - beganPos.y;
    if (std::fabs(dx) < std::fabs(dy)) return dy < 0.0f ? PIECE_GESTURE_DROP : PIECE_GESTURE_TURN;
    return dx > 0.0f ? PIECE_GESTURE_RIGHT : PIECE_GESTURE_LEFT;
}
