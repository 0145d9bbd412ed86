/*
 * Draws nodes or queued commands into a texture through a framebuffer made on the first draw, not
 * at creation. Both public draw calls go through drawInto(), which saves the bound framebuffer and
 * viewport, draws with a renderer of its own and puts those two back. The GL names belong to one
 * context generation: when it changes they are forgotten and made anew at the next draw. Reading
 * pixels back works only after a draw in the current generation.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<RenderTexture> RenderTexture::create(int width, int height, bool stencil) {
    return makeRef<RenderTexture>([&](RenderTexture& r) { return r.initWithSize(width, height, stencil); });
}

bool RenderTexture::initWithSize(int width, int height, bool stencil) {
    stencilWanted_ = stencil;
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
        log("RenderTexture: no texture of %d x %d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    texture_ = Texture2D::createRenderTarget(width, height);
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!texture_ || !sprite_) return false;
    sprite_->setFlippedY(true);  // GL's rows start at the bottom
    sprite_->setAnchorPoint({0, 0});
    addChild(sprite_);
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
    return true;
}

RenderTexture::~RenderTexture() { releaseFramebuffer(); }

void RenderTexture::releaseFramebuffer() {
    // Names from an earlier generation died with their context; deleting them now could hit
    // unrelated objects that were given the same numbers.
    if (RenderContext::isActive() && generation_ == RenderContext::generation()) {
        if (fbo_) Gl::deleteFramebuffers(1, &fbo_);
        if (stencil_) Gl::deleteRenderbuffers(1, &stencil_);
    }
    fbo_ = stencil_ = 0;
}

bool RenderTexture::ensureFramebuffer() {
    if (!RenderContext::isActive()) return false;
    // Stale names are dropped without a delete call, which makes the code below build a new
    // framebuffer.
    if (generation_ != RenderContext::generation()) fbo_ = stencil_ = 0;
    if (fbo_) return true;
    generation_ = RenderContext::generation();
    unsigned tex = texture_->glName();
    if (!tex) return false;
    Gl::genFramebuffers(1, &fbo_);
    Gl::bindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Gl::framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (stencilWanted_) Gl::genRenderbuffers(1, &stencil_);
    if (stencil_) {
        Gl::bindRenderbuffer(GL_RENDERBUFFER, stencil_);
        Gl::renderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width_, height_);
        Gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
        // On failure the stencil is detached and deleted, and the check after this block then
        // judges the colour attachment alone.
        if (Gl::checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Clipping inside captures needs the stencil; drawing without it beats not drawing.
            Gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            Gl::deleteRenderbuffers(1, &stencil_);
            stencil_ = 0;
        }
    }
    bool ok = Gl::checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    Gl::bindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok) {
        log("RenderTexture: the offscreen framebuffer is incomplete");
        releaseFramebuffer();
    }
    return ok;
}

bool RenderTexture::drawNode(Node* node, const Mat4& transform, bool clear, const Color4F& c) {
    if (!node) return false;
    // Maps x from 0..width and y from 0..height to clip space -1..1, so in a texture 200 wide x =
    // 50 lands at -0.5.
    Mat4 projection = Mat4::ortho(0, static_cast<float>(width_), 0, static_cast<float>(height_), -1024, 1024);
    // The node is drawn as if its parent's space were the texture's.
    return drawInto([&](Renderer& renderer) { node->visit(&renderer, projection * transform, 0); }, width_, height_,
                    clear, c);
}

bool RenderTexture::drawQueued(const Queue& queue, int viewportWidth, int viewportHeight) {
    return queue && drawInto(queue, viewportWidth, viewportHeight, true, Color4F(0, 0, 0, 0));
}

bool RenderTexture::drawInto(const Queue& queue, int viewportWidth, int viewportHeight, bool clear, const Color4F& c) {
    GLint previous = 0, viewport[4] = {0, 0, 0, 0};
    // Read before ensureFramebuffer(), which may bind its new framebuffer and would make that look
    // like the previous one.
    if (RenderContext::isActive()) {
        Gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        Gl::getIntegerv(GL_VIEWPORT, viewport);
    }
    if (!ensureFramebuffer()) {
        if (RenderContext::isActive()) Gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return false;
    }
    Gl::bindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Gl::viewport(0, 0, viewportWidth, viewportHeight);
    // Scissor and write masks also limit glClear, so state left by earlier drawing must be reset
    // before clearing.
    Gl::disable(GL_STENCIL_TEST);
    GlState::setScissor(false);
    Gl::colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Gl::stencilMask(0xFF);
    if (clear) {
        // The clear colour is premultiplied like the texture's content: red at alpha 0.5 clears to
        // (0.5, 0, 0, 0.5).
        Gl::clearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        Gl::clearStencil(0);
        Gl::clear(GL_COLOR_BUFFER_BIT | (stencil_ ? GL_STENCIL_BUFFER_BIT : 0));
    }
    Renderer renderer;
    queue(renderer);
    // The commands must be executed here, while this framebuffer is still bound.
    renderer.render();
    Gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    Gl::viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    texture_->markContentChanged();
    markDirty();  // the picture its sprite shows has changed
    return true;
}

RefPtr<Image> RenderTexture::newImage() const {
    // Gives null before the first draw or once the context has been replaced, as there is no
    // framebuffer to read.
    if (!fbo_ || !RenderContext::isActive() || generation_ != RenderContext::generation()) return {};
    RefPtr<Image> img = Image::create(width_, height_);
    if (!img) return img;
    GLint previous = 0;
    Gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    Gl::bindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
    Gl::readPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img->pixels().data());
    Gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // glReadPixels returns the bottom row first.
    img->flipRows();
    // The pixels read are premultiplied, so the image is marked that way before being converted to
    // straight alpha.
    img->setPremultiplied(true);
    img->unpremultiplyAlpha();
    return img;
}

bool RenderTexture::saveToFile(const std::string& fullPath) const {
    RefPtr<Image> img = newImage();
    return img && img->savePng(fullPath);
}

}  // namespace engine
