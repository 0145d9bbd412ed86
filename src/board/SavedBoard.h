#pragma once
#include <string>
#include <vector>

// The text an unfinished game's board is stored in: "level-x-y" for each tile, joined by "#".
// Reading it is reading outside data (an edited or damaged store), so it takes only what makes a
// lawful board: whole pieces on the grid, one tile a cell, levels from 1 to the infinity tile's.
class SavedBoard {
public:
    struct Piece {
        int level = 0;
        int x = 0;
        int y = 0;
        bool operator==(const Piece& o) const { return level == o.level && x == o.x && y == o.y; }
    };
    struct Reading {
        std::vector<Piece> pieces;  // in the order of the text
        size_t pieceCount = 0;  // pieces in the text, kept or not
        int malformed = 0;  // not three numbers, a level below 1, or off the grid
        int taken = 0;  // on a cell an earlier piece has
        int capped = 0;  // levels above the highest, read as it
    };

    // The pieces of `text` on a grid of `columns` x `rows`. Numbers are read as the C library's
    // atoi reads them (leading blanks and a sign, digits up to the first other character, none
    // giving 0), except that one past the int range makes its piece malformed.
    static Reading read(const std::string& text, int columns, int rows, int maxLevel);
    static std::string write(const std::vector<Piece>& pieces);
    // One piece as the text has it.
    static std::string pieceText(const Piece& piece);
};
