#pragma once
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "ui/BasePanel.h"

// The guide a player sees the first time a prop is chosen: the prop's icon and description above a
// looping demonstration on a few tiles. Prop 0 delete, 1 hammer, 2 bomb, 3 lightning.
class PropGuidePanel : public BasePanel {
public:
    static constexpr int PROP_COUNT = 4;
    // Widest box for its height; the help pages on wide screens keep to it as well.
    static constexpr float MAX_BOX_RATIO = 2.25f;

    // The caller sets the remove callback and shows it.
    static engine::RefPtr<PropGuidePanel> create(int type);
    PropGuidePanel();

    virtual bool initGuidePanel(int type);

    // When the player has not seen this prop's guide: runs beforeOpening (the game screen pauses) and
    // opens it; closing it marks the guide as seen and runs afterClosing (the game goes on and
    // chooses the prop again). Answers true when the guide opened (the caller then stops); false
    // when it was seen already or could not be built. Call-backs rather than the game screen itself,
    // which includes this panel.
    static bool showFirstUseGuide(int prop, const std::function<void()>& beforeOpening,
                                  std::function<void()> afterClosing);

    // The box of the panel's demonstration for a panel of that size, kept to MAX_BOX_RATIO.
    static engine::Size guideBoxSize(const engine::Size& panelSize);

    // The demonstration boxes, each already running its loop (shared with the help pages).
    // "Lighting" is the lightning prop, kept so on purpose: outside suites call it by this name.
    static engine::RefPtr<engine::Node> createDeletePropGuide(const engine::Size& boxSize);
    static engine::RefPtr<engine::Node> createHammerPropGuide(const engine::Size& boxSize);
    static engine::RefPtr<engine::Node> createBombPropGuide(const engine::Size& boxSize);
    static engine::RefPtr<engine::Node> createLightingPropGuide(const engine::Size& boxSize);

    int getType() const { return type; }
    engine::Node* getDemo() const { return demo; }

private:
    int type = -1;
    engine::Node* demo = nullptr;  // a child of the background
};
