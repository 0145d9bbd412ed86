#pragma once
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Node.h"
#include "widgets/Modal.h"

// The aiming overlay of hammer, bomb and lightning: it dims the whole screen except a rounded window
// over the occupied part of the board, shows the prop's icon, what it does and a hint, and offers a
// close button that cancels the prop. Touches that begin inside the window are left to the game
// screen, which uses the prop on the cell under the lifted finger; every other touch is swallowed.
// It sits above every panel and leaves without an animation.
class PropUsePanel : public engine::Node, public Modal {
public:
    static constexpr int PROP_USE_PANEL_TAG = 2577;
    static constexpr int PROP_USE_PANEL_Z = 990;

    static engine::RefPtr<PropUsePanel> create(int prop, const engine::Rect& rect);

    virtual bool initPanel(int prop, const engine::Rect& rect);
    // The close button: the button sound, then removePanel().
    virtual void onClose(engine::Ref* sender);
    // Adds the overlay to the running scene, above every panel.
    virtual void showPanel();
    // Runs the remove callback, then leaves its parent.
    virtual void removePanel();

    void setRemoveCallback(std::function<void()> callback) { removeCallback = std::move(callback); }

    const engine::Rect& getTargetRect() const { return targetRect; }
    engine::ClippingNode* getClipNode() const { return clipNode.get(); }
    bool isModalOpen() const override { return getParent() != nullptr; }

    void onEnter() override;
    void onExit() override;

private:
    engine::RefPtr<engine::ClippingNode> clipNode;
    std::function<void()> removeCallback;
    engine::Rect targetRect;
    bool closeOnOutsideTap = false;
};
