/*
 * Gives the render tests a way to draw a scene offscreen and check colours in it. RenderTest
 * starts the engine before a test and stops it afterwards; the test adds nodes to scene and calls
 * shot(), which goes through a temporary PNG and returns a Shot. Shot::at picks a pixel by design
 * coordinates, and near compares it with the wanted colour.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/render/Image.h"
#include "engine/testing/Headless.h"

// A screenshot read back from its PNG, sampled in design coordinates (origin bottom-left).
struct Shot {
    engine::RefPtr<engine::Image> image;
    float scale = 1;  // pixels per design point

    // Scales to pixels and flips y, since image rows count from the top. With scale 0.2 and height
    // 488, (500, 1000) becomes column 100 and row 487 - 200 = 287. A missing image or a point
    // outside it gives transparent black.
    engine::Color4B at(float x, float y) const {
        if (!image) return {0, 0, 0, 0};
        int px = static_cast<int>(std::floor(x * scale));
        int py = image->getHeight() - 1 - static_cast<int>(std::floor(y * scale));
        if (px < 0 || py < 0 || px >= image->getWidth() || py >= image->getHeight()) return {0, 0, 0, 0};
        const uint8_t* p = image->pixelAt(px, py);
        return {p[0], p[1], p[2], p[3]};
    }
};

// Judges by the worst of red, green and blue and does not look at alpha. With the default
// tolerance, (247, 0, 0) still passes as red and (246, 0, 0) does not.
inline ::testing::AssertionResult near(engine::Color4B got, engine::Color3B want, int tolerance = 8) {
    int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                         << ")";
}

inline std::string renderFixture(const std::string& name) {
    return std::string(VANTOR_SOURCE_DIR) + "/tests/engine/render/fixtures/" + name;
}

// Headless engine with real offscreen drawing on a small screen: 225 x 488 pixels, so one design
// point is 0.2 pixels and the window is 1125 x 2440 points.
class RenderTest : public ::testing::Test {
protected:
    // A fixture that overrides this must call it first, as scene is null until the engine runs. If
    // the assertion fails, gtest skips the test body but still calls TearDown.
    void SetUp() override {
        engine::testing::HeadlessOptions o;
        o.screenWidth = 225;
        o.screenHeight = 488;
        o.render = true;
        engine::testing::start(o);
        ASSERT_TRUE(engine::OffscreenRenderer::isRunning());
        scene = engine::testing::currentScene();
    }
    void TearDown() override { engine::testing::stop(); }

    Shot shot() {
        char tmpl[] = "/tmp/vantor-shot-XXXXXX.png";
        int fd = mkstemps(tmpl, 4);
        if (fd >= 0) close(fd);
        Shot s;
        s.scale = 225.0f / 1125.0f;
        if (engine::testing::screenshot(tmpl)) s.image = engine::Image::createFromFile(tmpl);
        // The picture has been read into memory by now, so the file can go.
        unlink(tmpl);
        // VANTOR_RENDER_SHOTS=<dir> keeps every picture, named after its test, to look at.
        if (const char* dir = std::getenv("VANTOR_RENDER_SHOTS"); dir && s.image) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            s.image->savePng(std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + "." +
                             std::to_string(++shots_) + ".png");
        }
        return s;
    }

    engine::Node* scene = nullptr;
    // gtest builds a new fixture object for each test, so the numbers in kept file names start at
    // 1 in each test.
    int shots_ = 0;
};
