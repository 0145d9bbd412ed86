/*
 * Runs the PNG codec over fixture files, over its own output and over input it has to refuse.
 * Fixtures are read whole into a string, decoded to a flat RGBA byte buffer and regrouped into one
 * four-number entry per pixel, so a mismatch prints readable values. One small picture is both the
 * expected result of most fixtures and the input of the encoder, which ties the two directions
 * together.
 */
#include "engine/platform/PngCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::PngCodec;
using Rgba = std::array<int, 4>;

// A file that cannot be opened gives an empty string rather than an error, so a test that cuts up
// a fixture first asserts that it is not empty.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/tests/engine/platform/fixtures/png/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool decode(const std::string& bytes, PngCodec::Pixels& out, std::string& error, int maxSide = 16384) {
    return PngCodec::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error, maxSide);
}

std::vector<Rgba> pixelsOf(const PngCodec::Pixels& p) {
    std::vector<Rgba> out;
    // Testing i + 3 avoids subtracting from an unsigned size, which would wrap round on an empty
    // buffer; an incomplete last group is dropped.
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        out.push_back({p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]});
    return out;
}

// The fixtures are one 3 x 2 picture (rows from the top) in the layouts PNG allows, and a grey one.
const std::vector<Rgba> kPicture = {{255, 0, 0, 255},     {0, 255, 0, 128}, {0, 0, 255, 0},
                                    {255, 255, 255, 255}, {0, 0, 0, 255},   {128, 128, 128, 255}};
// A grey layout cannot hold the red, green and blue of kPicture, so it has its own expectation,
// again with alpha 255, 128 and 0.
const std::vector<Rgba> kGrey = {{10, 10, 10, 255},    {200, 200, 200, 128}, {0, 0, 0, 0},
                                 {255, 255, 255, 255}, {0, 0, 0, 255},       {128, 128, 128, 255}};

TEST(PngCodec, EveryLayoutComesOutAsStraightRgba) {
    struct Case {
        const char* file;
        const std::vector<Rgba>* expected;
    };
    const Case cases[] = {{"rgba8.png", &kPicture},
                          {"rgba16.png", &kPicture},
                          {"palette.png", &kPicture},
                          {"rgba8_interlaced.png", &kPicture},
                          {"grey_alpha.png", &kGrey}};
    for (const Case& c : cases) {
        PngCodec::Pixels p;
        std::string error;
        ASSERT_TRUE(decode(fixture(c.file), p, error)) << c.file << ": " << error;
        EXPECT_EQ(p.width, 3) << c.file;
        EXPECT_EQ(p.height, 2) << c.file;
        // Straight alpha shows in the second pixel of kPicture: green stays 255 at alpha 128,
        // where premultiplied data would hold 128.
        EXPECT_EQ(pixelsOf(p), *c.expected) << c.file;
    }
}

TEST(PngCodec, EncodedPixelsDecodeToTheSamePixels) {
    std::vector<uint8_t> rgba;
    for (const Rgba& px : kPicture)
        for (int c : px) rgba.push_back(static_cast<uint8_t>(c));
    std::string png, error;
    ASSERT_TRUE(PngCodec::encode(rgba.data(), 3, 2, png, error)) << error;
    // The signature has no zero byte, so the literal is a full eight characters long for compare.
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    PngCodec::Pixels back;
    ASSERT_TRUE(decode(png, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, rgba);
    EXPECT_FALSE(PngCodec::encode(nullptr, 3, 2, png, error));
    EXPECT_FALSE(PngCodec::encode(rgba.data(), 0, 2, png, error));
}

TEST(PngCodec, WhatIsNotAWholePictureIsRefusedWithAReason) {
    const std::string good = fixture("rgba8.png");
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::string bytes;
        int maxSide;
    };
    // The header-only case keeps 33 bytes: the 8-byte signature and the 25-byte IHDR chunk (4
    // length, 4 type, 13 data, 4 checksum), so the size is known but no pixels follow. The last
    // case is a valid picture whose width of 3 exceeds the limit of 2.
    const Case cases[] = {
        {"empty", "", 16384},
        {"not a png", "GIF89a and then some", 16384},
        {"truncated", fixture("truncated.png"), 16384},
        {"header only", good.substr(0, 33), 16384},
        {"larger than allowed", good, 2},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an error text left by an earlier refusal cannot satisfy the
        // check.
        PngCodec::Pixels p;
        std::string error;
        EXPECT_FALSE(decode(c.bytes, p, error, c.maxSide)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(p.rgba.empty()) << c.name;
    }
}

}  // namespace
