/*
 * Builds a slider panel for the four colour values and a preview grid of tiles painted with them.
 * initPanel fills the rows from the profile, copies the row values into the members, then adds the
 * grid, the tiles and their first colours. After that each changed row value arrives in
 * valuesChanged, which refreshes the members, writes them to the profile as fractions and
 * repaints. The repaint reads the members, not the profile.
 */
#include "devtools/TestBlockPanel.h"

#include <cmath>

#include "board/ColorBlock.h"
#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/platform/Device.h"
#include "widgets/GameLogic.h"
#include "widgets/KtShaderNode.h"

namespace {
// Per mille of a tuning value, truncated as the sliders show it.
int perMille(float value) { return static_cast<int>(value * 1000.0f); }
float fromPerMille(int value) { return static_cast<float>(value) / 1000.0f; }
}  // namespace

engine::RefPtr<TestBlockPanel> TestBlockPanel::create() {
    return engine::makeRef<TestBlockPanel>([](TestBlockPanel& panel) { return panel.initPanel(); });
}

TestBlockPanel::TestBlockPanel() {
    bgType = PANEL_BG_CORNER;
    showCloseBtn = true;
}

bool TestBlockPanel::initPanel() {
    GameData* data = GameData::getInstance();
    // The order must match the kRow constants, since storeValues fetches each value by its row
    // index.
    const std::vector<RowSetup> setups = {
        {"H start:", 0.94f, {219, 50, 54}, perMille(data->getColorHStart())},
        {"H Var:", 0.86f, {60, 186, 84}, perMille(data->getColorHVar())},
        {"S:", 0.78f, {72, 133, 237}, perMille(data->getColorS())},
        {"V:", 0.70f, {230, 230, 230}, perMille(data->getColorV())},
    };
    if (!initRows(setups, kMaxValue)) return false;
    storeValues();
    const float win = engine::Director::getInstance()->getWinSize().width;
    // A cell is one eleventh of the window width, so ten columns leave one cell's width free.
    // addBlocks needs the previewNode and cellSize set here.
    addPreview(win / 11.0f, kColumns, kRows, ColorThemeData::getInstance()->getMainColor());
    addBlocks();
    updateBlockView();
    return true;
}

void TestBlockPanel::addBlocks() {
    if (!previewNode) return;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Levels run from 1 along each row: row 0 column 0 is level 1, row 11 column 9 is 1 +
            // 110 + 9 = 120.
            engine::RefPtr<ColorBlock> block = ColorBlock::create(1 + kColumns * row + column, cellSize, true);
            if (!block) continue;
            block->setGridX(column);
            block->setGridY(row);
            block->updateGridPosition();
            previewNode->addChild(block.get());
            blocks.push_back(block);
        }
    }
}

void TestBlockPanel::storeValues() {
    hStartValue = getValue(kRowHStart);
    hVarValue = getValue(kRowHVar);
    sValue = getValue(kRowS);
    vValue = getValue(kRowV);
}

void TestBlockPanel::valuesChanged() {
    storeValues();
    GameData::getInstance()->setColorVars(fromPerMille(getHStartValue()), fromPerMille(getHVarValue()),
                                          fromPerMille(getSValue()), fromPerMille(getVValue()));
    updateBlockView();
}

void TestBlockPanel::updateBlockView() {
    const float hStart = fromPerMille(getHStartValue());
    const float hVar = fromPerMille(getHVarValue());
    const float s = fromPerMille(getSValue());
    const float v = fromPerMille(getVValue());
    for (const engine::RefPtr<ColorBlock>& block : blocks) {
        if (KtShaderNode* face = block->getShaderNode())
            face->setMainColor(tunedBlockColor(block->getBlockLevel(), hStart, hVar, s, v));
    }
}

engine::Color4B TestBlockPanel::tunedBlockColor(int level, double hStart, double hVar, double s, double v) {
    const double t = level * hVar + hStart;
    // Subtracting the floor keeps the part of a turn. With hStart 0.244, hVar 0.61 and level 3, t
    // is 2.074, which leaves 0.074 and a hue of about 26.6 degrees.
    return GameLogic::blockColorFromHsv((t - std::floor(t)) * 360.0, s, v, engine::Device::isHighContrast());
}
