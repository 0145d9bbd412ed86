#pragma once

// A node that holds the player's attention while it is open (the game's panels and the prop
// overlay). A toast shown while one is open keeps clear of its texts and buttons, or waits until it
// closes, and lasts no longer than it does.
class Modal {
public:
    virtual ~Modal() = default;
    // In the running scene and not on its way out.
    virtual bool isModalOpen() const = 0;
    // Still growing to its full size, so its texts are not yet where they will stay.
    virtual bool isModalOpening() const { return false; }
};
