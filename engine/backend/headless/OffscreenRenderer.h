#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// Real GLES drawing without a display (SDL's offscreen video driver), for screenshots in headless
// runs. start() installs the director's draw hook; screenshot() draws the running scene once and
// writes the frame as PNG.
class OffscreenRenderer {
public:
    static bool start(const Size& framePixels);
    static void stop();
    static bool isRunning();
    static bool screenshot(const std::string& pngPath);
};

}  // namespace engine
