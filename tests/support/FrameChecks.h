#pragma once
// Whether a frame changes what the screen shows, the question a backend asks before it draws.
#include "engine/core/Director.h"

// Steps one frame of 1/30 s and answers whether it is to be drawn: something on screen changed
// in it or since the last drawn frame. The frame is then drawn (or, without a renderer, dropped).
inline bool nextFrameChanges() {
    engine::Director* d = engine::Director::getInstance();
    d->stepFrame(1.0 / 30.0);
    const bool changed = d->needsRedraw();
    d->drawScene();
    return changed;
}
