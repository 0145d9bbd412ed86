#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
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
    // The same a row at a time, for a reader that keeps less than the whole picture: `begin`
    // hears the size first, then `row` each row from the top (width x 4 bytes, valid during the
    // call). Rows heard before a failure are not to be trusted. An interlaced file is read whole
    // first, its rows coming only once all its passes are in.
    using RowBegin = std::function<void(int width, int height)>;
    using Row = std::function<void(int y, const uint8_t* rgba)>;
    static bool decodeRows(const uint8_t* data, size_t size, const RowBegin& begin, const Row& row, std::string& error,
                           int maxSide = 16384);
    // RGBA8 as a PNG file's bytes.
    static bool encode(const uint8_t* rgba, int width, int height, std::string& out, std::string& error);
};

}  // namespace engine
