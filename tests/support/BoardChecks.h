#pragma once
// The board checks of the game loop, in the game's order, for tests and benchmarks that run a
// board without the game screen: while tiles are busy, the dead ones are taken off; on a board at
// rest, gravity and then the merge check run when due.
#include "board/GridPanel.h"

// Answers whether there was anything to do; `afterMergeCheck` runs right after a merge check.
template <class AfterMergeCheck>
bool runBoardChecks(GridPanel* board, AfterMergeCheck afterMergeCheck) {
    if (!board->isAllBlockNormal()) {
        board->cleanDeathBlock();
        return true;
    }
    bool worked = false;
    if (board->getIsNeedCheckMove()) {
        board->checkBlockMove();
        worked = true;
    }
    if (board->isNeedCheckMerge()) {
        board->checkBlockMerge();
        afterMergeCheck();
        worked = true;
    }
    return worked;
}

inline bool runBoardChecks(GridPanel* board) {
    return runBoardChecks(board, [] {});
}
