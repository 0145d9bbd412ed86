#pragma once

// Tells the player once a run that progress cannot be saved (a read-only or full data folder,
// another copy of the game on it). The settings store reports each failed flush; the toast waits
// for the next frame, so that it shows on whatever scene runs then. The game goes on, and every
// later change tries to save again.
//
// A port may say more about its store (kEventPortNotice: the browser's second tab, a tab that took
// the store over, a browser that keeps nothing): its text shows as a toast once the splash is
// over, and a failed flush after it adds no second one.
class SaveFailureNotice {
public:
    // At launch, on the settings store of this run.
    static void watch();
};
