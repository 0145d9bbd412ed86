/*
 * Checks two separate basics: reference counts through makeRef, RefPtr and RefVector, and colour
 * conversion from RGB to HSV and back.
 */
#include <gtest/gtest.h>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"

namespace {

struct Probe : engine::Ref {
    bool initOk = true;
    bool init(bool ok) { return ok; }
};

TEST(Ref, FactoryAndOwnership) {
    // The count is taken outside the inner block, so that every handle and list is gone when it is
    // compared again.
    long before = engine::Ref::liveCount();
    {
        auto ok = engine::makeRef<Probe>([](Probe& p) { return p.init(true); });
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->getReferenceCount(), 1u);
        // A false result from the callback gives an empty handle and leaves no object behind,
        // hence one live object below, not two.
        auto failed = engine::makeRef<Probe>([](Probe& p) { return p.init(false); });
        EXPECT_FALSE(failed);
        EXPECT_EQ(engine::Ref::liveCount(), before + 1);

        engine::RefVector<Probe> list;
        list.pushBack(ok);
        list.pushBack(ok);
        // One for the handle and one for each of the two entries, as the list keeps duplicates.
        EXPECT_EQ(ok->getReferenceCount(), 3u);
        EXPECT_TRUE(list.eraseObject(ok));
        EXPECT_EQ(list.size(), 1u);
        // Erasing took out one entry of the two. The handle, the list and its copy now hold one
        // reference each.
        engine::RefVector<Probe> copy = list;
        EXPECT_EQ(ok->getReferenceCount(), 3u);
    }
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

// Hue is in degrees, the other values run from 0 to 1. Greys have no hue and black no saturation,
// and both are expected as 0.
struct HsvCase {
    double r, g, b, h, s, v;
};

TEST(Color, HexconeRoundTrip) {
    const HsvCase cases[] = {
        {1, 0, 0, 0, 1, 1}, {0, 1, 0, 120, 1, 1},       {0, 0, 1, 240, 1, 1}, {1, 1, 0, 60, 1, 1},
        {0, 0, 0, 0, 0, 0}, {0.5, 0.5, 0.5, 0, 0, 0.5}, {1, 0, 1, 300, 1, 1},
    };
    for (const auto& c : cases) {
        engine::HSV hsv = engine::rgbToHsv({c.r, c.g, c.b});
        EXPECT_NEAR(hsv.h, c.h, 1e-9);
        EXPECT_NEAR(hsv.s, c.s, 1e-9);
        EXPECT_NEAR(hsv.v, c.v, 1e-9);
        engine::RGBf back = engine::hsvToRgb(hsv);
        EXPECT_NEAR(back.r, c.r, 1e-9);
        EXPECT_NEAR(back.g, c.g, 1e-9);
        EXPECT_NEAR(back.b, c.b, 1e-9);
    }
}

}  // namespace
