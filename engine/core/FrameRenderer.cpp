/*
 * Ties the director's frame loop to GL: attach() builds one shared state with a renderer and gives
 * the director a draw hook, which detach() takes away again. The hook queues the scene's commands,
 * then draws the whole frame, a few areas or nothing, and records the figures. That choice rests
 * on the size and context generation kept from the frame before. With nothing attached, setters do
 * nothing and getters give empty values.
 */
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
    bool partial = false;
    uint32_t generation = 0;  // of the context the last frame was drawn in
    Size drawnPixels;  // the size it was drawn at
    std::vector<Renderer::PixelRect> areas;
};
FrameState* g_frame = nullptr;

// Less than this share of the frame changed: only that part is drawn again.
constexpr double kPartialShare = 0.6;

// A GL clear obeys the scissor test and the colour and stencil masks, so drawFrame() resets those
// first; otherwise parts of the old frame could stay.
void clearFrame() {
    Gl::clearColor(0, 0, 0, 1);
    Gl::clearStencil(0);
    Gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void drawFrame(Scene* scene) {
    if (!g_frame || !scene) return;
    const uint64_t glCallsBefore = Gl::calls();
    const int w = static_cast<int>(g_frame->pixels.width), h = static_cast<int>(g_frame->pixels.height);
    Renderer* r = g_frame->renderer.get();
    r->resetStats();
    // Queued first: a node may draw a picture of its own into a texture while it is visited.
    scene->visit(r, Director::getInstance()->getProjection(), 0);
    Gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
    Gl::viewport(0, 0, w, h);
    Gl::disable(GL_DEPTH_TEST);
    Gl::disable(GL_STENCIL_TEST);
    GlState::setScissor(false);
    Gl::colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Gl::stencilMask(0xFF);
    std::vector<Renderer::PixelRect>& areas = g_frame->areas;
    // A frame drawn whole by hand (a test, a benchmark) costs no comparison, and the next frame
    // of the loop is drawn whole too.
    const bool mayBePart = g_frame->partial && Director::getInstance()->isDrawingLoopFrame();
    Renderer::Change change = Renderer::Change::ALL;
    if (mayBePart)
        change = r->compareWithLastFrame(w, h, areas);
    else
        r->forgetLastFrame();
    // The old pixels can be kept only if the context and the size are still the same; if not, the
    // comparison's answer is overruled below.
    const bool sameSurface = g_frame->generation == RenderContext::generation() &&
                             g_frame->drawnPixels.width == g_frame->pixels.width &&
                             g_frame->drawnPixels.height == g_frame->pixels.height;
    // In a 1000 by 500 frame the limit is 300000 pixels: areas of 400x500 and 300x400 add up to
    // 320000, so everything is drawn. Areas left from an earlier frame don't matter when mayBePart
    // is false.
    double changedPixels = 0;
    for (const Renderer::PixelRect& a : areas) changedPixels += static_cast<double>(a.width) * a.height;
    if (!mayBePart || !sameSurface ||
        (change == Renderer::Change::PART && changedPixels > kPartialShare * static_cast<double>(w) * h))
        change = Renderer::Change::ALL;
    // Stored after the test above, which needs the values of the frame before.
    g_frame->generation = RenderContext::generation();
    g_frame->drawnPixels = g_frame->pixels;
    if (change == Renderer::Change::ALL) {
        clearFrame();
        r->render();
    } else if (change == Renderer::Change::PART) {
        // No clearFrame() here: it would wipe the pixels outside the areas, which are to be kept.
        r->setFrameAreas(areas);
        r->render();
        r->setFrameAreas({});
    } else {
        r->discard();  // the frame is the last one, pixel for pixel
    }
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

// The hook goes before the state it reads, and the renderer is destroyed while the render context
// is still active.
void FrameRenderer::detach() {
    if (!g_frame) return;
    if (Director::hasInstance()) Director::getInstance()->setDrawHook(nullptr);
    delete g_frame;
    g_frame = nullptr;
    Program::releaseBuiltins();
    RenderContext::deactivate();
}

void FrameRenderer::setPartialFrames(bool on) {
    if (g_frame) g_frame->partial = on;
}

bool FrameRenderer::partialFrames() { return g_frame && g_frame->partial; }

// Only notes the size; the next drawFrame() finds it different from drawnPixels and draws the
// whole frame.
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
    // Drops errors left by earlier calls, so that the check at the end speaks for this read alone.
    while (Gl::getError() != GL_NO_ERROR) {
    }
    // Rows must follow each other without padding: an alignment of 8 would stretch a 3-pixel row
    // from 12 bytes to 16.
    Gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
    Gl::readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // With 5 rows, 0 trades places with 4 and 1 with 3; row 2 stays.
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
