#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

enum CURRENCY_LOCATION : int {
    CURRENCY_LEFT = 0,  // icon at the left edge, number at the right edge
    CURRENCY_CENTER = 1,  // icon and number centred as a group
};

// The gold display: a dark box with a coin icon and a number. A number too wide for the box is
// shrunk to fit. The box is centred vertically on the node's origin and starts at its left.
class CurrencyNode : public engine::Node {
public:
    static engine::RefPtr<CurrencyNode> create(const engine::Size& size, const std::string& iconFrameName,
                                               CURRENCY_LOCATION location);

    virtual bool initCurrency(const engine::Size& size, const std::string& iconFrameName, CURRENCY_LOCATION location);

    // The number padded with zeros to `minDigits` digits; nothing when it is the number shown.
    void setCurrencyNum(int num, int minDigits);
    // A text instead of a number.
    void setCurrencyStr(const std::string& text);
    // Lays the icon and the number out again for the label's current width.
    void updateView();

    int getCurrentNum() const { return currentNum; }
    CURRENCY_LOCATION getLocation() const { return location; }
    engine::Scale9Sprite* getBgSprite() const { return bgSprite.get(); }
    engine::Sprite* getIconSprite() const { return iconSprite.get(); }
    engine::Label* getNumLabel() const { return numLabel.get(); }

private:
    engine::Size currencySize;
    CURRENCY_LOCATION location = CURRENCY_LEFT;
    int currentNum = -1;
    engine::RefPtr<engine::Scale9Sprite> bgSprite;
    engine::RefPtr<engine::Sprite> iconSprite;
    engine::RefPtr<engine::Label> numLabel;
};
