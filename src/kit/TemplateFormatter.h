#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Fills the printf-style templates of the text tables ("format_" texts). Those templates come from
// data files, so they are never handed to printf as they stand: each conversion must match the
// caller's argument at its place, or the whole template is refused.
//
// Accepted conversions: %d and %i for an int, %s for a text, %% for a percent sign. A conversion
// may carry the flags "-", "+", " ", "0" (only "-" for %s) and a width of at most two digits.
// Anything else (%n, %x, precisions, length modifiers, positions such as %1$d) refuses the template.
class TemplateFormatter {
public:
    class Arg {
    public:
        enum class Kind { Int, Text };
        Arg(int value) : kind_(Kind::Int), int_(value) {}
        Arg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
        Arg(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
        Kind kind() const { return kind_; }
        int intValue() const { return int_; }
        const std::string& text() const { return text_; }

    private:
        Kind kind_;
        int int_ = 0;
        std::string text_;
    };

    // The callers' text buffers: results hold at most 63 or 127 bytes.
    static constexpr size_t SMALL_BUFFER = 64;
    static constexpr size_t LARGE_BUFFER = 128;

    // Fills `templ` with `args` into at most bufferSize - 1 bytes, cut at a UTF-8 character
    // boundary. A text argument that is not valid UTF-8 is put in as an empty text. When the
    // template does not fit the arguments, answers false, `out` is the template as it stands (cut
    // the same way) and `problem`, when given, says why.
    static bool fill(const std::string& templ, const std::vector<Arg>& args, size_t bufferSize, std::string& out,
                     std::string* problem = nullptr);

    // The longest start of `text` of at most maxBytes bytes that does not end inside a character.
    static std::string cutUtf8(const std::string& text, size_t maxBytes);
    // Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
    // above U+10FFFF.
    static bool isValidUtf8(const std::string& text);
};
