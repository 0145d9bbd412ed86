#pragma once
#include "engine/core/Director.h"

namespace engine {

// What every SDL port (the desktop window and the offscreen surface of headless runs) does the same
// way before it makes a GLES2 context.
class SdlGLContext {
public:
    // GLES 2.0, double-buffered, with the colour, depth, stencil and multisampling the app asked for.
    static void applyAttributes(const GLContextAttrs& attrs);
    // Keeps the GL driver loaded for the life of the process: unloading it when the last window
    // goes makes the leak checker report the driver's own allocations, and a later window would
    // load it again anyway.
    static void holdDriver();
    // Whether what is drawn stays from one frame to the next: true on SDL's offscreen driver,
    // whose surfaces are pbuffers that a swap leaves as they are; a window's back buffer is
    // undefined after a swap.
    static bool surfaceKeepsPixels();
};

}  // namespace engine
