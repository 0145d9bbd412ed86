#include "widgets/MessageToast.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/Modal.h"
#include "widgets/ToastPlacement.h"

engine::RefPtr<MessageToast> MessageToast::create() {
    return engine::makeRef<MessageToast>([](MessageToast& t) { return t.init(); });
}

bool MessageToast::setData(const std::string& text, float seconds) {
    engine::RefPtr<engine::Label> label = KtLabelUtils::createLabelWithFontSize(text, FONT_SIZE, "");
    if (!label) {
        engine::log("MessageToast: no label for \"%s\"; the toast is not shown", text.c_str());
        return false;
    }
    const engine::Size measured = label->getContentSize();
    const float wrapWidth = engine::Director::getInstance()->getWinSize().width * WRAP_WIDTH_RATIO;
    if (measured.width > wrapWidth) label->setMaxLineWidth(wrapWidth);
    engine::log("Toast msg ---> %s  =========size:(%.2f, %.2f)", text.c_str(), measured.width, measured.height);
    label->setPosition(engine::Vec2::ZERO);
    addChild(label);
    toastDuration = seconds;

    const engine::Size shown = label->getContentSize();
    engine::RefPtr<engine::LayerColor> box =
        engine::LayerColor::create(engine::Color4B::BLACK, shown.width * BOX_RATIO, shown.height * BOX_RATIO);
    if (box) {
        box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        box->setPosition(engine::Vec2::ZERO);
        addChild(box, -1);
    }
    return true;
}

void MessageToast::showIn(engine::Node* scene, const engine::Vec2& point, int z) {
    if (!scene) return;
    managed = true;
    wanted = point;
    setPosition(point);
    scene->addChild(this, z);
}

void MessageToast::onEnter() {
    engine::Node::onEnter();
    // Shown at once, for its whole time, whatever opens or closes meanwhile.
    startTimer();
    shown = true;
    if (!managed) return;
    check();
    schedule([this](float) { check(); }, CHECK_SECONDS, "toastPlacement");
}

void MessageToast::onExit() {
    unschedule("toastPlacement");
    engine::Node::onExit();
}

void MessageToast::startTimer() {
    // Entering again (moved to another parent) starts the wait afresh rather than adding a second one.
    stopActionByTag(REMOVAL_ACTION_TAG);
    engine::RefPtr<engine::Sequence> removal =
        engine::Sequence::create({engine::DelayTime::create(toastDuration), engine::RemoveSelf::create()});
    if (!removal) return;
    removal->setTag(REMOVAL_ACTION_TAG);
    runAction(removal.get());
}

// Keeps the toast clear of the texts of what is on top; called on entering and then a few times a
// second. Where no clear place exists it stands where it was asked to be, above everything.
void MessageToast::check() {
    engine::Node* scene = getParent();
    if (!scene) return;
    engine::Node* top = ToastPlacement::topModal(scene);
    auto* modal = dynamic_cast<Modal*>(top);
    // A dialog still growing open has not yet shown where its texts will be: placed again once it has.
    if (modal && modal->isModalOpening()) {
        if (!placed) setPosition(wanted);
        placed = true;
        stale = true;
        return;
    }
    if (placed && !stale && top == context) return;
    context = top;
    placed = true;
    stale = false;
    if (!place()) setPosition(wanted);
}

bool MessageToast::place() {
    engine::Size size;
    for (engine::Node* child : getChildren())
        if (child->getLocalZOrder() < 0) size = child->getContentSize();  // the black box
    engine::Vec2 at;
    if (!ToastPlacement::findPlace(getParent(), size, wanted, at)) return false;
    setPosition(at);
    return true;
}
