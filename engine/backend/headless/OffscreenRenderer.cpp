#include "engine/backend/headless/OffscreenRenderer.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/FrameRenderer.h"

// A hidden window on SDL's offscreen video driver gives a real GLES2 context (llvmpipe) with no
// display, so headless runs draw exactly what a window would.
namespace engine {

namespace {
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
bool g_video = false;

void setContextAttributes() {
    GLContextAttrs a = Director::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
}  // namespace

bool OffscreenRenderer::start(const Size& framePixels) {
    stop();
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!g_video && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("OffscreenRenderer: no video (%s); screenshots are off", SDL_GetError());
        return false;
    }
    if (!g_video) {
        // Held for the process, so that destroying the last window does not unload the driver.
        SDL_GL_LoadLibrary(nullptr);
        g_video = true;
    }
    setContextAttributes();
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

bool OffscreenRenderer::screenshot(const std::string& pngPath) {
    if (!isRunning()) return false;
    Director::getInstance()->drawScene();
    return FrameRenderer::savePng(pngPath);
}

}  // namespace engine
