#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// UTF-8 by the standard's rules: no overlong forms, no surrogates, nothing past U+10FFFF.
class Utf8 {
public:
    struct Char {
        uint32_t codePoint = 0xFFFD;
        size_t length = 1;  // bytes taken; 1 for a malformed byte
        bool valid = false;
    };

    // The character starting at text[i] (i < text.size()); a malformed sequence is one U+FFFD byte.
    static Char decodeAt(const std::string& text, size_t i);
    static bool isValid(const std::string& text);
    static void append(std::string& out, uint32_t codePoint);
    // The longest prefix of at most maxBytes that does not cut a character in two.
    static std::string cut(const std::string& text, size_t maxBytes);
};

}  // namespace engine
