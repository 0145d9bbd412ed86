#pragma once
// A running scene with the game's atlases (from the panel tests) plus what the tuning panel tests
// add: dragging a slider to a value and pressing its step buttons as a finger would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "devtools/TestSliderPanel.h"
#include "engine/render/FrameRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Headless.h"
#include "tests/game/ui/UiTestSupport.h"

namespace devtest {

// The window point of a slider's value.
inline engine::Vec2 sliderPoint(const engine::ui::Slider* slider, int value) {
    const engine::Size s = slider->getContentSize();
    const float x = s.width * static_cast<float>(value) / static_cast<float>(slider->getMaxPercent());
    return slider->convertToWorldSpace({x, s.height / 2});
}

// Presses the middle of the bar (the ball may stand under a step button at an end), drags to
// `value` in two moves and lets go.
inline void dragSlider(const engine::ui::Slider* slider, int value) {
    const engine::Vec2 from = sliderPoint(slider, slider->getMaxPercent() / 2);
    const engine::Vec2 to = sliderPoint(slider, value);
    engine::testing::touchDown(from.x, from.y);
    engine::testing::touchMove((from.x + to.x) / 2, from.y);
    engine::testing::touchMove(to.x, to.y);
    engine::testing::touchUp(to.x, to.y);
}

inline void press(const engine::Node* button) { uitest::tap(uitest::worldCentre(button)); }

class SliderPanelTest : public uitest::PanelTest {
protected:
    // Shows the panel and lets its opening finish, so it stands at full size.
    void open(BasePanel* panel) {
        ASSERT_NE(panel, nullptr);
        panel->showPanel();
        engine::testing::advance(0.2);
        engine::testing::takePlayedSounds();
    }
    // The colour drawn at a window point (render mode only).
    engine::Color3B at(float x, float y) {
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
};

}  // namespace devtest
