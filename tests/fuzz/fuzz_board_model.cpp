// Fuzzes the board's rules (BoardModel): the input is the stream of choices of a game played on
// them (tests/board/BoardPlay.h): drops, props, and the order in which the scene's moments come.
//
// Properties checked after every step:
// - the stored board never holds two tiles in one cell;
// - a board at rest that is not full holds no group of three or more equal touching tiles;
// and the sanitizers watch every step.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/board/BoardPlay.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_board_model: property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t next = 0;
    BoardPlay play([&](int n) { return next < size ? data[next++] % n : 0; });
    // Each step takes at least one choice while there are any; a few more play out what is under way.
    for (size_t steps = 0; next < size && steps < 4 * size + 64; ++steps) {
        play.step();
        check(sharedCells(play.model()).empty(), "two stored tiles in one cell");
        if (play.atRest() && !play.model().isPanelFull())
            check(unmergedGroup(play.model()).empty(), "a group at rest unmerged");
    }
    return 0;
}
