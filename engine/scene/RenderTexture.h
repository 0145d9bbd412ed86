#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// An offscreen framebuffer (colour texture and stencil) to draw nodes into. drawNode() draws at
// once, in the texture's own coordinates (origin bottom-left, one point a pixel unless scaled),
// and needs a current GL context; without one it answers false. The node shows its texture
// through a child sprite.
class RenderTexture : public Node {
public:
    static constexpr int MAX_SIDE = 8192;  // the largest picture it makes, either way
    // Without a stencil, drawing that clips cannot be captured, and it costs a quarter less memory.
    static RefPtr<RenderTexture> create(int width, int height, bool stencil = true);
    ~RenderTexture() override;

    // transform: extra placement of the node, in texture pixels, before the node's own.
    bool drawNode(Node* node, const Mat4& transform = Mat4::IDENTITY, bool clear = true,
                  const Color4F& clearColor = Color4F(0, 0, 0, 0));
    // Draws at once what `queue` puts into the renderer it is given, after clearing to
    // transparent. The viewport is viewportWidth x viewportHeight pixels from the texture's
    // lower left (larger than the texture where a shader must see a screen's size), and
    // `queue` places its commands in that viewport's clip space.
    using Queue = std::function<void(Renderer& renderer)>;
    bool drawQueued(const Queue& queue, int viewportWidth, int viewportHeight);
    RefPtr<Image> newImage() const;  // rows from the top, straight (not premultiplied) alpha
    bool saveToFile(const std::string& fullPath) const;  // PNG with alpha
    Texture2D* getTexture() const { return texture_.get(); }
    Sprite* getSprite() const { return sprite_.get(); }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }

private:
    bool initWithSize(int width, int height, bool stencil);
    bool ensureFramebuffer();
    bool drawInto(const Queue& queue, int viewportWidth, int viewportHeight, bool clear, const Color4F& clearColor);
    void releaseFramebuffer();

    int width_ = 0, height_ = 0;
    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    unsigned fbo_ = 0, stencil_ = 0;
    bool stencilWanted_ = true;
    uint32_t generation_ = 0;
};

}  // namespace engine
