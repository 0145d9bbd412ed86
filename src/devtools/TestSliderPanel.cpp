/*
 * Builds a window-sized panel of tuning rows, each with a slider, two labels and two step buttons,
 * and keeps one integer per row as the value that counts. A subclass calls initRows first, reads
 * the starting values with getValue and may then call addPreview. Slider moves and step buttons
 * meet in setValue, which clamps the number, updates the row's widgets and calls valuesChanged,
 * where the subclass takes over. Sliders and buttons carry their row index as tag, which is how
 * the handlers find the row.
 */
#include "devtools/TestSliderPanel.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTools.h"
#include "widgets/GameLogic.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/KtShaderNode.h"

namespace {
const char* const kBarFrame = "slide_bg.png";
const char* const kProgressFrame = "slide_bar.png";
const char* const kBallFrame = "slide_icon.png";
const char* const kSubtractFrame = "icon_subtract.png";
const char* const kAddFrame = "icon_add.png";
const char* const kGridShader = "shaders/grid_bg.frag";
const engine::Color3B kBarColor(20, 20, 20);
const engine::Color3B kBallColor(45, 97, 200);
const float kSliderX = 0.45f;  // of the window width
const float kLabelGap = 0.03f;  // of the window width, between a slider's end and its labels
const float kCloseBtnAt = 0.95f;  // of the window width and height
}  // namespace

// Starting values are written straight into the rows, so valuesChanged is not called for them and
// a subclass has to fetch them itself once this returns true.
bool TestSliderPanel::initRows(const std::vector<RowSetup>& setups, int max) {
    // The atlas is loaded before any row is built, because the sliders and step buttons are made
    // from frame names.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!initWithSize(win)) return false;
    // The panel covers the window, so the background's coordinates are the window's.
    if (closeBtn) closeBtn->setPosition(kCloseBtnAt * win.width, kCloseBtnAt * win.height);
    // At least 1, so a slider never gets an empty range.
    maxValue = std::max(1, max);
    // Sized before the loop, since addRow writes to rows[index] and does not append.
    rows.resize(setups.size());
    for (size_t i = 0; i < setups.size(); ++i) addRow(static_cast<int>(i), setups[i]);
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return false;
    menu->setPosition(0, 0);
    for (Row& row : rows) {
        if (row.subtractBtn) menu->addItem(row.subtractBtn.get());
        if (row.addBtn) menu->addItem(row.addBtn.get());
    }
    // Above the sliders, so a touch on a button at a slider's end goes to the button.
    bgNode->addChild(menu.get(), 2);
    return true;
}

void TestSliderPanel::addRow(int index, const RowSetup& setup) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Row& row = rows[index];
    // A starting value outside the range is pulled to its nearer end: 1200 with a maximum of 1000
    // becomes 1000.
    row.value = std::max(0, std::min(maxValue, setup.value));
    const float y = setup.yFraction * win.height;
    const float centreX = kSliderX * win.width;

    row.slider = ColorSlider::create(kBarFrame, kProgressFrame, kBallFrame);
    // Stays 0 when the slider could not be made; the labels and buttons are then placed around the
    // point where its centre would be.
    float halfWidth = 0;
    if (row.slider) {
        // The range is set before the value, which is counted in it: 610 here means 610 of 1000,
        // not a percentage.
        row.slider->setMaxPercent(maxValue);
        row.slider->setPercent(row.value);
        row.slider->setSliderColor(kBarColor, setup.progressColor, kBallColor);
        row.slider->setAnchorPoint({0.5f, 0.5f});
        row.slider->setPosition(centreX, y);
        row.slider->setTag(index);
        row.slider->addEventListener(
            [this](engine::Ref* sender, engine::ui::Slider::EventType type) { onSliderChanged(sender, type); });
        bgNode->addChild(row.slider.get(), 1);
        halfWidth = row.slider->getContentSize().width / 2;
    }
    // In a window 1000 wide with a slider of 500, the centre is 450, the ends are 200 and 700 and
    // the gap is 30. The name then ends at 170, the value starts at 730 and the step buttons sit
    // on the two ends.
    const float left = centreX - halfWidth;
    const float right = centreX + halfWidth;
    const float gap = kLabelGap * win.width;

    row.nameLabel = KtLabelUtils::createLabelWithFontSizeAndColor(setup.name, kFontSize, engine::Color4B::WHITE);
    if (row.nameLabel) {
        row.nameLabel->setAlignment(engine::TextHAlignment::RIGHT);
        row.nameLabel->setAnchorPoint({1.0f, 0.5f});
        row.nameLabel->setPosition(left - gap, y);
        bgNode->addChild(row.nameLabel.get(), 1);
    }
    const std::string valueText = KtTools::ktIntToStr(row.value, 0);
    row.valueLabel = KtLabelUtils::createLabelWithFontSizeAndColor(valueText, kFontSize, engine::Color4B::WHITE);
    if (row.valueLabel) {
        row.valueLabel->setAlignment(engine::TextHAlignment::LEFT);
        row.valueLabel->setAnchorPoint({0.0f, 0.5f});
        row.valueLabel->setPosition(right + gap, y);
        bgNode->addChild(row.valueLabel.get(), 1);
    }

    // The buttons are only stored here; initRows puts them into one shared menu after all rows
    // exist, skipping those that are null.
    row.subtractBtn = makeStepButton(kSubtractFrame, index, {left, y}, &TestSliderPanel::onSubtract);
    row.addBtn = makeStepButton(kAddFrame, index, {right, y}, &TestSliderPanel::onAdd);
}

engine::RefPtr<engine::MenuItemSprite> TestSliderPanel::makeStepButton(const char* frame, int index,
                                                                       const engine::Vec2& at, StepAction action) {
    engine::RefPtr<engine::MenuItemSprite> button = GameLogic::createIconBtn(frame, "");
    if (!button) {
        engine::log("TestSliderPanel: no step button %s for row %d (atlas %s missing?)", frame, index, kAtlas);
        return button;
    }
    button->setScale(kButtonScale);
    button->setPosition(at);
    button->setTag(index);
    // The action is a pointer to a member function, so one lambda serves both onSubtract and
    // onAdd.
    button->setCallback([this, action](engine::Ref* sender) { (this->*action)(sender); });
    return button;
}

// On failure previewNode stays null, which subclasses must check before using it; cellSize is set
// either way.
void TestSliderPanel::addPreview(float cell, int columns, int rowCount, const engine::Color4B& color) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    cellSize = cell;
    const float width = cell * static_cast<float>(columns);
    const float height = cell * static_cast<float>(rowCount);
    previewNode = KtShaderNode::create("", kGridShader, width, height);
    if (!previewNode) return;
    previewNode->setMainColor(color);
    // Both tuners hand the grid shader the same extra data, ten wells across, whatever their columns.
    previewNode->setExtraData(kPreviewWells, 0, 0, 0);
    // Half a cell is added below the grid's half height: 12 rows of 100 give 50 + 600 = 650.
    previewNode->setPosition(win.width / 2, 0.5f * cell + height / 2);
    bgNode->addChild(previewNode.get());
}

void TestSliderPanel::onSliderChanged(engine::Ref* sender, engine::ui::Slider::EventType type) {
    if (type != engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED) return;
    auto* slider = dynamic_cast<ColorSlider*>(sender);
    if (!slider) return;
    const int row = slider->getTag();
    // The tag alone is not enough: the sender must also be the slider stored in that row before
    // its value is taken.
    if (rowAt(row) && rows[row].slider.get() == slider) setValue(row, slider->getPercent());
}

void TestSliderPanel::onSubtract(engine::Ref* sender) { stepValue(sender, -1); }

void TestSliderPanel::onAdd(engine::Ref* sender) { stepValue(sender, 1); }

void TestSliderPanel::stepValue(engine::Ref* sender, int step) {
    // The sound comes before the checks, so a press at the end of the range is heard although the
    // value stays.
    KtSoundEngine::getInstance()->playButtonSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const int row = node->getTag();
    if (!rowAt(row)) return;
    // The step may leave the range, as setValue clamps it: at 1000 of 1000 a press on add asks for
    // 1001, gets 1000 and changes nothing.
    setValue(row, rows[row].value + step);
}

// The index is not checked here; both callers test it with rowAt first.
void TestSliderPanel::setValue(int index, int value) {
    Row& row = rows[index];
    value = std::max(0, std::min(maxValue, value));
    if (value == row.value) return;
    // Stored before the slider is moved, so if setPercent reports back through onSliderChanged,
    // the equal value returns above and valuesChanged runs once.
    row.value = value;
    if (row.slider) row.slider->setPercent(value);
    if (row.valueLabel) row.valueLabel->setString(KtTools::ktIntToStr(value, 0));
    valuesChanged();
}

// The one range check for row numbers, used by the handlers and the getters below. The pointer
// goes into the rows vector and would not survive a resize.
const TestSliderPanel::Row* TestSliderPanel::rowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    return &rows[row];
}

// A row that does not exist reads as 0, the same as a row set to 0.
int TestSliderPanel::getValue(int row) const {
    const Row* r = rowAt(row);
    return r ? r->value : 0;
}

// Null means either no such row or a slider that could not be created. The row keeps the
// reference; the same holds for the label and button getters below.
ColorSlider* TestSliderPanel::getSlider(int row) const {
    const Row* r = rowAt(row);
    return r ? r->slider.get() : nullptr;
}

engine::Label* TestSliderPanel::getNameLabel(int row) const {
    const Row* r = rowAt(row);
    return r ? r->nameLabel.get() : nullptr;
}

engine::Label* TestSliderPanel::getValueLabel(int row) const {
    const Row* r = rowAt(row);
    return r ? r->valueLabel.get() : nullptr;
}

engine::MenuItemSprite* TestSliderPanel::getSubtractBtn(int row) const {
    const Row* r = rowAt(row);
    return r ? r->subtractBtn.get() : nullptr;
}

engine::MenuItemSprite* TestSliderPanel::getAddBtn(int row) const {
    const Row* r = rowAt(row);
    return r ? r->addBtn.get() : nullptr;
}
