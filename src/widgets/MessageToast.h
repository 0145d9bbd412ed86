#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

// A message in a black box, centred on the node's position; it takes itself off its parent
// `toastDuration` seconds after it enters the running scene.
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

    void onEnter() override;

private:
    float toastDuration = DEFAULT_DURATION;
};
