#pragma once

// Build settings shown to the player (splash notice, window title).
struct GameInfo {
    static const char* title();
    static const char* copyrightHolder();
    static const char* registrationNumber();
};
