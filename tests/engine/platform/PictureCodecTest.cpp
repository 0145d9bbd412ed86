/*
 * Checks that a lossless WebP and a PNG of one generated picture decode to the same texture
 * pixels, and that bad WebP bytes are refused. picture() makes raw RGBA, losslessWebp() and
 * pngOf() encode it, and texturePixels() takes either file back through PictureDecoder. The first
 * test compares the two results and then checks PictureCodec's straight pixels against the source.
 * The second derives broken files from one good WebP and sends them through both decoders.
 */
#include "engine/platform/PictureCodec.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/PictureDecoder.h"

namespace {

using engine::PictureCodec;
using engine::PictureDecoder;
using engine::PngCodec;

// A 7 x 5 picture with every kind of pixel an atlas has: opaque, half-covered, faint and clear
// ones, the clear ones with colours of their own (which a lossless WebP need not keep).
std::vector<uint8_t> picture(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The alpha follows the diagonals: x + y = 3 gives 0, x + y = 5 starts again at 255.
            // Colours wrap at 256, so x = 7 stores 259 as 3.
            const int alpha[] = {255, 128, 3, 0, 255};
            rgba.push_back(static_cast<uint8_t>(x * 37));
            rgba.push_back(static_cast<uint8_t>(y * 61));
            rgba.push_back(static_cast<uint8_t>((x + y) * 23));
            rgba.push_back(static_cast<uint8_t>(alpha[(x + y) % 5]));
        }
    return rgba;
}

std::string losslessWebp(const std::vector<uint8_t>& rgba, int width, int height) {
    uint8_t* out = nullptr;
    // The stride is in bytes, four per pixel. libwebp allocates the output, so it is copied into
    // the string before WebPFree releases it.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return bytes;
}

std::string pngOf(const std::vector<uint8_t>& rgba, int width, int height) {
    std::string out, error;
    EXPECT_TRUE(PngCodec::encode(rgba.data(), width, height, out, error)) << error;
    return out;
}

PictureDecoder::Result texturePixels(const std::string& bytes, bool half) {
    PictureDecoder::Result r;
    std::string error;
    // Not fatal: after a failed decode the caller still gets r and goes on to its own comparisons.
    EXPECT_TRUE(
        PictureDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), half, r, error, 16384))
        << error;
    return r;
}

TEST(PictureCodec, ALosslessWebpGivesTheTexturePixelsItsPngGives) {
    const int w = 8, h = 6;  // even sides, so the half-size path is taken too
    const std::vector<uint8_t> rgba = picture(w, h);
    const std::string webp = losslessWebp(rgba, w, h), png = pngOf(rgba, w, h);
    ASSERT_TRUE(PictureCodec::isWebp(reinterpret_cast<const uint8_t*>(webp.data()), webp.size()));
    ASSERT_FALSE(PictureCodec::isWebp(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    for (bool half : {false, true}) {
        SCOPED_TRACE(half ? "half size" : "full size");
        const PictureDecoder::Result fromWebp = texturePixels(webp, half), fromPng = texturePixels(png, half);
        EXPECT_EQ(fromWebp.fullWidth, w);
        EXPECT_EQ(fromWebp.fullHeight, h);
        EXPECT_EQ(fromWebp.pixels.width, fromPng.pixels.width);
        // Clear pixels are compared too, so a colour that the two files hold differently under
        // alpha 0 must not show here.
        EXPECT_EQ(fromWebp.pixels.rgba, fromPng.pixels.rgba);
    }
    // Straight pixels: every channel where something shows, the alpha everywhere.
    PngCodec::Pixels straight;
    std::string error;
    ASSERT_TRUE(PictureCodec::decode(reinterpret_cast<const uint8_t*>(webp.data()), webp.size(), straight, error, 64));
    // Fatal, because the loop below indexes straight.rgba by the size of the source.
    ASSERT_EQ(straight.rgba.size(), rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(straight.rgba[i + 3], rgba[i + 3]) << "pixel " << i / 4;
        if (rgba[i + 3] == 0) continue;
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ(straight.rgba[i + c], rgba[i + c]) << "pixel " << i / 4;
    }
}

TEST(PictureCodec, AWebpThatIsDamagedOrTooLargeIsRefusedWithTheReason) {
    const std::string whole = losslessWebp(picture(40, 30), 40, 30);
    // The overwritten case keeps 30 bytes and needs a longer file, or the unsigned count would
    // wrap. In the last case just the width breaks the limit: 40 is over 32, 30 is not.
    struct Case {
        const char* what;
        std::string bytes;
        int maxSide;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), 64},
        {"only its header", whole.substr(0, 12), 64},
        {"its body overwritten", whole.substr(0, 30) + std::string(whole.size() - 30, '\x5a'), 64},
        {"wider than allowed", whole, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so the checks below show that a refusal sets the reason and leaves
        // no pixels.
        PngCodec::Pixels out;
        std::string error;
        EXPECT_FALSE(PictureCodec::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out, error,
                                          c.maxSide));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.rgba.empty());
        PictureDecoder::Result r;
        EXPECT_FALSE(PictureDecoder::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), false, r,
                                            error, c.maxSide));
    }
}

}  // namespace
