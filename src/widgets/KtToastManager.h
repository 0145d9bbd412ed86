#pragma once
#include <string>

#include "engine/base/Geometry.h"

// Short messages over everything (depth 999) in the running scene; nothing is shown without one.
// A toast is seen at once and for its whole time; it keeps clear of the texts and buttons of the
// dialog it is shown over (or of the screen) where it can (MessageToast). Toasts do not queue: two
// shown together overlap, the later on top.
class KtToastManager {
public:
    static constexpr float TOAST_SECONDS = 4.0f;  // every toast of the game lasts this long
    static constexpr int TOAST_DEPTH = 999;

    // At the centre of the window.
    static void showToast(const std::string& text, float seconds);
    // Centred on `point` (window coordinates).
    static void showToast(const std::string& text, const engine::Vec2& point, float seconds);
    // The localised text of `key`.
    static void showToastWithPlist(const std::string& key, float seconds);
    static void showToastWithPlist(const std::string& key, const engine::Vec2& point, float seconds);
};
