/*
 * Plain float value types for 2-D layout and drawing: points, sizes, rectangles, affine transforms
 * and the 4x4 matrix handed to GL. A Rect is built from a Vec2 and a Size and works out its far
 * edges on demand; an AffineTransform moves points and can be widened to a Mat4. Nothing here
 * checks its input, so negative sizes and divisions by zero pass straight through.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison with no tolerance: results that differ by a rounding error are unequal, and
    // a NaN part makes a vector unequal even to itself.
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
    // The squares are floats, so a part beyond about 1.8e19 overflows to infinity although the
    // length itself would fit.
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
    static const Size ZERO;
};

// The origin is the corner with the smallest x and y as long as the size is not negative. With a
// negative width getMaxX lies below getMinX and containsPoint is false for every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    bool containsPoint(Vec2 p) const {
        // All four edges belong to the rectangle, so a point on the border shared by two
        // neighbours is in both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Touching edges count as meeting: x ranges 0 to 10 and 10 to 20 pass here, while
        // intersection returns an empty rectangle for them.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The part both cover; an empty rectangle (at the origin) when they do not overlap.
    Rect intersection(const Rect& r) const {
        // The overlap runs from the larger of the lower edges to the smaller of the upper ones: x
        // ranges 0 to 10 and 6 to 20 give l = 6, rr = 10 and a width of 4.
        const float l = getMinX() > r.getMinX() ? getMinX() : r.getMinX();
        const float d = getMinY() > r.getMinY() ? getMinY() : r.getMinY();
        const float rr = getMaxX() < r.getMaxX() ? getMaxX() : r.getMaxX();
        const float u = getMaxY() < r.getMaxY() ? getMaxY() : r.getMaxY();
        if (rr <= l || u <= d) return Rect();
        return Rect(l, d, rr - l, u - d);
    }
    bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
};

// 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `first`
    AffineTransform concat(const AffineTransform& first) const;
    AffineTransform inverse() const;
    Rect applyToRect(const Rect& r) const;
    // The braces fill the fields in the order they are declared, so reordering them would break
    // this.
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static const AffineTransform IDENTITY;
};

// Column-major 4x4 matrix as GL expects it.
struct Mat4 {
    // Element (row, column) is m[column * 4 + row], which puts a translation in m[12] and m[13].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Mat4 operator*(const Mat4& o) const;
    // *this * fromAffine(t), in the few products a 2-D transform needs (the same numbers).
    Mat4 timesAffine(const AffineTransform& t) const;
    Vec2 transformPoint(Vec2 p) const;
    static Mat4 fromAffine(const AffineTransform& t);
    static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    static const Mat4 IDENTITY;
};

}  // namespace engine
