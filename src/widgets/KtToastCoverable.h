#pragma once

// A node a toast may cover, texts and all (a tile of the board: its number is no message).
class KtToastCoverable {
public:
    virtual ~KtToastCoverable() = default;
};
