/*
 * Converts colours between RGB and HSV, with hue in degrees, and computes the contrast between two
 * colours from their luminance.
 */
#include "engine/base/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};

HSV rgbToHsv(RGBf c) {
    double mx = std::max({c.r, c.g, c.b});
    double mn = std::min({c.r, c.g, c.b});
    double delta = mx - mn;
    HSV out;
    out.v = mx;
    out.s = mx > 0 ? delta / mx : 0;
    // A grey has no hue; returning here also avoids dividing by zero below.
    if (delta <= 0) {
        out.h = 0;
        return out;
    }
    // The largest channel picks the base of the hue, 0, 2 or 4 sixths of the circle, and the other
    // two shift it by up to one sixth. For {1, 0, 0.5} this gives -0.5, then -30 degrees, then
    // 330.
    if (c.r >= mx)
        out.h = (c.g - c.b) / delta;
    else if (c.g >= mx)
        out.h = 2.0 + (c.b - c.r) / delta;
    else
        out.h = 4.0 + (c.r - c.g) / delta;
    out.h *= 60.0;
    if (out.h < 0) out.h += 360.0;
    return out;
}

RGBf hsvToRgb(HSV c) {
    if (c.s <= 0) return {c.v, c.v, c.v};
    // A hue of 360 is the same as 0. For h 90, s 1, v 1, hh is 1.5, so sector 1 with ff 0.5 gives
    // {0.5, 1, 0}.
    double hh = c.h >= 360.0 ? 0.0 : c.h / 60.0;
    long sector = static_cast<long>(hh);
    double ff = hh - static_cast<double>(sector);
    double p = c.v * (1.0 - c.s);
    double q = c.v * (1.0 - c.s * ff);
    double t = c.v * (1.0 - c.s * (1.0 - ff));
    switch (sector) {
        case 0: return {c.v, t, p};
        case 1: return {q, c.v, p};
        case 2: return {p, c.v, t};
        case 3: return {p, q, c.v};
        case 4: return {t, p, c.v};
        default: return {c.v, p, q};
    }
}

double relativeLuminance(const Color3B& c) {
    auto linear = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(const Color3B& a, const Color3B& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The result ignores argument order; black against white gives 1.05 / 0.05 = 21, and the added
    // 0.05 keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace engine
