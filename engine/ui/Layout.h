/*
 * Declares a widget that can fill its rectangle with one colour and clip its children. The fill
 * and the clip are independent settings, both off at first, and both take effect in the visit and
 * draw overrides.
 */
#pragma once
#include "engine/ui/Widget.h"

namespace engine::ui {

// A plain container: optionally a solid background colour behind its children and clipping of
// the children to its rectangle.
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static RefPtr<Layout> create();

    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return clipping_; }
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return backgroundType_; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    // Reports the same flag that visit acts on, so code asking through the base class agrees with
    // what is drawn.
    bool clipsChildren() const override { return clipping_; }

private:
    bool clipping_ = false;
    BackGroundColorType backgroundType_ = BackGroundColorType::NONE;
    // Has no visible effect until the type is set to SOLID, because draw returns early for NONE.
    Color3B backgroundColor_{150, 200, 255};
    uint8_t backgroundOpacity_ = 255;
};

}  // namespace engine::ui
