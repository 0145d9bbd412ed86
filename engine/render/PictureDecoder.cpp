/*
 * Turns a picture's encoded bytes into premultiplied pixels while its rows arrive.
 * PictureCodec::decodeRows gets two callbacks: the first takes the size, picks full or half and
 * allocates; the second premultiplies a row and either copies it or adds it to the box sums. They
 * share their state through captured locals, so the size has to come before the rows, and the rows
 * in order.
 */
#include "engine/render/PictureDecoder.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

bool PictureDecoder::decode(const uint8_t* data, size_t size, bool half, Result& out, std::string& error, int maxSide) {
    // Cleared first and filled only on success, so a failure partway leaves no partial picture
    // with the caller.
    out = {};
    Result read;
    bool halving = false;
    std::vector<uint16_t> sums;  // a half-size row's sums of its 2 x 2 boxes, channel by channel
    std::vector<uint8_t> line;  // the row at hand, premultiplied
    const bool ok = PictureCodec::decodeRows(
        data, size,
        [&](int width, int height) {
            read.fullWidth = width;
            read.fullHeight = height;
            halving = half && width % 2 == 0 && height % 2 == 0;
            read.pixels.width = halving ? width / 2 : width;
            read.pixels.height = halving ? height / 2 : height;
            read.pixels.rgba.resize(static_cast<size_t>(read.pixels.width) * static_cast<size_t>(read.pixels.height) *
                                    4);
            if (halving) sums.assign(static_cast<size_t>(read.pixels.width) * 4, 0);
        },
        [&](int y, const uint8_t* rgba) {
            line.assign(rgba, rgba + static_cast<size_t>(read.fullWidth) * 4);
            Image::premultiply(line);
            if (!halving) {
                std::copy(line.begin(), line.end(),
                          read.pixels.rgba.begin() + static_cast<std::ptrdiff_t>(y) * line.size());
                return;
            }
            for (size_t i = 0; i < line.size(); ++i) {
                // For i = 13 (pixel 3, channel 1) the slot is 1 * 4 + 1 = 5. Four values add up to
                // at most 1020, well within 16 bits.
                uint16_t& s = sums[(i / 8) * 4 + i % 4];  // pixel i / 4 goes to box i / 8
                s = static_cast<uint16_t>(s + line[i]);
            }
            // The odd row completes the boxes its even neighbour opened, so rows 2 and 3 yield
            // output row 1.
            if (y % 2 == 0) return;
            uint8_t* to = read.pixels.rgba.data() + static_cast<size_t>(y / 2) * sums.size();
            // Adding 2 rounds to nearest, so a sum of 10 gives 3.
            for (size_t i = 0; i < sums.size(); ++i) to[i] = static_cast<uint8_t>((sums[i] + 2) / 4);
            std::fill(sums.begin(), sums.end(), 0);
        },
        error, maxSide);
    if (ok) out = std::move(read);
    return ok;
}

}  // namespace engine
