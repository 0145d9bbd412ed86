#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// Real GLES drawing without a display (SDL's offscreen video driver), for screenshots in headless
// runs. start() installs the director's draw hook; screenshot() draws the running scene once and
// writes the frame as PNG.
class OffscreenRenderer {
public:
    // Larger screens are drawn without pictures (start() says so and answers false): their frame
    // and its read-back would take gigabytes (16384 x 16384 is 1 GiB a copy). The largest tablets
    // have some 8 million pixels.
    static constexpr double kMaxPixels = 4096.0 * 4096.0;

    static bool start(const Size& framePixels);
    static void stop();
    static bool isRunning();
    // Sends the drawn frame to the GPU. Without a swap nothing else does: the driver would keep
    // every frame's commands queued, and the memory they hold, for ever.
    static void flush();
    static bool screenshot(const std::string& pngPath);
};

}  // namespace engine
