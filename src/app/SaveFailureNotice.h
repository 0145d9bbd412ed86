#pragma once

// Tells the player once a run that progress cannot be saved (a read-only or full data folder,
// another copy of the game on it). The settings store reports each failed flush; the toast waits
// for the next frame, so that it shows on whatever scene runs then. The game goes on, and every
// later change tries to save again.
class SaveFailureNotice {
public:
    // At launch, on the settings store of this run.
    static void watch();
};
