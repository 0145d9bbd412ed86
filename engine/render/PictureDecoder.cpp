#include "engine/render/PictureDecoder.h"

#include <cstring>
#include <utility>
#include <vector>

namespace engine {

namespace {

uint8_t premultiplied(uint8_t channel, uint8_t alpha) { return static_cast<uint8_t>((channel * alpha + 127) / 255); }

}  // namespace

bool PictureDecoder::decode(const uint8_t* data, size_t size, bool half, Result& out, std::string& error,
                            int maxSide) {
    out = {};
    Result read;
    bool halving = false;
    std::vector<uint16_t> sums;   // a half-size row's sums of its 2 x 2 boxes, channel by channel
    const bool ok = PngCodec::decodeRows(
        data, size,
        [&](int width, int height) {
            read.fullWidth = width;
            read.fullHeight = height;
            halving = half && width % 2 == 0 && height % 2 == 0;
            read.pixels.width = halving ? width / 2 : width;
            read.pixels.height = halving ? height / 2 : height;
            read.pixels.rgba.resize(static_cast<size_t>(read.pixels.width) * static_cast<size_t>(read.pixels.height) * 4);
            if (halving) sums.assign(static_cast<size_t>(read.pixels.width) * 4, 0);
        },
        [&](int y, const uint8_t* rgba) {
            const size_t width = static_cast<size_t>(read.fullWidth);
            if (!halving) {
                uint8_t* to = read.pixels.rgba.data() + static_cast<size_t>(y) * width * 4;
                for (size_t i = 0; i < width * 4; i += 4) {
                    const uint8_t a = rgba[i + 3];
                    to[i] = premultiplied(rgba[i], a);
                    to[i + 1] = premultiplied(rgba[i + 1], a);
                    to[i + 2] = premultiplied(rgba[i + 2], a);
                    to[i + 3] = a;
                }
                return;
            }
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* p = rgba + x * 4;
                uint16_t* s = &sums[(x / 2) * 4];
                s[0] = static_cast<uint16_t>(s[0] + premultiplied(p[0], p[3]));
                s[1] = static_cast<uint16_t>(s[1] + premultiplied(p[1], p[3]));
                s[2] = static_cast<uint16_t>(s[2] + premultiplied(p[2], p[3]));
                s[3] = static_cast<uint16_t>(s[3] + p[3]);
            }
            if (y % 2 == 0) return;
            uint8_t* to = read.pixels.rgba.data() + static_cast<size_t>(y / 2) * sums.size();
            for (size_t i = 0; i < sums.size(); ++i) to[i] = static_cast<uint8_t>((sums[i] + 2) / 4);
            std::fill(sums.begin(), sums.end(), 0);
        },
        error, maxSide);
    if (ok) out = std::move(read);
    return ok;
}

}  // namespace engine
