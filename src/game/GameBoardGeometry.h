#pragma once

// Where the board sits on a window of a given size: the cell side and column count follow the
// aspect ratio, the rows fill what the top bar and the prop bar leave.
struct GameBoardGeometry {
    int gridCountX = 7;
    float gridWidth = 0;  // c, the side of a cell
    int rows = 0;
    float gap = 0;  // g, the spare height left over, split into thirds
    float left = 0;  // L, the grid's left edge
    float bottom = 0;  // N, the grid's bottom edge
    float top = 0;  // T, the grid's top edge (the band starts here)
};
