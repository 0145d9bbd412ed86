#pragma once
#include <string>
#include <vector>

#include "devtools/ColorSlider.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Slider.h"
#include "ui/BasePanel.h"
#include "widgets/KtShaderNode.h"

// The common body of the colour tuning panels: a full-window panel with one row per value, each
// row a tinted slider with a minus and a plus button at its ends, the row's name on the left and
// its value on the right, and a preview at the bottom. Every change of a value, by dragging or by
// a button, lands in valuesChanged(), where the subclass applies it.
class TestSliderPanel : public BasePanel {
public:
    static constexpr const char* kAtlas = "res/test_res.plist";
    static constexpr float kFontSize = 56.0f;
    static constexpr float kButtonScale = 0.8f;
    // The preview's extra data for the grid shader: (10, 0, 0, 0) on both tuners.
    static constexpr float kPreviewWells = 10.0f;

    // Value changes only; the ball's press and release change nothing.
    void onSliderChanged(engine::Ref* sender, engine::ui::Slider::EventType type);
    // The sender's tag is the row index.
    void onSubtract(engine::Ref* sender);
    void onAdd(engine::Ref* sender);

    int getRowCount() const { return static_cast<int>(rows.size()); }
    // 0 for a row that does not exist.
    int getValue(int row) const;
    ColorSlider* getSlider(int row) const;
    engine::Label* getNameLabel(int row) const;
    engine::Label* getValueLabel(int row) const;
    engine::MenuItemSprite* getSubtractBtn(int row) const;
    engine::MenuItemSprite* getAddBtn(int row) const;
    KtShaderNode* getPreviewNode() const { return previewNode.get(); }
    float getCellSize() const { return cellSize; }

protected:
    struct RowSetup {
        std::string name;
        float yFraction;  // of the window height
        engine::Color3B progressColor;
        int value;
    };

    // Loads the atlas, builds the panel and its rows; the subclass calls it from its initialiser.
    bool initRows(const std::vector<RowSetup>& setups, int maxValue);
    // A grid background of columns x rows cells in `color`, centred at the bottom half a cell up.
    void addPreview(float cell, int columns, int rowCount, const engine::Color4B& color);
    virtual void valuesChanged() = 0;

    engine::RefPtr<KtShaderNode> previewNode;
    float cellSize = 0;

private:
    struct Row {
        int value = 0;
        engine::RefPtr<ColorSlider> slider;
        engine::RefPtr<engine::Label> nameLabel, valueLabel;
        engine::RefPtr<engine::MenuItemSprite> subtractBtn, addBtn;
    };

    void addRow(int index, const RowSetup& setup);
    using StepAction = void (TestSliderPanel::*)(engine::Ref*);
    engine::RefPtr<engine::MenuItemSprite> makeStepButton(const char* frame, int index, const engine::Vec2& at,
                                                          StepAction action);
    void stepValue(engine::Ref* sender, int step);
    void setValue(int row, int value);
    const Row* rowAt(int row) const;

    std::vector<Row> rows;
    int maxValue = 0;
};
