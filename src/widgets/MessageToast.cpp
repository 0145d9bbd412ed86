#include "widgets/MessageToast.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"
#include "widgets/KtLabelUtils.h"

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

void MessageToast::onEnter() {
    engine::Node::onEnter();
    // Entering again (moved to another parent) starts the wait afresh rather than adding a second one.
    stopActionByTag(REMOVAL_ACTION_TAG);
    engine::RefPtr<engine::Sequence> removal =
        engine::Sequence::create({engine::DelayTime::create(toastDuration), engine::RemoveSelf::create()});
    if (!removal) return;
    removal->setTag(REMOVAL_ACTION_TAG);
    runAction(removal.get());
}
