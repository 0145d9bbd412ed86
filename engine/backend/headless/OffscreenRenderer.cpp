#include "engine/backend/headless/OffscreenRenderer.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/backend/sdl/SdlGLContext.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/render/Gl.h"

// A hidden window on SDL's offscreen video driver gives a real GLES2 context (llvmpipe) with no
// display, so headless runs draw exactly what a window would.
namespace engine {

namespace {
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
bool g_video = false;
}  // namespace

bool OffscreenRenderer::start(const Size& framePixels) {
    stop();
    if (static_cast<double>(framePixels.width) * framePixels.height > kMaxPixels) {
        log("OffscreenRenderer: a %.0f x %.0f screen is more than %.1f million pixels to draw; screenshots are off",
            framePixels.width, framePixels.height, kMaxPixels / 1e6);
        return false;
    }
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!g_video && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("OffscreenRenderer: no video (%s); screenshots are off", SDL_GetError());
        return false;
    }
    if (!g_video) {
        SdlGLContext::holdDriver();
        g_video = true;
    }
    SdlGLContext::applyAttributes(Director::getGLContextAttrs());
    int w = static_cast<int>(framePixels.width), h = static_cast<int>(framePixels.height);
    g_window = SDL_CreateWindow("vantor", 0, 0, w > 0 ? w : 1, h > 0 ? h : 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (g_window) g_context = SDL_GL_CreateContext(g_window);
    if (!g_context) {
        log("OffscreenRenderer: no GLES2 context (%s); screenshots are off", SDL_GetError());
        stop();
        return false;
    }
    SDL_GL_MakeCurrent(g_window, g_context);
    if (!FrameRenderer::attach(framePixels)) {
        stop();
        return false;
    }
    return true;
}

void OffscreenRenderer::stop() {
    FrameRenderer::detach();
    if (g_context) SDL_GL_DeleteContext(g_context);
    if (g_window) SDL_DestroyWindow(g_window);
    g_context = nullptr;
    g_window = nullptr;
    // The video subsystem stays up for the life of the process: loading the GL driver again for
    // every start is slow, and an unloaded driver leaves its allocations behind.
}

bool OffscreenRenderer::isRunning() { return g_context != nullptr && FrameRenderer::isAttached(); }

void OffscreenRenderer::flush() {
    if (isRunning()) Gl::flush();
}

bool OffscreenRenderer::screenshot(const std::string& pngPath) {
    if (!isRunning()) return false;
    Director::getInstance()->drawScene();
    return FrameRenderer::savePng(pngPath);
}

}  // namespace engine
