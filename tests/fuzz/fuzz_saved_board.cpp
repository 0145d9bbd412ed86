// Fuzzes the reader of the saved board, the text an unfinished game is stored in.
//
// Input: the text, as it would come out of the settings store.
//
// Properties checked on every input:
// - setBlockData() never crashes or reads out of bounds (the sanitizers watch);
// - every tile it keeps lies inside the grid, alone in its cell, has a level from 1 to the
//   infinity tile's and rests there;
// - it keeps no more tiles than the text has pieces;
// - the board's own text of what was kept reads back to the very same text and tiles.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/ColorBlock.h"
#include "board/GridPanel.h"
#include "engine/base/Log.h"
#include "engine/testing/Headless.h"
#include "tests/fuzz/QuietLog.h"

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 12;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_saved_board: property broken: %s\n", what);
        std::abort();
    }
}

GridPanel* board() {
    static GridPanel* panel = [] {
        engine::testing::start();
        silenceEngineLog();
        engine::RefPtr<GridPanel> made = GridPanel::create(100.0f, kColumns, kRows);
        check(made != nullptr, "no board");
        made->retain();  // kept for the whole run
        return made.get();
    }();
    return panel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GridPanel* panel = board();
    const std::string text(reinterpret_cast<const char*>(data), size);
    panel->setBlockData(text);

    size_t pieces = text.empty() ? 0 : 1;
    for (char c : text) pieces += c == '#' ? 1 : 0;
    check(panel->getBlocks().size() <= pieces, "more tiles than pieces");
    bool taken[kColumns * kRows] = {};
    for (const ColorBlock* b : panel->getBlocks()) {
        check(b->getGridX() >= 0 && b->getGridX() < kColumns, "tile outside the columns");
        check(b->getGridY() >= 0 && b->getGridY() < kRows, "tile outside the rows");
        check(b->getBlockLevel() >= 1, "tile below level 1");
        check(b->getBlockLevel() <= ColorBlock::kMaxStoredLevel, "tile above the infinity level");
        bool& cell = taken[b->getGridY() * kColumns + b->getGridX()];
        check(!cell, "two tiles in one cell");
        cell = true;
        check(b->getState() == BLOCK_STATE_NORMAL, "restored tile not at rest");
    }
    check(!panel->getIsNeedCheckMove() && !panel->isNeedCheckMerge() && !panel->isPanelFull(),
          "restoring left work or a full flag behind");

    const std::string kept = panel->getBlockData();
    const size_t count = panel->getBlocks().size();
    panel->setBlockData(kept);
    check(panel->getBlocks().size() == count, "round trip changed the tile count");
    check(panel->getBlockData() == kept, "round trip changed the text");
    return 0;
}
