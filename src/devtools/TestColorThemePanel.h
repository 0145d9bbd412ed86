#pragma once
#include "devtools/TestSliderPanel.h"
#include "engine/base/RefPtr.h"

// Tunes the main colour of the interface channel by channel (0-255) over a small board in that
// colour. Every change chooses the colour as the custom theme, so the whole game follows it.
class TestColorThemePanel : public TestSliderPanel {
public:
    static constexpr int kRowRed = 0;
    static constexpr int kRowGreen = 1;
    static constexpr int kRowBlue = 2;
    static constexpr int kColumns = 7;
    static constexpr int kRows = 9;
    static constexpr int kMaxValue = 255;

    static engine::RefPtr<TestColorThemePanel> create();

    TestColorThemePanel();
    bool initPanel();

    // Stores the three channels as the custom theme colour and repaints the preview and the panel.
    // Hides BasePanel's re-tint on purpose: the base builds its background with its own one, which
    // must not choose a colour.
    void updateThemeColor();

    int getRedValue() const { return redValue; }
    int getGreenValue() const { return greenValue; }
    int getBlueValue() const { return blueValue; }

protected:
    void valuesChanged() override;

private:
    void storeValues();

    // The three channels (0-255), as the sliders last set them.
    int redValue = 0;
    int greenValue = 0;
    int blueValue = 0;
};
