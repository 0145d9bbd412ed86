#pragma once
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Renderer;
class Node;

// Drawing helpers the widgets share: flat rectangles (backgrounds, scroll bars), the round dot
// of page indicators, and clipping children to a rectangle with the GL scissor.
class UiPaint {
public:
    static Texture2D* whiteTexture();
    static Texture2D* dotTexture();  // a white disc with a soft edge, kDotSize pixels across
    static constexpr int kDotSize = 32;

    // A rectangle in node coordinates, in colour with opacity.
    static void fillRect(Renderer* renderer, const Mat4& transform, const Rect& rect, Color3B color, uint8_t opacity);

    // Everything queued between these two is cut to the node's content rectangle on screen (an
    // axis-aligned box; nested clips take the intersection). parentTransform: as the node's
    // visit() receives it.
    static void beginClip(Renderer* renderer, const Node* node, const Mat4& parentTransform);
    static void endClip(Renderer* renderer);

    static void release();  // drops the shared textures

    // The deceleration curve of scrolls and page turns: fast start, soft landing.
    static float easeOut(float t) {
        float u = 1 - t;
        return 1 - u * u * u;
    }
};

}  // namespace engine
