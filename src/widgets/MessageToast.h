#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

// A message in a black box, centred on the node's position; it takes itself off its parent
// `toastDuration` seconds after it is first shown in the running scene.
//
// Shown with showIn(), it is seen at once and for its whole time, whatever dialog opens or closes
// meanwhile. It stands where it covers none of the texts and buttons of the open dialog on top (or
// of the screen, with none open): the nearest such place above or below the one asked for, outside
// the dialog if there is room; where there is none, at the place asked for, above the dialog. It
// finds its place again when another dialog comes on top or the one on top goes.
class MessageToast : public engine::Node {
public:
    static constexpr float DEFAULT_DURATION = 4.0f;
    static constexpr float FONT_SIZE = 46.0f;
    static constexpr float WRAP_WIDTH_RATIO = 0.6f;  // of the window width
    static constexpr float BOX_RATIO = 1.2f;  // of the label's size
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
    bool managed = false;  // placed by showIn(), not by hand
    bool shown = false;  // in the running scene: its time runs
    bool placed = false;  // placed at least once
    bool stale = false;  // placed while a dialog was still opening
    engine::Node* context = nullptr;  // the dialog on top when it was last placed (not held)
};
