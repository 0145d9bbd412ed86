/*
 * Converts between UTF-8 bytes and code points. Validation walks the text through decodeAt(),
 * moving on by the length it reports, while cut() looks only at the byte pattern and does not
 * validate.
 */
#include "engine/base/Utf8.h"

namespace engine {

Utf8::Char Utf8::decodeAt(const std::string& s, size_t i) {
    Char out;
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return {c, 1, true};
    // The lead byte's high bits give the count of continuation bytes: 0xE2 >> 4 is 14, so two
    // follow. A stray continuation byte, or 0xF8 and above, gives -1.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return out;
    // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0F and v goes 0x2, 0x82,
    // 0x20AC.
    uint32_t v = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        size_t at = i + static_cast<size_t>(k);
        if (at >= s.size() || (static_cast<unsigned char>(s[at]) >> 6) != 2) return out;
        v = (v << 6) | (static_cast<unsigned char>(s[at]) & 0x3Fu);
    }
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // A value below the minimum for its length is an overlong form: C0 80 decodes to 0, under
    // 0x80, and is refused.
    if (v < minimum[extra] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return out;
    return {v, static_cast<size_t>(extra) + 1, true};
}

bool Utf8::isValid(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        Char c = decodeAt(text, i);
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

void Utf8::append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8::cut(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out. Cutting 61 E2 82 AC at 3 steps back over AC and 82 to
    // E2, leaving only 61.
    size_t end = maxBytes;
    // Step back over at most three continuation bytes to the start of the character cut through.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++i) --end;
    return text.substr(0, end);
}

}  // namespace engine
