#pragma once
// Shader node tests: a headless engine drawing offscreen at one pixel per design point, frames
// read back without a round trip through a picture file, and shader sources in temporary files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/testing/Headless.h"

namespace shadertest {

// The screen is 1125 x 2436 pixels, so the window is 1125 x 2436 points: one pixel a point.
constexpr float kScreenWidth = 1125, kScreenHeight = 2436;

struct Frame {
    std::vector<uint8_t> rgba;  // rows from the top
    int width = 0, height = 0;

    // The pixel under a window point (origin bottom-left).
    engine::Color4B at(float x, float y) const {
        int px = static_cast<int>(std::floor(x));
        int py = height - 1 - static_cast<int>(std::floor(y));
        if (px < 0 || py < 0 || px >= width || py >= height) return {0, 0, 0, 0};
        const uint8_t* p = &rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Draws the running scene once and reads it back.
inline Frame drawFrame() {
    engine::Director::getInstance()->drawScene();
    Frame f;
    engine::FrameRenderer::readPixels(f.rgba, f.width, f.height);
    return f;
}

inline ::testing::AssertionResult near(engine::Color4B got, engine::Color3B want, int tolerance = 3) {
    int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                         << ") within " << tolerance;
}

inline int brightness(engine::Color4B c) { return std::max({int(c.r), int(c.g), int(c.b)}); }

// A folder of shader files for one test, removed with it.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/vantor-shader-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // Writes the text and answers the file's full path: the same one for the same name and text,
    // a new one for a new text, since shader files are read once a run (the package's do not
    // change while the game runs).
    std::string write(const std::string& name, const std::string& text) {
        const std::string key = name + '\0' + text;
        auto known = written_.find(key);
        if (known != written_.end()) return known->second;
        std::string full = path_ + "/" + std::to_string(written_.size() + 1) + "-" + name;
        written_[key] = full;
        std::ofstream(full, std::ios::binary) << text;
        return full;
    }

private:
    std::string path_;
    std::map<std::string, std::string> written_;  // name and text -> file
};

// Real offscreen drawing on the virtual clock.
class RenderedTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::HeadlessOptions o;
        o.screenWidth = kScreenWidth;
        o.screenHeight = kScreenHeight;
        o.render = true;
        engine::testing::start(o);
        ASSERT_TRUE(engine::OffscreenRenderer::isRunning());
        scene = engine::testing::currentScene();
    }
    void TearDown() override { engine::testing::stop(); }

    engine::Node* scene = nullptr;
    TempDir dir;
};

}  // namespace shadertest
