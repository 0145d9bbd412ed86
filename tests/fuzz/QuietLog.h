#pragma once
#include "engine/base/Log.h"

// The engine's notes on each malformed input would fill a fuzz run's log many megabytes deep; the
// sanitizers' reports still go to standard error.
inline void silenceEngineLog() {
    static const bool silenced = [] {
        engine::setLogEcho(false);
        return true;
    }();
    (void)silenced;
}
