#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// PNG to and from pixels in memory, with libpng: every port decodes the app package's pictures
// from bytes the same way (no file, no window system). Pixels are RGBA, 8 bits a channel, rows
// from the top, straight (not premultiplied) alpha.
class PngCodec {
public:
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    // Any PNG (palette, grey, 16-bit, interlaced, with or without alpha) as RGBA8. False, with the
    // reason in `error`, for bytes that are not a whole PNG or a picture larger than maxSide.
    static bool decode(const uint8_t* data, size_t size, Pixels& out, std::string& error, int maxSide = 16384);
    // RGBA8 as a PNG file's bytes.
    static bool encode(const uint8_t* rgba, int width, int height, std::string& out, std::string& error);
};

}  // namespace engine
