/*
 * Prepares SDL's process-wide GL state for a GLES2 context and reports on the video driver in use.
 */
#include "engine/backend/sdl/SdlGLContext.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine {

// SDL returns null while no video driver is initialised, which counts as not keeping pixels.
bool SdlGLContext::surfaceKeepsPixels() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string(driver) == "offscreen";
}

// Call before creating the window, since SDL chooses its pixel format from these values.
void SdlGLContext::applyAttributes(const GLContextAttrs& a) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(0, a.multisamplingCount));
}

void SdlGLContext::holdDriver() {
    static bool held = false;
    // SDL counts loads, so this one, never paired with an unload, keeps the library in. A failed
    // load leaves held false and is retried next call.
    if (!held) held = SDL_GL_LoadLibrary(nullptr) == 0;
}

}  // namespace engine
