#pragma once
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Helpers that sprites, nine-slices, labels and particles share to fill quads.
namespace quads {

// The colour a quad's vertices carry: premultiplied by opacity, as our textures are.
struct VertexColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};
VertexColor premultiplied(Color3B color, uint8_t opacity);
VertexColor premultiplied(const Color4F& color);

// Positions: the rectangle in node coordinates (y up).
void setRect(Quad& q, const Rect& r);
void setColor(Quad& q, VertexColor c);

// Texture coordinates of part of a frame. frameRect is in texture pixels (size before rotation);
// sub is in the frame's own pixels measured from its top-left corner, y down.
void setTexCoords(Quad& q, const Texture2D* texture, const Rect& frameRect, bool rotated, const Rect& sub,
                  bool flipX = false, bool flipY = false);

}  // namespace quads
}  // namespace engine
