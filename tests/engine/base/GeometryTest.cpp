#include "engine/base/Geometry.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;

// The part two rectangles both cover, and nothing when they only touch or lie apart.
TEST(Rect, IntersectionIsTheSharedPart) {
    struct Case {
        Rect a, b, expected;
    } cases[] = {
        {{0, 0, 100, 50}, {60, 20, 100, 100}, {60, 20, 40, 30}},
        {{0, 0, 100, 50}, {10, 10, 20, 20}, {10, 10, 20, 20}},  // one inside the other
        {{0, 0, 100, 50}, {100, 0, 50, 50}, {}},  // edges touching
        {{0, 0, 100, 50}, {200, 200, 5, 5}, {}},  // apart
        {{-50, -50, 100, 100}, {0, 0, 1e6f, 1e6f}, {0, 0, 50, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersection(c.b), c.expected);
        EXPECT_EQ(c.b.intersection(c.a), c.expected);
    }
}

}  // namespace
