#include "engine/core/FrameRenderer.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

struct FrameState {
    std::unique_ptr<Renderer> renderer;
    Size pixels;
    FrameRenderer::Stats last;
};
FrameState* g_frame = nullptr;

void drawFrame(Scene* scene) {
    if (!g_frame || !scene) return;
    const uint64_t glCallsBefore = Gl::calls();
    Gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
    Gl::viewport(0, 0, static_cast<GLsizei>(g_frame->pixels.width), static_cast<GLsizei>(g_frame->pixels.height));
    Gl::disable(GL_DEPTH_TEST);
    Gl::disable(GL_STENCIL_TEST);
    GlState::setScissor(false);
    Gl::colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Gl::stencilMask(0xFF);
    Gl::clearColor(0, 0, 0, 1);
    Gl::clearStencil(0);
    Gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    Renderer* r = g_frame->renderer.get();
    r->resetStats();
    scene->visit(r, Director::getInstance()->getProjection(), 0);
    r->render();
    Program::releaseCompilerIfUsed();
    g_frame->last = {r->getStats().drawCalls, r->getStats().vertices, static_cast<int>(Gl::calls() - glCallsBefore)};
}

}  // namespace

bool FrameRenderer::attach(const Size& framePixels) {
    detach();
    RenderContext::activate();
    g_frame = new FrameState();
    g_frame->renderer = std::make_unique<Renderer>();
    g_frame->pixels = framePixels;
    Program::prepareBuiltins();
    Director::getInstance()->setDrawHook(&drawFrame);
    return true;
}

void FrameRenderer::detach() {
    if (!g_frame) return;
    if (Director::hasInstance()) Director::getInstance()->setDrawHook(nullptr);
    delete g_frame;
    g_frame = nullptr;
    Program::releaseBuiltins();
    RenderContext::deactivate();
}

void FrameRenderer::resize(const Size& framePixels) {
    if (g_frame) g_frame->pixels = framePixels;
}

bool FrameRenderer::isAttached() { return g_frame != nullptr; }
Size FrameRenderer::framePixels() { return g_frame ? g_frame->pixels : Size::ZERO; }
Renderer* FrameRenderer::getRenderer() { return g_frame ? g_frame->renderer.get() : nullptr; }

FrameRenderer::Stats FrameRenderer::lastFrameStats() { return g_frame ? g_frame->last : Stats{}; }

bool FrameRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!g_frame) return false;
    width = static_cast<int>(g_frame->pixels.width);
    height = static_cast<int>(g_frame->pixels.height);
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    while (Gl::getError() != GL_NO_ERROR) {
    }
    Gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
    Gl::readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
    return Gl::getError() == GL_NO_ERROR;
}

bool FrameRenderer::savePng(const std::string& path) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) return false;
    RefPtr<Image> img = Image::create(w, h);
    if (!img) return false;
    img->pixels() = std::move(px);
    return img->savePng(path);
}

}  // namespace engine
