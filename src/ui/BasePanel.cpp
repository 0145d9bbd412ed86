/*
 * Gives a panel its dimmed screen, background, close button and the animations for opening and
 * closing. A subclass sets its style fields and calls initWithSize, then showPanel adds the panel
 * to the running scene and grows the background to its shown scale. The close button, the Back key
 * and, where enabled, a touch lead to removePanel, which shrinks the background and lets
 * finishClosing take the node out. Once the closing flag is set, further requests do nothing.
 */
#include "ui/BasePanel.h"

#include <cmath>

#include "data/ColorThemeData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "kit/KtSoundEngine.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtShaderNode.h"

namespace {
const char* const kCornerFrame = "round_corner.png";
const char* const kCloseFrame = "btn_close.png";
const char* const kGlowShader = "shaders/center_glow_bg.frag";
const engine::Color4B kDimColor(0, 0, 0, 200);
}  // namespace

BasePanel::~BasePanel() = default;

// bgType and showCloseBtn are read here, so they must be set beforehand. The node itself covers
// the whole window for the dimming, while the content goes into bgNode, which is centred and
// scaled on its own.
bool BasePanel::initWithSize(const engine::Size& size) {
    if (!engine::Node::init()) return false;
    panelSize = size;
    shownScale = SafeBox::get().scale;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    engine::RefPtr<engine::LayerColor> dim = engine::LayerColor::create(kDimColor, win.width, win.height);
    if (dim) addChild(dim.get());
    if (!buildBackground(size)) return false;
    bgNode->setPosition(win.width / 2, win.height / 2);
    addChild(bgNode.get());
    addBackdrop(size);
    if (showCloseBtn) addCloseButton(size);
    // BaseLayer::handleKeyBack finds open panels by this tag among the scene's children.
    setTag(PANEL_TAG);
    return true;
}

bool BasePanel::buildBackground(const engine::Size& size) {
    switch (bgType) {
        case PANEL_BG_PLAIN:
            // Its content is laid out in the box of phone proportions, centred in the window.
            bgNode = engine::Node::create();
            if (bgNode) {
                bgNode->setContentSize(SafeBox::size());
                bgNode->setAnchorPoint({0.5f, 0.5f});
            }
            break;
        case PANEL_BG_CORNER: bgNode = engine::Scale9Sprite::create(kCornerFrame, size); break;
        case PANEL_BG_GLOW: {
            engine::RefPtr<KtShaderNode> glow = KtShaderNode::create("", kGlowShader, size.width, size.height);
            if (glow) glow->setKeepsPicture(true);
            bgNode = glow;
            break;
        }
        default: engine::log("BasePanel: background style %d does not exist", bgType); return false;
    }
    if (!bgNode) {
        engine::log("BasePanel: no background of style %d (frame \"%s\" missing?)", bgType, kCornerFrame);
        return false;
    }
    updateThemeColor();
    return true;
}

// A glowing panel as large as the box fills the window around it with the same glow, so that a
// wide window shows no strip of the dimmed screen beside it.
void BasePanel::addBackdrop(const engine::Size& size) {
    // Dividing by the scale makes up for the shrinking: a window 1600 wide at a scale of 0.8 needs
    // 2000 points, which show as 1600 again.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const SafeBox box = SafeBox::get();
    if (bgType != PANEL_BG_GLOW || box.isWholeWindow() || size.width < box.layoutSize.width ||
        size.height < box.layoutSize.height)
        return;
    // In the background's own points, which are shown at the box's scale.
    backdrop = KtShaderNode::create("", kGlowShader, win.width / box.scale, win.height / box.scale);
    if (!backdrop) return;
    backdrop->setKeepsPicture(true);
    backdrop->setPosition(size.width / 2, size.height / 2);
    bgNode->addChild(backdrop.get(), -1);
    // buildBackground applied the colour before the backdrop existed, so it is applied again.
    updateThemeColor();
}

void BasePanel::addCloseButton(const engine::Size& size) {
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    closeBtn = GameLogic::createIconBtn(kCloseFrame, "");
    if (!menu || !closeBtn) {
        engine::log("BasePanel: no close button (frame \"%s\" missing?)", kCloseFrame);
        // Left null on failure, so a subclass has to check closeBtn before moving it.
        closeBtn.reset();
        return;
    }
    menu->setPosition(0, 0);
    closeBtn->setPosition(0.98f * size.width, 0.98f * size.height);
    closeBtn->setCallback([this](engine::Ref* sender) { onClose(sender); });
    menu->addItem(closeBtn.get());
    bgNode->addChild(menu.get());
}

void BasePanel::onKeyBackHandle() { onClose(nullptr); }

// The flag is tested before the sound, so taps during the shrinking stay silent. removePanel is
// virtual, which lets WheelPanel pay out owed prizes before the panel goes.
void BasePanel::onClose(engine::Ref*) {
    if (closing) return;
    KtSoundEngine::getInstance()->playButtonSound();
    removePanel();
}

void BasePanel::showPanel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("BasePanel: no running scene to show a %s on", getTypeName().c_str());
        return;
    }
    // A panel that already has a parent is left as it is, so a second call neither adds it twice
    // nor restarts the animation.
    if (getParent()) return;
    scene->addChild(this, PANEL_Z_ORDER);
    if (!bgNode) return;
    bgNode->setScale(HIDDEN_SCALE * shownScale);
    bgNode->runAction(engine::ScaleTo::create(ANIMATION_SECONDS, shownScale).get());
}

// Read from the scale and not from a flag, so nothing needs resetting when the growth ends. The
// tolerance absorbs float rounding.
bool BasePanel::isModalOpening() const {
    return !closing && bgNode && std::fabs(bgNode->getScale() - shownScale) > 1e-4f;
}

// closing stays set, so later calls return here and finishClosing is queued once.
void BasePanel::removePanel() {
    if (!bgNode || closing) return;
    closing = true;
    // A close during the opening shrinks from where the opening had got to.
    bgNode->stopAllActions();
    bgNode->runAction(engine::Sequence::create({engine::ScaleTo::create(ANIMATION_SECONDS, HIDDEN_SCALE * shownScale),
                                                engine::CallFunc::create([this] { finishClosing(); })})
                          .get());
}

void BasePanel::finishClosing() {
    engine::RefPtr<BasePanel> keep(this);  // the callback or the removal may drop the last other hold
    // The callback runs while the panel has not yet been removed from its parent.
    if (removeCallback) removeCallback();
    removeFromParentAndCleanup(true);
}

// Only the corner and glow styles take a theme colour; the plain one is left alone.
void BasePanel::updateThemeColor() {
    if (!bgNode) return;
    ColorThemeData* theme = ColorThemeData::getInstance();
    if (bgType == PANEL_BG_CORNER) {
        bgNode->setColor(theme->getDarkColor().rgb());
    } else if (bgType == PANEL_BG_GLOW) {
        if (auto* glow = dynamic_cast<KtShaderNode*>(bgNode.get())) glow->setMainColor(theme->getMainColor());
        if (backdrop) backdrop->setMainColor(theme->getMainColor());
    }
}

// Listeners are added on each entry and dropped in onExit, so a panel that enters again does not
// hear events twice.
void BasePanel::onEnter() {
    engine::Node::onEnter();
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->setSwallowTouches(true);
    // Every touch is claimed, so nothing beneath the panel hears it; its own buttons, drawn above
    // it, hear theirs first.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        // Goes straight to removePanel, so a touch close makes no button sound as onClose does.
        if (touchCloseEnable) removePanel();
    };
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener.get(), this);
    if (auto device = engine::EventListenerCustom::create(engine::kEventDeviceSettingsChanged,
                                                          [this](engine::Event*) { onDeviceSettingsChanged(); }))
        eventDispatcher_->addEventListenerWithSceneGraphPriority(device.get(), this);
}

void BasePanel::onDeviceSettingsChanged() { GameLogic::refreshNormalCaptions(this); }

// Removal by target also takes the listeners a subclass tied to this node, such as WheelPanel's
// app listeners.
void BasePanel::onExit() {
    eventDispatcher_->removeEventListenersForTarget(this);
    engine::Node::onExit();
}
