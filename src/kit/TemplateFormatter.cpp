/*
 * Walks a template once from left to right, copying plain characters and parsing what follows a
 * percent sign into a small record of flags, width and letter. That record is checked against the
 * next argument and formatted from its parts. The first mismatch stops the walk, and the public
 * fill then hands out the template instead of the half-built text. Either result passes through
 * the same byte limit.
 */
#include "kit/TemplateFormatter.h"

#include <cstdio>

#include "engine/base/Utf8.h"

namespace {

struct Conversion {
    bool minus = false, plus = false, space = false, zero = false;
    int width = 0;
    char conversion = 0;
};

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the conversion that starts after a '%' at `pos`; answers false for anything not accepted.
bool parseConversion(const std::string& t, size_t& pos, Conversion& conv, std::string& problem) {
    while (pos < t.size() && isFlag(t[pos])) {
        char c = t[pos++];
        conv.minus |= c == '-';
        conv.plus |= c == '+';
        conv.space |= c == ' ';
        conv.zero |= c == '0';
    }
    // Leading zeros were already taken as flags, so "%05d" gives the zero flag and width 5, while
    // "%123d" is refused at its third digit.
    int digits = 0;
    while (pos < t.size() && isDigit(t[pos])) {
        if (++digits > 2) {
            problem = "width too large";
            return false;
        }
        conv.width = conv.width * 10 + (t[pos++] - '0');
    }
    if (pos >= t.size()) {
        problem = "conversion cut off at the end";
        return false;
    }
    char c = t[pos++];
    if (c != 'd' && c != 'i' && c != 's') {
        problem = std::string("unsupported conversion '") + c + "'";
        return false;
    }
    if (c == 's' && (conv.plus || conv.space || conv.zero)) {
        problem = "numeric flag on a text conversion";
        return false;
    }
    conv.conversion = c;
    return true;
}

// The int conversion is rebuilt from the parsed parts, so only a known-good format reaches printf.
std::string formatInt(const Conversion& conv, int value) {
    std::string f = "%";
    if (conv.minus) f += '-';
    if (conv.plus) f += '+';
    if (conv.space) f += ' ';
    if (conv.zero) f += '0';
    if (conv.width > 0) f += std::to_string(conv.width);
    f += 'd';
    // With a width of at most 99 and an int of at most 11 characters, the text fits; wider
    // accepted widths would need a larger buffer.
    char buffer[128];
    int n = std::snprintf(buffer, sizeof buffer, f.c_str(), value);
    return n > 0 ? std::string(buffer,
                               static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1)
                 : std::string();
}

std::string formatText(const Conversion& conv, const std::string& text) {
    // A text that is not valid UTF-8 becomes empty but is still padded to the width. The width
    // counts bytes, so a two-byte letter under width 3 gets one space.
    std::string value = TemplateFormatter::isValidUtf8(text) ? text : std::string();
    size_t width = static_cast<size_t>(conv.width);
    if (value.size() >= width) return value;
    std::string pad(width - value.size(), ' ');
    return conv.minus ? value + pad : pad + value;
}

bool fillAll(const std::string& t, const std::vector<TemplateFormatter::Arg>& args, std::string& out,
             std::string& problem) {
    size_t next = 0;
    size_t pos = 0;
    while (pos < t.size()) {
        char c = t[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        // This test must come before parseConversion, which accepts no second percent sign and
        // would refuse the template.
        if (pos < t.size() && t[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        Conversion conv;
        if (!parseConversion(t, pos, conv, problem)) return false;
        if (next >= args.size()) {
            problem = "more conversions than arguments";
            return false;
        }
        const TemplateFormatter::Arg& arg = args[next++];
        bool wantsText = conv.conversion == 's';
        if (wantsText != (arg.kind() == TemplateFormatter::Arg::Kind::Text)) {
            // The index was already advanced, so the number in the message counts from 1.
            problem = "conversion " + std::to_string(next) + " does not match its argument";
            return false;
        }
        out += wantsText ? formatText(conv, arg.text()) : formatInt(conv, arg.intValue());
    }
    if (next != args.size()) {
        problem = "fewer conversions than arguments";
        return false;
    }
    return true;
}

}  // namespace

bool TemplateFormatter::fill(const std::string& templ, const std::vector<Arg>& args, size_t bufferSize,
                             std::string& out, std::string* problem) {
    // One byte is left for a terminator: 64 gives 63. Size 0 is handled apart because the unsigned
    // subtraction would wrap to a huge limit.
    size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    std::string filled;
    std::string why;
    bool ok = fillAll(templ, args, filled, why);
    // After a failure the filled text may hold the part before the mismatch, so it is dropped for
    // the template.
    out = cutUtf8(ok ? filled : templ, limit);
    if (problem) *problem = ok ? std::string() : why;
    return ok;
}

std::string TemplateFormatter::cutUtf8(const std::string& text, size_t maxBytes) {
    return engine::Utf8::cut(text, maxBytes);
}

bool TemplateFormatter::isValidUtf8(const std::string& text) { return engine::Utf8::isValid(text); }
