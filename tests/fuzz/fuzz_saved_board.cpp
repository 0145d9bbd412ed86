// Fuzzes the reader of the saved board, the text an unfinished game is stored in (GridPanel
// restores exactly the pieces it answers).
//
// Input: the text, as it would come out of the settings store.
//
// Properties checked on every input:
// - read() never crashes or reads out of bounds (the sanitizers watch);
// - every piece it keeps lies inside the grid, alone in its cell, with a level from 1 to the
//   highest; it keeps no more pieces than the text has, and the counts of those it left out add up;
// - the text written from what was kept reads back to the very same pieces and text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/ColorBlock.h"
#include "board/SavedBoard.h"
#include "tests/fuzz/QuietLog.h"

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 12;
constexpr int kMaxLevel = ColorBlock::kMaxStoredLevel;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_saved_board: property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SavedBoard::Reading reading = SavedBoard::read(text, kColumns, kRows, kMaxLevel);

    size_t pieces = text.empty() ? 0 : 1;
    for (char c : text) pieces += c == '#' ? 1 : 0;
    // A final "#" adds no piece.
    if (!text.empty() && text.back() == '#') --pieces;
    check(reading.pieceCount == pieces, "every piece is looked at");
    check(reading.pieces.size() + static_cast<size_t>(reading.malformed + reading.taken) == reading.pieceCount,
          "each piece is kept or counted as left out");
    bool taken[kColumns * kRows] = {};
    for (const SavedBoard::Piece& p : reading.pieces) {
        check(p.x >= 0 && p.x < kColumns && p.y >= 0 && p.y < kRows, "piece off the grid");
        check(p.level >= 1 && p.level <= kMaxLevel, "level out of range");
        bool& cell = taken[p.y * kColumns + p.x];
        check(!cell, "two pieces on one cell");
        cell = true;
    }

    const std::string kept = SavedBoard::write(reading.pieces);
    const SavedBoard::Reading again = SavedBoard::read(kept, kColumns, kRows, kMaxLevel);
    check(again.pieces == reading.pieces, "round trip changed the pieces");
    check(again.malformed == 0 && again.taken == 0 && again.capped == 0, "the written text is lawful");
    check(SavedBoard::write(again.pieces) == kept, "round trip changed the text");
    return 0;
}
