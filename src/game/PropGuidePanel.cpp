/*
 * Shows what a prop does: icon and description on top, with a running demonstration from
 * HelpPropDemo below. showFirstUseGuide is the entry from a game: it decides whether a guide is
 * due, builds it, and ties marking it as seen to the panel's closing. initGuidePanel lays
 * everything out in fractions of the panel, and parts that cannot be made are left out while the
 * rest still shows.
 */
#include "game/PropGuidePanel.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "kit/KtTextManager.h"
#include "menu/HelpPropDemo.h"
#include "ui/SafeBox.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/RightToLeft.h"

namespace {
// Indexed by prop type, in the same order as kTextKeys. A larger PROP_COUNT without new entries
// here would leave null pointers at the end of both tables.
const char* const kIconFrames[PropGuidePanel::PROP_COUNT] = {"icon_del.png", "icon_hammer.png", "icon_bomb.png",
                                                             "icon_flash.png"};
const char* const kTextKeys[PropGuidePanel::PROP_COUNT] = {"str_prop_delete", "str_prop_hammer", "str_prop_bomb",
                                                           "str_prop_lighting"};

// Guards the table lookups against a type outside 0 to 3.
bool isProp(int type) { return type >= 0 && type < PropGuidePanel::PROP_COUNT; }
}  // namespace

engine::RefPtr<PropGuidePanel> PropGuidePanel::create(int type) {
    return engine::makeRef<PropGuidePanel>([type](PropGuidePanel& panel) { return panel.initGuidePanel(type); });
}

PropGuidePanel::PropGuidePanel() {
    bgType = PANEL_BG_CORNER;
    showCloseBtn = true;
}

// Height also follows the panel's width. A panel 800 wide gives 704 x 320, a ratio of 2.2; the cap
// at that height would be 720, so it takes effect only if the factors change.
engine::Size PropGuidePanel::guideBoxSize(const engine::Size& panelSize) {
    engine::Size box(0.88f * panelSize.width, 0.4f * panelSize.width);
    if (box.width > MAX_BOX_RATIO * box.height) box.width = MAX_BOX_RATIO * box.height;
    return box;
}

bool PropGuidePanel::initGuidePanel(int propType) {
    const float W = SafeBox::size().width;
    const engine::Size size(0.8f * W, 0.5f * W);
    if (!initWithSize(size)) return false;
    // Stored before the check, so getType answers the number asked for even when it is unknown.
    type = propType;
    if (!isProp(type)) {
        // An unknown prop still gets a panel that can be closed, just nothing to show.
        engine::log("PropGuidePanel: no prop %d; the guide stays empty", type);
        return true;
    }
    // Icon and description read from the right in Arabic.
    if (engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(kIconFrames[type])) {
        RightToLeft::place(icon.get(), {0.16f * size.width, 0.85f * size.height}, size.width);
        bgNode->addChild(icon.get());
    } else {
        engine::log("PropGuidePanel: no icon (frame \"%s\" missing?)", kIconFrames[type]);
    }
    const engine::Size boxSize = guideBoxSize(size);
    const std::string text = KtTextManager::getInstance()->getStringByName(kTextKeys[type]);
    if (engine::RefPtr<engine::Label> label =
            KtLabelUtils::createLabelWithFontSizeAndColor(text, 0.05f * size.width, engine::Color4B::WHITE)) {
        RightToLeft::place(label.get(), {0.26f * size.width, 0.85f * size.height}, size.width, {0.0f, 0.5f});
        label->setMaxLineWidth(0.6f * size.width);
        // Centred on its line, it has as much room down to the demonstration as up to the panel's
        // edge, whichever is less; a longer text shrinks into it.
        const float boxTop = 0.35f * size.height + 0.5f * boxSize.height, margin = 0.02f * size.height;
        // On an 800 x 500 panel the demonstration's top is at 335 and the text line at 425, so
        // there is 90 below and 75 above. The smaller, less the margin of 10, leaves 65 each way
        // and a fit box 480 x 130.
        const float room = std::min(0.85f * size.height - boxTop, 0.15f * size.height) - margin;
        label->setFitBox({0.6f * size.width, 2 * room});
        bgNode->addChild(label.get());
    }
    engine::RefPtr<engine::Node> box = HelpPropDemo::create(type, boxSize);
    // Without a demonstration, demo stays null and the panel still opens with its icon and text.
    if (box) {
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(0.5f * size.width, 0.35f * size.height);
        bgNode->addChild(box.get());
        demo = box.get();
    }
    return true;
}

bool PropGuidePanel::showFirstUseGuide(int prop, const std::function<void()>& beforeOpening,
                                       std::function<void()> afterClosing) {
    // An unknown prop gets the same answer as one already guided, so the caller carries on.
    if (!isProp(prop)) return false;
    GameData* profile = GameData::getInstance();
    if (profile->isPropGuided(prop)) return false;
    engine::RefPtr<PropGuidePanel> panel = create(prop);
    if (!panel) {
        // Better to let the prop be used than to block it behind a guide that cannot be shown.
        engine::log("PropGuidePanel: the guide of prop %d cannot be built; the prop goes on without it", prop);
        return false;
    }
    // The order matters: the prop is marked as seen before afterClosing runs, because that may
    // choose the prop again and would otherwise find the guide still due and open it once more.
    panel->setRemoveCallback([prop, afterClosing = std::move(afterClosing)] {
        GameData::getInstance()->propGuideFinish(prop);
        if (afterClosing) afterClosing();
    });
    // Runs only once the panel exists, so a failed build never leaves the game paused with nothing
    // to close.
    if (beforeOpening) beforeOpening();
    panel->showPanel();
    return true;
}

// This and the three methods below only forward to HelpPropDemo, so a change to a demonstration
// belongs there.
engine::RefPtr<engine::Node> PropGuidePanel::createDeletePropGuide(const engine::Size& boxSize) {
    return HelpPropDemo::createDeleteDemo(boxSize);
}

engine::RefPtr<engine::Node> PropGuidePanel::createHammerPropGuide(const engine::Size& boxSize) {
    return HelpPropDemo::createHammerDemo(boxSize);
}

engine::RefPtr<engine::Node> PropGuidePanel::createBombPropGuide(const engine::Size& boxSize) {
    return HelpPropDemo::createBombDemo(boxSize);
}

engine::RefPtr<engine::Node> PropGuidePanel::createLightingPropGuide(const engine::Size& boxSize) {
    return HelpPropDemo::createLightningDemo(boxSize);
}
