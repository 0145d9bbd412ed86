/*
 * Converts bytes to Base64 text and back. Encoding packs three bytes into 24 bits and cuts them
 * into four 6-bit digits; decoding shifts digits into an accumulator and takes out a byte as soon
 * as eight bits are waiting.
 */
#include "engine/base/Base64.h"

#include "engine/base/AsciiText.h"

namespace engine {

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64::encode(const std::vector<uint8_t>& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t n = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
    }
    size_t rest = in.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits: the single byte 0x4D gives digits 19 and 16, so
        // "TQ==".
        uint32_t n = uint32_t(in[i]) << 16;
        if (rest == 2) n |= uint32_t(in[i + 1]) << 8;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += rest == 2 ? kBase64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64::decode(const std::string& in, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    size_t digits = 0;
    bool padding = false;
    for (char c : in) {
        if (AsciiText::isBlank(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding) return false;
        // Fewer than 8 bits are unread before each digit, so what the shift pushes off the top has
        // already been written out.
        acc = (acc << 6) | uint32_t(d);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    // A lone last digit holds 6 bits, too few for a byte, so 5 digits fail. Empty text succeeds
    // with no bytes.
    return digits % 4 != 1;
}

}  // namespace engine
