/*
 * Encodes small hand-written pictures as PNG in memory, decodes them with PictureDecoder and
 * compares the result pixel by pixel. Decoding premultiplies colour by alpha and, when asked,
 * halves the picture if both sides are even. The helpers turn pixel lists into bytes and back, so
 * expectations can be written as plain RGBA values. Input that can't be decoded must give an error
 * text and no pixels.
 */
#include "engine/render/PictureDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using engine::PictureDecoder;
using engine::PngCodec;
using Rgba = std::array<int, 4>;

// Takes rows from the top with straight alpha. A failed encoding is reported here but doesn't stop
// the calling test.
std::string png(const std::vector<Rgba>& pixels, int width, int height) {
    std::vector<uint8_t> rgba;
    for (const Rgba& px : pixels)
        for (int c : px) rgba.push_back(static_cast<uint8_t>(c));
    std::string out, error;
    EXPECT_TRUE(PngCodec::encode(rgba.data(), width, height, out, error)) << error;
    return out;
}

bool decode(const std::string& bytes, bool half, PictureDecoder::Result& out, std::string& error) {
    return PictureDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), half, out, error,
                                  16384);
}

std::vector<Rgba> pixelsOf(const PngCodec::Pixels& p) {
    std::vector<Rgba> out;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        out.push_back({p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]});
    return out;
}

// Clear red has colour but no alpha, so it shows whether premultiplying comes before averaging.
const Rgba kWhite = {255, 255, 255, 255}, kClearRed = {255, 0, 0, 0}, kHalfGreen = {0, 255, 0, 128},
           kBlue = {0, 0, 255, 255};

// 4 x 4: the left half a box of white beside clear red over a box of half-transparent green;
// the right half blue above a box of one white pixel among clear red ones.
const std::vector<Rgba> kPicture = {
    kWhite,     kClearRed,  kBlue,     kBlue,  //
    kWhite,     kClearRed,  kBlue,     kBlue,  //
    kHalfGreen, kHalfGreen, kWhite,    kClearRed,  //
    kHalfGreen, kHalfGreen, kClearRed, kClearRed,
};

// Each output pixel averages a 2 x 2 box after premultiplying. Two whites and two clear reds give
// 2 * 255 / 4 = 127.5, rounded to 128 in every channel; one white among three clear reds gives
// 63.75, rounded to 64. Averaging straight colours first would let the red through.
TEST(PictureDecoder, HalfSizeIsTheMeanOfEachBoxOfThePremultipliedPicture) {
    PictureDecoder::Result r;
    std::string error;
    ASSERT_TRUE(decode(png(kPicture, 4, 4), true, r, error)) << error;
    EXPECT_TRUE(r.halved());
    EXPECT_EQ(r.fullWidth, 4);
    EXPECT_EQ(r.fullHeight, 4);
    EXPECT_EQ(r.pixels.width, 2);
    EXPECT_EQ(r.pixels.height, 2);
    // Clear red weighs nothing: white beside it is half-covered white, never pink.
    EXPECT_EQ(pixelsOf(r.pixels), (std::vector<Rgba>{{128, 128, 128, 128},
                                                     {0, 0, 255, 255},  //
                                                     {0, 128, 0, 128},
                                                     {64, 64, 64, 64}}));
}

// One list of six pixels serves as 3 x 2 and as 2 x 3, since the flat order is the same. One odd
// side, either width or height, is enough for a half-size request to be answered at full size.
TEST(PictureDecoder, FullSizeAndOddSidesKeepEveryPixelPremultiplied) {
    const std::vector<Rgba> odd = {kWhite, kClearRed, kHalfGreen, kBlue, kHalfGreen, kWhite};
    const std::vector<Rgba> premultiplied = {kWhite, {0, 0, 0, 0}, {0, 128, 0, 128}, kBlue, {0, 128, 0, 128}, kWhite};
    struct Case {
        int width, height;
        bool half;
    } cases[] = {{3, 2, true}, {2, 3, true}, {3, 2, false}, {2, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.half ? " half" : " full"));
        PictureDecoder::Result r;
        std::string error;
        ASSERT_TRUE(decode(png(odd, c.width, c.height), c.half, r, error)) << error;
        EXPECT_FALSE(r.halved());
        EXPECT_EQ(r.pixels.width, c.width);
        EXPECT_EQ(r.pixels.height, c.height);
        EXPECT_EQ(pixelsOf(r.pixels), premultiplied);
    }
}

// Covers no bytes at all, bytes of another kind, and a PNG that starts well but ends halfway; the
// last must not hand out the rows it did get.
TEST(PictureDecoder, BytesThatAreNoWholePngGiveTheReason) {
    const std::string whole = png(kPicture, 4, 4);
    for (const std::string& bytes : {std::string(), std::string("not a picture"), whole.substr(0, whole.size() / 2)}) {
        // Made fresh for each case, so an error text can't be left over from the one before.
        PictureDecoder::Result r;
        std::string error;
        EXPECT_FALSE(decode(bytes, true, r, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(r.pixels.rgba.empty());
    }
}

}  // namespace
