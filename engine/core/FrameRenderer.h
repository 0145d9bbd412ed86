#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Renderer;

// Draws the director's running scene into the current GL context. A backend makes the context
// current, calls attach(), and from then on every Director::drawScene() visits the scene with the
// director's projection, clears the frame and flushes the queue. Swapping buffers stays with the
// backend.
class FrameRenderer {
public:
    // The figures of the last drawn frame.
    struct Stats {
        int drawCalls = 0;
        int vertices = 0;
        int glCalls = 0;
    };

    static bool attach(const Size& framePixels);  // needs a current GL context
    static void detach();  // before the context goes
    static void resize(const Size& framePixels);
    // For a surface that keeps its pixels from one frame to the next (an offscreen framebuffer,
    // a preserved swap): a frame of the frame loop draws again only the parts of it whose commands
    // changed (a few rectangles around them; everything when that is most of the frame), and
    // nothing when none did. Off by default, and after attach().
    static void setPartialFrames(bool on);
    static bool partialFrames();
    static bool isAttached();
    static Size framePixels();

    // The pixels of the current frame buffer, rows from the top, RGBA.
    static bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    static bool savePng(const std::string& path);
    static Stats lastFrameStats();
    static Renderer* getRenderer();  // null when not attached
};

}  // namespace engine
