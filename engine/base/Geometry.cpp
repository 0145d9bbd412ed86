/*
 * Provides the arithmetic for 2D affine transforms and 4x4 matrices. Matrices are stored column by
 * column, so the element at a row and column is m[col * 4 + row], and points are multiplied as
 * column vectors. The affine a, b, c, d, tx and ty fill matrix elements 0, 1, 4, 5, 12 and 13.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Size Size::ZERO{0, 0};
const AffineTransform AffineTransform::IDENTITY{};
const Mat4 Mat4::IDENTITY{};

// The result applies f first and this transform second. With a scale of 2 and tx 10 here, and f
// moving by 3, the combined tx is 2 * 3 + 10 = 16.
AffineTransform AffineTransform::concat(const AffineTransform& f) const {
    AffineTransform r;
    r.a = a * f.a + c * f.b;
    r.b = b * f.a + d * f.b;
    r.c = a * f.c + c * f.d;
    r.d = b * f.c + d * f.d;
    r.tx = a * f.tx + c * f.ty + tx;
    r.ty = b * f.tx + d * f.ty + ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; callers get the identity with no other
    // sign of failure.
    if (det == 0) return IDENTITY;
    float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The inverse translation is the original one negated and passed through the inverted 2x2
    // part.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect AffineTransform::applyToRect(const Rect& rc) const {
    // All four corners are needed because rotation or skew can make any of them the extreme. A 2
    // by 1 rectangle at the origin, turned 90 degrees anticlockwise, becomes {-1, 0, 1, 2}.
    Vec2 p[4] = {apply({rc.getMinX(), rc.getMinY()}), apply({rc.getMaxX(), rc.getMinY()}),
                 apply({rc.getMinX(), rc.getMaxY()}), apply({rc.getMaxX(), rc.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    }
    return r;
}

// Gives the same product as multiplying by fromAffine(t), but skips the terms known to be 0 or 1;
// the third column therefore passes through unchanged.
Mat4 Mat4::timesAffine(const AffineTransform& t) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        const float c0 = m[row], c1 = m[4 + row];
        r.m[row] = c0 * t.a + c1 * t.b;
        r.m[4 + row] = c0 * t.c + c1 * t.d;
        r.m[8 + row] = m[8 + row];
        r.m[12 + row] = c0 * t.tx + c1 * t.ty + m[12 + row];
    }
    return r;
}

Vec2 Mat4::transformPoint(Vec2 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[13];
    float w = m[3] * p.x + m[7] * p.y + m[15];
    // The point is taken at z = 0. When w is 0 the division is skipped and x and y are returned
    // undivided.
    if (w != 0 && w != 1) return {x / w, y / w};
    return {x, y};
}

Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    return r;
}

// Maps l to -1 and rt to 1, likewise b and t, so each pair of bounds must differ. For l = 0 and rt
// = 800, x = 400 becomes 400 * 0.0025 - 1 = 0.
Mat4 Mat4::ortho(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0] = 2 / (rt - l);
    r.m[5] = 2 / (t - b);
    r.m[10] = -2 / (f - n);
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

}  // namespace engine
