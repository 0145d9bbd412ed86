#pragma once
#include "engine/ui/MenuItem.h"

namespace engine {

// A button made of a label (any node; usually a Label). Pressed, it grows to 1.2 times its
// size; disabled, the label takes the disabled colour.
class MenuItemLabel : public MenuItem {
public:
    static RefPtr<MenuItemLabel> create(Node* label, Callback callback = {});
    bool initWithLabel(Node* label, Callback callback);

    void setLabel(Node* label);
    Node* getLabel() const { return label_.get(); }
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    static constexpr int kZoomActionTag = 0xC0C001;
    static constexpr float kZoom = 1.2f;
    static constexpr double kZoomSeconds = 0.1;

private:
    RefPtr<Node> label_;
    Color3B colorBackup_ = Color3B::WHITE;
    Color3B disabledColor_{126, 126, 126};
    float originalScale_ = 1;
};

}  // namespace engine
