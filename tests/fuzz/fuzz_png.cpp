// Fuzzes picture decoding from bytes (PNG, and the lossless WebP of the web page's package), as
// every picture of the app package is read: nothing may crash or read out of bounds, a decoded
// picture has the size it says, and it survives a round trip through the PNG encoder unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/PictureCodec.h"
#include "engine/platform/PngCodec.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_png: property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PngCodec::Pixels pixels;
    std::string error;
    // Small pictures only: the fuzzer is after the decoder's edges, not the machine's memory.
    if (!engine::PictureCodec::decode(data, size, pixels, error, 512)) {
        check(!error.empty() && pixels.rgba.empty(), "a refusal without a reason");
        return 0;
    }
    check(pixels.width > 0 && pixels.height > 0 && pixels.width <= 512 && pixels.height <= 512,
          "a picture out of bounds");
    check(pixels.rgba.size() == static_cast<size_t>(pixels.width) * pixels.height * 4, "pixels of the wrong size");
    std::string png;
    check(engine::PngCodec::encode(pixels.rgba.data(), pixels.width, pixels.height, png, error), "encoding failed");
    engine::PngCodec::Pixels back;
    check(engine::PngCodec::decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), back, error, 512),
          "its own encoding does not decode");
    check(back.width == pixels.width && back.height == pixels.height && back.rgba == pixels.rgba,
          "round trip changed it");
    return 0;
}
