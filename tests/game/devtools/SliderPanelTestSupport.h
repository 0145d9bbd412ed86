#pragma once
// A running scene with the game's atlases (from the panel tests) plus what the tuning panel tests
// add: dragging a slider to a value and pressing its step buttons as a finger would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "devtools/TestSliderPanel.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Headless.h"
#include "tests/game/ui/UiTestSupport.h"
#include "tests/support/FrameChecks.h"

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
    engine::Color3B at(float x, float y) { return drawnColourAt(x, y); }
};

}  // namespace devtest
