/*
 * Checks Base64 encoding and decoding on byte vectors. The first test takes each text both ways,
 * and the second gives the decoder irregular text only.
 */
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Base64;

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(Base64::encode(bytes(plain)), coded) << plain;
        std::vector<uint8_t> out;
        ASSERT_TRUE(Base64::decode(coded, out)) << coded;
        EXPECT_EQ(out, bytes(plain)) << coded;
    }
    // 256 bytes are 85 groups of three and one byte over, so this round trip covers every byte
    // value and also ends in two padding signs.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> back;
    ASSERT_TRUE(Base64::decode(Base64::encode(all), back));
    EXPECT_EQ(back, all);
}

// Five signs fail because the fifth carries six bits, too few for a byte, while six signs make
// four bytes without padding. "Zg==Zg==" goes on after its padding.
TEST(Base64, ReadsWrappedOrUnpaddedTextAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        const char* plain;
    } cases[] = {
        {"Zm9v\nYmFy", true, "foobar"}, {" Zm9vYg== ", true, "foob"}, {"Zm9vYg", true, "foob"}, {"Zm9vY", false, ""},
        {"Zm9v!mFy", false, ""},        {"Zg==Zg==", false, ""},      {"Zm-v", false, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(Base64::decode(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, bytes(c.plain)) << c.text;
        }
    }
}

}  // namespace
