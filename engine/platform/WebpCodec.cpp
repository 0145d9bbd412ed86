/*
 * Decodes a whole WebP picture into RGBA8, checking the size in its header against maxSide before
 * setting memory aside for the pixels. The row-wise form runs the same decode and then replays the
 * finished rows, so its callbacks hear nothing of a picture that fails.
 */
#include "engine/platform/WebpCodec.h"

#include <webp/decode.h>

#include <utility>

namespace engine {

bool WebpCodec::decode(const uint8_t* data, size_t size, PngCodec::Pixels& out, std::string& error, int maxSide) {
    out = {};
    int width = 0, height = 0;
    if (!data || !WebPGetInfo(data, size, &width, &height)) {
        error = size == 0 ? "no bytes" : "not a WebP file";
        return false;
    }
    if (width > maxSide || height > maxSide) {
        error = "a picture larger than " + std::to_string(maxSide) + " pixels a side";
        return false;
    }
    PngCodec::Pixels read;
    read.width = width;
    read.height = height;
    read.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Bytes from one row to the next, without padding: a picture 100 pixels wide has a stride of
    // 400.
    const int stride = width * 4;
    if (!WebPDecodeRGBAInto(data, size, read.rgba.data(), read.rgba.size(), stride)) {
        error = "a damaged WebP file";
        return false;
    }
    // Filled only after success; the failing paths leave out empty.
    out = std::move(read);
    return true;
}

bool WebpCodec::decodeRows(const uint8_t* data, size_t size, const PngCodec::RowBegin& begin, const PngCodec::Row& row,
                           std::string& error, int maxSide) {
    PngCodec::Pixels pixels;
    if (!decode(data, size, pixels, error, maxSide)) return false;
    begin(pixels.width, pixels.height);
    const size_t rowBytes = static_cast<size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y) row(y, pixels.rgba.data() + static_cast<size_t>(y) * rowBytes);
    return true;
}

}  // namespace engine
