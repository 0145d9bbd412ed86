#pragma once
// Whether a frame changes what the screen shows, the question a backend asks before it draws, and
// what a drawn frame shows at a point.
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/testing/Headless.h"

// Steps one frame of 1/30 s and answers whether it is to be drawn: something on screen changed
// in it or since the last drawn frame. The frame is then drawn (or, without a renderer, dropped).
inline bool nextFrameChanges() {
    engine::Director* d = engine::Director::getInstance();
    d->stepFrame(1.0 / 30.0);
    const bool changed = d->needsRedraw();
    d->drawScene();
    return changed;
}

// The colour a frame drawn now shows at a window point (render mode only; black without a renderer).
inline engine::Color3B drawnColourAt(float x, float y) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    engine::Director::getInstance()->drawScene();
    if (!engine::FrameRenderer::readPixels(px, w, h)) return {};
    const engine::Size win = engine::testing::windowSize();
    const int ix = static_cast<int>(x * w / win.width);
    const int iy = h - 1 - static_cast<int>(y * h / win.height);
    const uint8_t* p = &px[(static_cast<size_t>(iy) * w + ix) * 4];
    return {p[0], p[1], p[2]};
}
