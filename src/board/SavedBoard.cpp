#include "board/SavedBoard.h"

#include <climits>
#include <cstdio>

#include "kit/KtTools.h"

namespace {

// atoi's reading, but false for a number that does not fit an int, where atoi's result is
// undefined.
bool readNumber(const std::string& text, int& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : static_cast<long long>(INT_MAX);
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) return false;
    }
    out = static_cast<int>(negative ? -value : value);
    return true;
}

bool readPiece(const std::string& text, SavedBoard::Piece& piece) {
    std::vector<std::string> parts = KtTools::ktSplit(text, "-");
    if (parts.size() != 3) return false;
    return readNumber(parts[0], piece.level) && readNumber(parts[1], piece.x) && readNumber(parts[2], piece.y);
}

}  // namespace

SavedBoard::Reading SavedBoard::read(const std::string& text, int columns, int rows, int maxLevel) {
    Reading reading;
    if (text.empty() || columns < 1 || rows < 1) return reading;
    std::vector<bool> occupied(static_cast<size_t>(columns) * static_cast<size_t>(rows), false);
    const std::vector<std::string> pieces = KtTools::ktSplit(text, "#");
    reading.pieceCount = pieces.size();
    for (const std::string& item : pieces) {
        Piece piece;
        // Level 1 is the smallest tile; anything lower would break the merge rules and the labels.
        if (!readPiece(item, piece) || piece.level < 1 || piece.x < 0 || piece.y < 0 || piece.x >= columns ||
            piece.y >= rows) {
            ++reading.malformed;
            continue;
        }
        // One tile a cell: stacked tiles would merge with each other, and an edited text could
        // otherwise put thousands on the board.
        const size_t cell = static_cast<size_t>(piece.y) * static_cast<size_t>(columns) + static_cast<size_t>(piece.x);
        if (occupied[cell]) {
            ++reading.taken;
            continue;
        }
        occupied[cell] = true;
        if (piece.level > maxLevel) {
            piece.level = maxLevel;
            ++reading.capped;
        }
        reading.pieces.push_back(piece);
    }
    return reading;
}

std::string SavedBoard::pieceText(const Piece& piece) {
    char item[64];
    std::snprintf(item, sizeof item, "%d-%d-%d", piece.level, piece.x, piece.y);
    return item;
}

std::string SavedBoard::write(const std::vector<Piece>& pieces) {
    std::string text;
    for (const Piece& piece : pieces) {
        if (!text.empty()) text += "#";
        text += pieceText(piece);
    }
    return text;
}
