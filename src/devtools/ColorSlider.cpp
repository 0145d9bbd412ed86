/*
 * Builds a slider from three named pictures, running the base init before any texture is loaded,
 * and tints its three renderers separately afterwards.
 */
#include "devtools/ColorSlider.h"

#include "engine/scene/Sprite.h"

engine::RefPtr<ColorSlider> ColorSlider::create(const std::string& barFrame, const std::string& progressFrame,
                                                const std::string& ballFrame) {
    return engine::makeRef<ColorSlider>([&](ColorSlider& slider) {
        if (!slider.init()) return false;
        // PLIST has the names looked up as sprite frames and not as image files, so their atlas
        // must be loaded before create is called.
        const TextureResType frames = TextureResType::PLIST;
        slider.loadBarTexture(barFrame, frames);
        slider.loadProgressBarTexture(progressFrame, frames);
        slider.loadSlidBallTextures(ballFrame, "", "", frames);
        return true;
    });
}

void ColorSlider::setSliderColor(const engine::Color3B& barColor, const engine::Color3B& progressColor,
                                 const engine::Color3B& ballColor) {
    getBarRenderer()->setColor(barColor);
    getProgressBarRenderer()->setColor(progressColor);
    getSlidBallRenderer()->setColor(ballColor);
}
