// Fuzzes the reader of the custom colour's stored text ("R#G#B#A", ColorThemeData).
//
// Properties checked on every input:
// - parseColorText() never crashes, and changes the colour only when it accepts the text;
// - it accepts exactly the texts of four parts, and a colour it writes reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/ColorThemeData.h"
#include "kit/KtTools.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_color_text: property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::Color4B before(1, 2, 3, 4);
    engine::Color4B colour = before;
    const bool taken = ColorThemeData::parseColorText(text, colour);
    check(taken == (KtTools::ktSplit(text, "#").size() == 4), "accepted exactly the texts of four parts");
    if (!taken) check(colour == before, "a refused text changed the colour");
    engine::Color4B again;
    check(ColorThemeData::parseColorText(ColorThemeData::colorText(colour), again) && again == colour,
          "a written colour reads back the same");
    return 0;
}
