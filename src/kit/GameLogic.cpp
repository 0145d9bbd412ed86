#include "kit/GameLogic.h"

#include <cmath>

void GameLogic::getBlockColor(int level, engine::Color4B* out) {
    if (!out) return;
    // The golden-ratio step keeps neighbouring levels far apart on the hue circle.
    const double t = static_cast<double>(level) * 0.618033988749895 + 0.244;
    const double hue = (t - std::floor(t)) * 360.0;
    const engine::RGBf rgb = engine::hsvToRgb({hue, 0.698, 0.778});
    out->r = static_cast<uint8_t>(rgb.r * 255.0);
    out->g = static_cast<uint8_t>(rgb.g * 255.0);
    out->b = static_cast<uint8_t>(rgb.b * 255.0);
    out->a = 255;
}
