/*
 * Shows a number or a text beside an icon in a box and refits the pair when the text changes.
 * initCurrency builds the box with the icon and the label as its children, so their positions are
 * in the box's own points; both setters then change the label and call updateView, which scales it
 * and moves the two. The setters and updateView rely on the label that a successful initCurrency
 * guarantees, while the icon may be absent.
 */
#include "ui/CurrencyNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "kit/KtTools.h"
#include "widgets/GameLogic.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/RightToLeft.h"

namespace {
const char* const kBoxFrame = "bg_box_lite.png";
const engine::Color3B kBoxColor(16, 16, 16);
constexpr float kIconHeight = 0.84f;  // of the box's height
}  // namespace

engine::RefPtr<CurrencyNode> CurrencyNode::create(const engine::Size& size, const std::string& iconFrameName,
                                                  CURRENCY_LOCATION location) {
    return engine::makeRef<CurrencyNode>(
        [&](CurrencyNode& node) { return node.initCurrency(size, iconFrameName, location); });
}

bool CurrencyNode::initCurrency(const engine::Size& size, const std::string& iconFrameName, CURRENCY_LOCATION where) {
    if (!engine::Node::init()) return false;
    currencySize = size;
    location = where;
    setContentSize(size);
    const float w = size.width, h = size.height;

    bgSprite = GameLogic::createScale9Spite(kBoxFrame, size, kBoxColor);
    if (!bgSprite) {
        engine::log("CurrencyNode: no box (frame \"%s\" missing?)", kBoxFrame);
        return false;
    }
    bgSprite->setAnchorPoint({0.0f, 0.5f});
    bgSprite->setPosition(0, 0);
    addChild(bgSprite.get());

    iconSprite = engine::Sprite::createWithSpriteFrameName(iconFrameName);
    if (iconSprite) {
        const float ih = iconSprite->getContentSize().height;
        // In a box 100 high a picture 50 high is scaled by 0.84 * 100 / 50 = 1.68.
        if (ih > 0) iconSprite->setScale(kIconHeight * h / ih);
        RightToLeft::place(iconSprite.get(), {0.05f * w, 0.5f * h}, w, {0.0f, 0.5f});
        bgSprite->addChild(iconSprite.get());
    } else {
        engine::log("CurrencyNode: icon frame \"%s\" is missing; the number stands alone", iconFrameName.c_str());
    }

    numLabel = KtLabelUtils::createLabelWithFontSizeAndColor("0", 0.6f * h, engine::Color4B::WHITE);
    if (!numLabel) return false;
    RightToLeft::place(numLabel.get(), {0.95f * w, 0.5f * h}, w, {1.0f, 0.5f});
    bgSprite->addChild(numLabel.get());
    return true;
}

void CurrencyNode::setCurrencyNum(int num, int minDigits) {
    // currentNum starts at -1, so a first 0 passes and is laid out although the label already
    // reads 0.
    if (num == currentNum) return;
    numLabel->setString(KtTools::ktIntToStr(num, minDigits));
    currentNum = num;
    updateView();
}

void CurrencyNode::setCurrencyStr(const std::string& text) {
    numLabel->setString(text);
    // The number is no longer shown: setting it again must show it.
    currentNum = -1;
    updateView();
}

void CurrencyNode::updateView() {
    const float w = currencySize.width, h = currencySize.height;
    const float icon = kIconHeight * h;
    const float labelWidth = numLabel->getContentSize().width;
    // What is left after the icon, a margin of 0.1 icon at each side and a gap of 0.1: with w 300
    // and h 100 the icon takes 84 and the room is 190.8, so a label 212 wide is scaled by 0.9.
    const float room = std::max(0.0f, w - 1.3f * icon);
    const float scale = labelWidth > room ? room / labelWidth : 1.0f;
    numLabel->setScale(scale);
    // Centred, a number 100 wide beside an icon of 84 in a width of 300 gives x = (300 - 100 - 84)
    // / 2 = 58. The icon's height also serves as its width, and its space is kept when there is no
    // icon.
    const float x = location == CURRENCY_CENTER ? (w - scale * labelWidth - icon) / 2 : 0.1f * icon;
    // Icon first, then the number, from the reading start (the right in Arabic).
    if (iconSprite) iconSprite->setPosition(RightToLeft::x(x, w), 0.5f * h);
    numLabel->setPosition(RightToLeft::x(w - x, w), 0.5f * h);
}
