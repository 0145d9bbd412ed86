#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/PictureCodec.h"

namespace engine {

// A picture file's bytes (PictureCodec) as a texture's pixels: premultiplied by alpha, at full size or at half. Half
// size applies to a picture whose sides are both even, so that each kept pixel is exactly the
// mean of a 2 x 2 box of the premultiplied picture (no dark fringe where a picture meets
// transparency) and texture coordinates taken against the full size still fall where they did.
// The half-size picture is made as the rows come in, so the full one is never held.
class PictureDecoder {
public:
    struct Result {
        PngCodec::Pixels pixels;  // premultiplied; half the picture's size when halved
        int fullWidth = 0, fullHeight = 0;  // the picture's own size
        bool halved() const { return pixels.width != fullWidth; }
    };
    // False, with the reason, for bytes that are not a whole picture or one larger than maxSide.
    static bool decode(const uint8_t* data, size_t size, bool half, Result& out, std::string& error, int maxSide);
};

}  // namespace engine
