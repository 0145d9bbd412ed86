#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Base64 (RFC 4648's standard alphabet), as property lists' <data> and particle files hold pictures.
class Base64 {
public:
    // With '=' padding, on one line.
    static std::string encode(const std::vector<uint8_t>& bytes);
    // Blanks and line breaks are ignored (writers wrap long data) and the padding may be missing;
    // false for any other character, a digit after the padding or a length no encoder writes.
    static bool decode(const std::string& text, std::vector<uint8_t>& out);
};

}  // namespace engine
