#pragma once
#include <array>

#include "data/ColorThemeData.h"
#include "data/KtDataChangeListener.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"
#include "ui/BasePanel.h"
#include "ui/CurrencyNode.h"

// The nine colour themes: a glowing swatch each in a scrolled grid of three by three, the chosen
// one marked with a tick and those not yet owned with their price. Tapping an owned theme chooses
// it; tapping another asks to buy it, or, when gold is short, offers gold for a rewarded video.
// Buying does not choose: the player taps the theme again. The panel repaints itself from the
// theme data's notification, so a purchase or a change from anywhere shows at once.
class ColorThemePanel : public BasePanel, public KtDataChangeListener {
public:
    static constexpr int THEME_PRICE = 100;

    // Null when the panel cannot be built; the caller then shows nothing. Show it with showPanel().
    static engine::RefPtr<ColorThemePanel> create();
    ColorThemePanel();

    virtual bool initPanel();

    void onBack(engine::Ref* sender);
    // The action of a theme button; its tag is the theme index.
    void onColorTheme(engine::Ref* sender);
    // One swatch button of that size: a dark rounded box with the colour glowing inside it.
    static engine::RefPtr<engine::MenuItemSprite> createThemeBtn(const engine::Size& size,
                                                                 const engine::Color4B& colour);
    void showBuyThemePanel(int index);
    void showLackGoldPanel();

    // Code 2: prices, tick and background follow the theme data. Code 3: the gold of a video
    // asked for by this panel.
    void dataChangedHandle(int code) override;

    void onEnter() override;
    void onExit() override;

    engine::MenuItemSprite* getThemeBtn(int index) const;
    CurrencyNode* getPriceNode(int index) const;
    engine::Node* getCheckMark() const { return checkMark.get(); }
    engine::ui::ScrollView* getScrollView() const { return scrollView.get(); }

private:
    void buildThemeGrid();
    void refreshThemes();
    void handleReward();

    // Indexed by theme; an entry stays empty when its button could not be made.
    std::array<engine::RefPtr<engine::MenuItemSprite>, ColorThemeData::THEME_COUNT> themeBtns;
    std::array<engine::RefPtr<CurrencyNode>, ColorThemeData::THEME_COUNT> priceNodes;
    engine::RefPtr<engine::Node> checkMark;
    engine::RefPtr<engine::ui::ScrollView> scrollView;
};
