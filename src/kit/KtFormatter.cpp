/*
 * Fills printf-like templates with a list of typed arguments and checks each conversion against
 * its argument before anything is formatted. fill runs the template through fillAll, which has
 * parseSpec read each conversion and then formats the argument as an int or a text. A template
 * that fails at any point is handed back unfilled, so the caller gets either the complete result
 * or the raw template, both cut to the buffer size on a character boundary.
 */
#include "kit/KtFormatter.h"

#include <cstdio>

namespace {

struct Spec {
    bool minus = false, plus = false, space = false, zero = false;
    int width = 0;
    char conversion = 0;
};

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the conversion that starts after a '%' at `pos`; answers false for anything not accepted.
bool parseSpec(const std::string& t, size_t& pos, Spec& spec, std::string& problem) {
    // Flags come before the width, so a leading 0 is always taken as a flag: "%05d" gives zero
    // padding and width 5.
    while (pos < t.size() && isFlag(t[pos])) {
        char c = t[pos++];
        spec.minus |= c == '-';
        spec.plus |= c == '+';
        spec.space |= c == ' ';
        spec.zero |= c == '0';
    }
    int digits = 0;
    while (pos < t.size() && isDigit(t[pos])) {
        // At most two digits are taken, which limits the width to 99 and keeps formatInt's output
        // within its buffer.
        if (++digits > 2) {
            problem = "width too large";
            return false;
        }
        spec.width = spec.width * 10 + (t[pos++] - '0');
    }
    if (pos >= t.size()) {
        problem = "conversion cut off at the end";
        return false;
    }
    char c = t[pos++];
    // Precision and length modifiers end here as well: "%.2d" stops at the dot and "%ld" at the l.
    if (c != 'd' && c != 'i' && c != 's') {
        problem = std::string("unsupported conversion '") + c + "'";
        return false;
    }
    if (c == 's' && (spec.plus || spec.space || spec.zero)) {
        problem = "numeric flag on a text conversion";
        return false;
    }
    spec.conversion = c;
    return true;
}

// The int conversion is rebuilt from the parsed parts, so only a known-good format reaches printf.
std::string formatInt(const Spec& spec, int value) {
    std::string f = "%";
    if (spec.minus) f += '-';
    if (spec.plus) f += '+';
    if (spec.space) f += ' ';
    if (spec.zero) f += '0';
    if (spec.width > 0) f += std::to_string(spec.width);
    // Both 'd' and 'i' are written as 'd', which prints the same.
    f += 'd';
    char buffer[128];
    int n = std::snprintf(buffer, sizeof buffer, f.c_str(), value);
    // snprintf returns the length it wanted to write, so the count is limited to what the buffer
    // holds without its terminator.
    return n > 0 ? std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1)
                 : std::string();
}

std::string formatText(const Spec& spec, const std::string& text) {
    // Invalid text counts as empty but is still padded to the width.
    std::string value = KtFormatter::isValidUtf8(text) ? text : std::string();
    size_t width = static_cast<size_t>(spec.width);
    // Widths count bytes, not characters: a two-byte letter under "%5s" gets three spaces.
    // Returning here also keeps the subtraction below from wrapping.
    if (value.size() >= width) return value;
    std::string pad(width - value.size(), ' ');
    return spec.minus ? value + pad : pad + value;
}

bool fillAll(const std::string& t, const std::vector<KtFormatter::Arg>& args, std::string& out,
             std::string& problem) {
    size_t next = 0;
    size_t pos = 0;
    while (pos < t.size()) {
        char c = t[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        // "%%" is handled before parseSpec, which would refuse the second '%' as a conversion. It
        // uses up no argument.
        if (pos < t.size() && t[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        Spec spec;
        if (!parseSpec(t, pos, spec, problem)) return false;
        if (next >= args.size()) {
            problem = "more conversions than arguments";
            return false;
        }
        const KtFormatter::Arg& arg = args[next++];
        bool wantsText = spec.conversion == 's';
        if (wantsText != (arg.kind() == KtFormatter::Arg::Kind::Text)) {
            // next has already moved on, so the number in the message counts from 1.
            problem = "conversion " + std::to_string(next) + " does not match its argument";
            return false;
        }
        out += wantsText ? formatText(spec, arg.text()) : formatInt(spec, arg.intValue());
    }
    // Leftover arguments fail as well: "%d" with two arguments is refused, although all of its
    // text could be filled.
    if (next != args.size()) {
        problem = "fewer conversions than arguments";
        return false;
    }
    return true;
}

}  // namespace

bool KtFormatter::fill(const std::string& templ, const std::vector<Arg>& args, size_t bufferSize,
                       std::string& out, std::string* problem) {
    // The size counts a terminator, as for a C buffer: 16 leaves 15 bytes of text, while 1 and 0
    // both leave none.
    size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    std::string filled;
    std::string why;
    bool ok = fillAll(templ, args, filled, why);
    // On failure the partly filled text is dropped and the template itself is cut and returned.
    out = cutUtf8(ok ? filled : templ, limit);
    if (problem) *problem = ok ? std::string() : why;
    return ok;
}

std::string KtFormatter::cutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // Step back over at most three continuation bytes to the start of the character cut through.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++i) --end;
    return text.substr(0, end);
}

bool KtFormatter::isValidUtf8(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned int cp;
        // C0 and C1 could only begin overlong forms, so two-byte characters start at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses values that a shorter form could hold, and those above the last code point.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}
