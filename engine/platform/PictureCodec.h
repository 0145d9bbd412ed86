#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/PngCodec.h"

namespace engine {

// A picture file's bytes as pixels, its format told by its first bytes (not by its name): PNG,
// or WebP where the build has libwebp (the web page's package holds lossless WebP under the
// pictures' own .png names). Pixels and rows as PngCodec gives them.
class PictureCodec {
public:
    static bool isWebp(const uint8_t* data, size_t size);  // RIFF....WEBP
    static bool decode(const uint8_t* data, size_t size, PngCodec::Pixels& out, std::string& error, int maxSide);
    static bool decodeRows(const uint8_t* data, size_t size, const PngCodec::RowBegin& begin, const PngCodec::Row& row,
                           std::string& error, int maxSide);
};

}  // namespace engine
