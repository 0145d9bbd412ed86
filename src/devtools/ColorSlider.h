#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Slider.h"

// A slider whose bar, progress bar and ball can be tinted, so one set of grey pictures serves
// every row of the colour tuning panels.
class ColorSlider : public engine::ui::Slider {
public:
    // The three pictures are sprite-frame names; a missing frame logs and leaves that part empty.
    static engine::RefPtr<ColorSlider> create(const std::string& barFrame, const std::string& progressFrame,
                                              const std::string& ballFrame);

    void setSliderColor(const engine::Color3B& barColor, const engine::Color3B& progressColor,
                        const engine::Color3B& ballColor);
};
