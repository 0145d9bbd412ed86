#pragma once
#include "engine/render/RenderTypes.h"
#include "engine/scene/Layer.h"

namespace engine {

// A rectangle of one colour: the colour is the node's colour, its alpha the node's opacity.
// Full window by default.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create();
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize({w, contentSize_.height}); }
    void changeHeight(float h) { setContentSize({contentSize_.width, h}); }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
    void setBlendFunc(const BlendFunc& b) {
        blend_ = b;
        markDirty();
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    bool initWith(const Color4B& color, float width, float height);
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
