#pragma once
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItemSprite.h"
#include "ui/KtKeyBackListener.h"
#include "widgets/KtShaderNode.h"
#include "widgets/Modal.h"

// Background styles of a panel.
enum PANEL_BG_TYPE : int {
    PANEL_BG_PLAIN = 0,  // an empty node of the window's size
    PANEL_BG_CORNER = 1,  // a rounded nine-slice panel in the theme's dark colour
    PANEL_BG_GLOW = 2,  // a shader rectangle glowing in the theme's main colour
};

// The base of every modal panel. A panel dims what lies beneath it, swallows every touch while it
// is in the scene, opens by growing its background from 0.1 to full size and closes by shrinking
// it again, both in 0.15 s; then it runs its remove callback and leaves the scene. Several panels
// can be open at once, each on the running scene at z-order 900. A subclass sets `bgType` and
// `showCloseBtn` in its constructor, calls initWithSize first from its own initialiser and then
// adds its content to `bgNode`. Sizes and positions are those of the layout (SafeBox): on a window
// wider than a phone the background is shown scaled into the box.
class BasePanel : public engine::Node, public KtKeyBackListener, public Modal {
public:
    static constexpr int PANEL_Z_ORDER = 900;
    static constexpr float ANIMATION_SECONDS = 0.15f;
    static constexpr float HIDDEN_SCALE = 0.1f;

    BasePanel() = default;
    ~BasePanel() override;

    // Builds the dimmer, the background and the close button and sets the panel tag.
    virtual bool initWithSize(const engine::Size& size);
    // Back: the button sound, then closing.
    void onKeyBackHandle() override;
    // The close button's action: the button sound, then removePanel().
    virtual void onClose(engine::Ref* sender);
    // Adds the panel to the running scene and plays the opening animation.
    virtual void showPanel();
    // Plays the closing animation, then runs the remove callback and takes the panel out of the
    // scene. Once closing, further calls do nothing.
    virtual void removePanel();

    void setTouchCloseEnable(bool enable) { touchCloseEnable = enable; }
    void setRemoveCallback(std::function<void()> callback) { removeCallback = std::move(callback); }
    // Re-tints the background with the current theme.
    void updateThemeColor();

    engine::Node* getBgNode() const { return bgNode.get(); }
    engine::MenuItemSprite* getCloseBtn() const { return closeBtn.get(); }
    int getBgType() const { return bgType; }
    const engine::Size& getPanelSize() const { return panelSize; }
    bool isClosing() const { return closing; }
    bool isModalOpen() const override { return getParent() && !closing; }
    bool isModalOpening() const override;

    // While the panel is in the running scene a change of the device's settings calls
    // onDeviceSettingsChanged() (after the scene has repainted its tiles and captions).
    void onEnter() override;
    void onExit() override;

protected:
    // What the panel redoes when the device's settings change: here, its normal buttons' captions
    // take the look asked for (GameLogic::refreshNormalCaptions).
    virtual void onDeviceSettingsChanged();

    engine::RefPtr<engine::Node> bgNode;
    engine::RefPtr<engine::MenuItemSprite> closeBtn;
    int bgType = PANEL_BG_CORNER;
    bool showCloseBtn = false;
    bool touchCloseEnable = false;
    std::function<void()> removeCallback;

private:
    bool buildBackground(const engine::Size& size);
    void addCloseButton(const engine::Size& size);
    void addBackdrop(const engine::Size& size);
    void finishClosing();

    engine::Size panelSize;
    engine::RefPtr<KtShaderNode> backdrop;  // the glow around a full-box panel on a wide window
    float shownScale = 1;  // the background's scale when open: the box's
    bool closing = false;
};
