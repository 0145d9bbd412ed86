/*
 * Edits the theme's main colour through three channel rows and shows it on a preview grid. The
 * rows start from the current theme colour; a changed row runs valuesChanged, which copies the
 * rows into the members and passes them on to the theme, the preview and the panel.
 */
#include "devtools/TestColorThemePanel.h"

#include "data/ColorThemeData.h"
#include "engine/core/Director.h"
#include "widgets/KtShaderNode.h"

engine::RefPtr<TestColorThemePanel> TestColorThemePanel::create() {
    return engine::makeRef<TestColorThemePanel>([](TestColorThemePanel& panel) { return panel.initPanel(); });
}

TestColorThemePanel::TestColorThemePanel() {
    bgType = PANEL_BG_GLOW;
    showCloseBtn = true;
}

bool TestColorThemePanel::initPanel() {
    const engine::Color4B main = ColorThemeData::getInstance()->getMainColor();
    const std::vector<RowSetup> setups = {
        {"R:", 0.94f, {219, 50, 54}, main.r},
        {"G:", 0.85f, {60, 186, 84}, main.g},
        {"B:", 0.76f, {72, 133, 237}, main.b},
    };
    if (!initRows(setups, kMaxValue)) return false;
    storeValues();
    const float win = engine::Director::getInstance()->getWinSize().width;
    // Seven cells of an eighth of the window width cover 0.875 of it.
    addPreview(0.125f * win, kColumns, kRows, main);
    return true;
}

void TestColorThemePanel::storeValues() {
    redValue = getValue(kRowRed);
    greenValue = getValue(kRowGreen);
    blueValue = getValue(kRowBlue);
}

void TestColorThemePanel::valuesChanged() {
    storeValues();
    updateThemeColor();
}

void TestColorThemePanel::updateThemeColor() {
    ColorThemeData* theme = ColorThemeData::getInstance();
    theme->setMainColor(getRedValue(), getGreenValue(), getBlueValue(), 255);
    if (previewNode) previewNode->setMainColor(theme->getMainColor());
    // The base must be named: a plain updateThemeColor() would call this method again without end.
    BasePanel::updateThemeColor();
}
