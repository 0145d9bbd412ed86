/*
 * Holds the two colours, each with its own alpha, and the direction that draw() reads on every
 * call, so a setter only has to store its value and mark the frame dirty.
 */
#pragma once
#include "engine/scene/LayerColor.h"

namespace engine {

// Two colours blended along a direction; by default from the top (start colour) to the bottom.
class LayerGradient : public LayerColor {
public:
    static RefPtr<LayerGradient> create(const Color4B& start, const Color4B& end);
    static RefPtr<LayerGradient> create(const Color4B& start, const Color4B& end, const Vec2& direction);

    // Each of these four setters changes either the rgb or the alpha of one end and carries the
    // rest over.
    void setStartColor(const Color3B& c) { setColors(Color4B(c, start_.a), end_); }
    void setEndColor(const Color3B& c) { setColors(start_, Color4B(c, end_.a)); }
    void setStartOpacity(uint8_t a) { setColors(Color4B(start_.rgb(), a), end_); }
    void setEndOpacity(uint8_t a) { setColors(start_, Color4B(end_.rgb(), a)); }
    Color3B getStartColor() const { return start_.rgb(); }
    Color3B getEndColor() const { return end_.rgb(); }
    void setVector(const Vec2& direction) {
        direction_ = direction;
        markDirty();
    }
    const Vec2& getVector() const { return direction_; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    void setColors(const Color4B& start, const Color4B& end) {
        start_ = start;
        end_ = end;
        markDirty();
    }
    Color4B start_, end_;
    // Any length will do, since draw() scales it; y points up, so this default runs downwards.
    Vec2 direction_{0, -1};
};

}  // namespace engine
