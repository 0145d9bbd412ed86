// Fuzzes the checked template filler of the text tables.
//
// Input: the template, a 0 byte, then the arguments, each a kind byte (odd: an int from the next
// four bytes; even: a text up to the next 0 byte). The first byte of the input picks the buffer.
//
// Properties checked on every input:
// - fill() never crashes or reads past a buffer (the sanitizers watch);
// - the result never exceeds the buffer, less its terminating byte;
// - a valid UTF-8 template always gives valid UTF-8, whatever the arguments;
// - a refused template comes back as it stands, cut to the buffer;
// - a template without '%' comes back unchanged (cut) when it has no arguments.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/TemplateFormatter.h"
#include "tests/fuzz/QuietLog.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_format: property broken: %s\n", what);
        std::abort();
    }
}

size_t bufferSizeFor(uint8_t selector) {
    switch (selector % 4) {
        case 0: return TemplateFormatter::SMALL_BUFFER;
        case 1: return TemplateFormatter::LARGE_BUFFER;
        case 2: return selector / 4;  // small, odd sizes, 0 included
        default: return 4096;
    }
}

std::vector<TemplateFormatter::Arg> readArgs(const uint8_t* p, size_t n) {
    std::vector<TemplateFormatter::Arg> args;
    size_t i = 0;
    while (i < n && args.size() < 16) {
        uint8_t kind = p[i++];
        if (kind & 1) {
            uint32_t bits = 0;
            size_t take = n - i < 4 ? n - i : 4;
            std::memcpy(&bits, p + i, take);
            i += take;
            args.emplace_back(static_cast<int>(bits));
        } else {
            const void* zero = std::memchr(p + i, 0, n - i);
            size_t end = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : n;
            args.emplace_back(std::string(reinterpret_cast<const char*>(p + i), end - i));
            i = zero ? end + 1 : n;
        }
    }
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    if (size == 0) return 0;
    size_t bufferSize = bufferSizeFor(data[0]);
    const uint8_t* rest = data + 1;
    size_t restSize = size - 1;
    const void* zero = std::memchr(rest, 0, restSize);
    size_t templLength = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - rest) : restSize;
    std::string templ(reinterpret_cast<const char*>(rest), templLength);
    std::vector<TemplateFormatter::Arg> args =
        zero ? readArgs(rest + templLength + 1, restSize - templLength - 1) : std::vector<TemplateFormatter::Arg>();

    std::string out;
    std::string problem;
    bool filled = TemplateFormatter::fill(templ, args, bufferSize, out, &problem);
    size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    check(out.size() <= limit, "result longer than the buffer");
    if (TemplateFormatter::isValidUtf8(templ))
        check(TemplateFormatter::isValidUtf8(out), "valid template, invalid result");
    if (!filled) {
        check(out == TemplateFormatter::cutUtf8(templ, limit), "refused template not shown as it stands");
        check(!problem.empty(), "refusal without a reason");
    }
    if (templ.find('%') == std::string::npos) {
        check(filled == args.empty(), "template without conversions judged wrongly");
        check(out == TemplateFormatter::cutUtf8(templ, limit), "plain template changed");
    }
    return 0;
}
