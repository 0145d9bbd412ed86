#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

// A message in a black box, centred on the node's position; it takes itself off its parent
// `toastDuration` seconds after it is first shown in the running scene.
//
// Shown with showIn(), it stands where it covers none of the texts and buttons of the open dialog
// on top (or of the screen, with none open): the nearest such place above or below the one asked
// for, outside the dialog if there is room. It waits unseen while the dialog is still opening or
// while there is no such place, and once seen it belongs to that dialog and leaves with it. A
// dialog opened above it later is kept clear of too: the toast moves, or hides while it cannot.
class MessageToast : public engine::Node {
public:
    static constexpr float DEFAULT_DURATION = 4.0f;
    static constexpr float FONT_SIZE = 46.0f;
    static constexpr float WRAP_WIDTH_RATIO = 0.6f;   // of the window width
    static constexpr float BOX_RATIO = 1.2f;          // of the label's size
    static constexpr int REMOVAL_ACTION_TAG = 0x70A57;

    static engine::RefPtr<MessageToast> create();

    // Builds the label and its box. False (nothing built) when the label cannot be made.
    bool setData(const std::string& text, float seconds);
    float getToastDuration() const { return toastDuration; }

    // Adds the toast to `scene` (depth `z`), placed as near `point` as the rules above allow.
    void showIn(engine::Node* scene, const engine::Vec2& point, int z);

    void onEnter() override;
    void onExit() override;

private:
    static constexpr float CHECK_SECONDS = 0.05f;
    void check();
    bool place();
    void startTimer();

    float toastDuration = DEFAULT_DURATION;
    engine::Vec2 wanted;
    bool managed = false;                 // placed by showIn(), not by hand
    bool shown = false;                   // seen at least once: its time runs
    engine::RefPtr<engine::Node> owner;   // the dialog it was first seen over; null: the screen
    engine::Node* context = nullptr;      // the dialog on top when it was last placed (not held)
};
