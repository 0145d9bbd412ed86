#pragma once
#include <vector>

#include "devtools/TestSliderPanel.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"

class ColorBlock;

// Tunes the four tile-colour values of the player profile (hue start, hue step per level,
// saturation, value; each slider in per mille) over a board of all 120 tile levels painted with
// the tuned colours. The game's own tile colours are fixed in GameLogic; this is where new ones are
// found before they are copied there.
class TestBlockPanel : public TestSliderPanel {
public:
    static constexpr int kRowHStart = 0;
    static constexpr int kRowHVar = 1;
    static constexpr int kRowS = 2;
    static constexpr int kRowV = 3;
    static constexpr int kColumns = 10;
    static constexpr int kRows = 12;
    static constexpr int kMaxValue = 1000;

    static engine::RefPtr<TestBlockPanel> create();

    TestBlockPanel();
    bool initPanel();

    // Paints the preview tiles with the current tuning values.
    void updateBlockView();

    int getHStartValue() const { return hStartValue; }
    int getHVarValue() const { return hVarValue; }
    int getSValue() const { return sValue; }
    int getVValue() const { return vValue; }
    const std::vector<engine::RefPtr<ColorBlock>>& getBlocks() const { return blocks; }

    // The colour of a level under the tuning values, by the same rule as GameLogic::getBlockColor:
    // hue = fraction of (level x hVar + hStart) of the circle, then HSV (hue, s, v); with the
    // device's high contrast on, darkened where white digits would not read on it. The preview
    // shows the look the device asks for and follows a change of it.
    static engine::Color4B tunedBlockColor(int level, double hStart, double hVar, double s, double v);

protected:
    void valuesChanged() override;
    void onDeviceSettingsChanged() override {
        TestSliderPanel::onDeviceSettingsChanged();
        updateBlockView();
    }

private:
    void addBlocks();
    void storeValues();

    // The four tuning values in per mille, as the sliders last set them.
    int hStartValue = 0;
    int hVarValue = 0;
    int sValue = 0;
    int vValue = 0;
    std::vector<engine::RefPtr<ColorBlock>> blocks;
};
