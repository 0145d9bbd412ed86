#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/PngCodec.h"

namespace engine {

// WebP to pixels, with libwebp: the web page ships its pictures as lossless WebP, a third smaller
// than the same pixels as PNG. Same contract as PngCodec's reader: RGBA8, rows from the top,
// straight alpha; a picture larger than maxSide is refused before it is decoded.
class WebpCodec {
public:
    static bool decode(const uint8_t* data, size_t size, PngCodec::Pixels& out, std::string& error, int maxSide);
    // The whole picture is decoded first, then handed on a row at a time.
    static bool decodeRows(const uint8_t* data, size_t size, const PngCodec::RowBegin& begin, const PngCodec::Row& row,
                           std::string& error, int maxSide);
};

}  // namespace engine
