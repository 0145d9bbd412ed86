// The app package's fragment shaders, built and drawn by the engine the way the game's shader
// node draws them (standard position-only vertex shader, six vertices, the node uniforms), then
// probed in a real offscreen picture: each draws its shape where it should and leaves the rest clear,
// also as a GPU without high precision for fragments builds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/core/FrameRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderQuadProgram.h"
#include "engine/scene/Node.h"
#include "engine/testing/Headless.h"

namespace {

using namespace engine;

struct Uniforms {
    float w, h;
    float colour[4];  // u_mainColor, 0..1
    float time[2];  // u_time: elapsed, life time
    float extra[4];  // u_extraData
};

class ShaderQuad : public Node {
public:
    static RefPtr<ShaderQuad> create(const std::string& frag, const Uniforms& u) {
        return makeRef<ShaderQuad>([&](ShaderQuad& n) { return n.initWith(frag, u); });
    }
    bool initWith(const std::string& frag, const Uniforms& u) {
        program = Program::create(Program::positionVertexShader(), frag);
        if (!program) return false;
        state = ProgramState::create(program.get());
        uniforms = u;
        for (const char* name : {"u_resolution", "u_mainColor", "u_MVPMatrix", "u_time", "u_screenSize", "u_extraData"})
            locations.push_back(state->getUniformLocation(name));
        setContentSize({u.w, u.h});
        setAnchorPoint({0.5f, 0.5f});
        float v[12] = {0, 0, u.w, 0, u.w, u.h, 0, 0, 0, u.h, u.w, u.h};
        command.setProgramState(state.get());
        command.setVertexLayout({{"a_position", 2, 0, false, false}}, 8);
        command.setVertexData(v, sizeof v, 6);
        command.setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        return true;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        command.init(0, transform, flags);
        const Uniforms& u = uniforms;
        if (locations[0] >= 0) state->setUniformVec2(locations[0], u.w, u.h);
        if (locations[1] >= 0) state->setUniformVec4(locations[1], u.colour[0], u.colour[1], u.colour[2], u.colour[3]);
        if (locations[2] >= 0) state->setUniformMat4(locations[2], transform);
        if (locations[3] >= 0) state->setUniformVec4(locations[3], u.time[0], u.time[1], 0, 0);
        if (locations[4] >= 0) state->setUniformVec2(locations[4], SCREEN_W, SCREEN_H);
        if (locations[5] >= 0) state->setUniformVec4(locations[5], u.extra[0], u.extra[1], u.extra[2], u.extra[3]);
        renderer->addCommand(&command);
    }
    static constexpr float SCREEN_W = 225, SCREEN_H = 488;

    RefPtr<Program> program;
    RefPtr<ProgramState> state;
    Uniforms uniforms{};
    std::vector<int> locations;
    CustomCommand command;
};

// The same rectangle as a shader quad: its inputs travel with its vertices, as the shader node
// batches it.
class BatchedShaderQuad : public Node {
public:
    static RefPtr<BatchedShaderQuad> create(const std::string& frag, const Uniforms& u) {
        return makeRef<BatchedShaderQuad>([&](BatchedShaderQuad& n) { return n.initWith(frag, u); });
    }
    bool initWith(const std::string& frag, const Uniforms& u) {
        program = ShaderQuadProgram::create(frag);
        if (!program) return false;
        quad.program = program.get();
        quad.size = Size(u.w, u.h);
        std::copy(u.colour, u.colour + 4, quad.color);
        std::copy(u.time, u.time + 2, quad.time);
        std::copy(u.extra, u.extra + 4, quad.extra);
        quad.screen[0] = ShaderQuad::SCREEN_W;
        quad.screen[1] = ShaderQuad::SCREEN_H;
        setContentSize({u.w, u.h});
        setAnchorPoint({0.5f, 0.5f});
        return true;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t) override {
        renderer->addShaderQuad(quad, transform);
    }

    RefPtr<Program> program;
    engine::ShaderQuad quad;
};

// Where to look, in fractions of the node, and what to find there.
enum class Expect { Clear, Colour, Drawn };
struct Probe {
    float fx, fy;
    Expect expect;
    int r = 0, g = 0, b = 0;  // for Colour
};

struct Case {
    const char* shader;
    Uniforms u;
    std::vector<Probe> probes;
};

const float PINK[4] = {198 / 255.f, 59 / 255.f, 174 / 255.f, 1};

std::vector<Case> cases() {
    return {
        // A tile: its colour in the middle, clear beyond the rounded corner.
        {"shaders/rectangle.frag",
         {600, 600, {PINK[0], PINK[1], PINK[2], 1}, {0, -1}, {0, 0, 0, 0}},
         {{0.5f, 0.45f, Expect::Colour, 198, 59, 174},
          {0.015f, 0.015f, Expect::Clear},
          {0.985f, 0.985f, Expect::Clear}}},
        {"shaders/circle.frag",
         {600, 600, {0.8f, 0.2f, 0.2f, 1}, {0, -1}, {0, 0, 0, 0}},
         {{0.5f, 0.5f, Expect::Colour, 204, 51, 51}, {0.06f, 0.06f, Expect::Clear}, {0.94f, 0.5f, Expect::Drawn}}},
        // A frame 40 points wide: drawn along the edge, clear inside.
        {"shaders/hollow_border.frag",
         {700, 500, {1, 1, 1, 1}, {0, -1}, {40, 20, 0, 0}},
         {{0.03f, 0.5f, Expect::Colour, 255, 255, 255},
          {0.5f, 0.97f, Expect::Colour, 255, 255, 255},
          {0.5f, 0.5f, Expect::Clear}}},
        {"shaders/grid_bg.frag",
         {700, 600, {0.3f, 0.5f, 0.9f, 1}, {0, -1}, {7, 0, 0, 0}},
         {{0.5f / 7, 0.5f / 6, Expect::Drawn}, {0.5f, 0.5f, Expect::Drawn}}},
        {"shaders/center_glow_bg.frag",
         {700, 900, {0.3f, 0.5f, 0.9f, 1}, {0, -1}, {0, 0, 0, 0}},
         {{0.5f, 0.5f, Expect::Drawn}, {0.05f, 0.05f, Expect::Drawn}}},
        // The streak at its start: the tile in the lower cell, the upper one still empty.
        {"shaders/rect_merge.frag",
         {300, 600, {PINK[0], PINK[1], PINK[2], 1}, {0, 0.2f}, {0.2f, 0, 0, 0}},
         {{0.5f, 0.3f, Expect::Drawn}, {0.5f, 0.85f, Expect::Clear}}},
        // ... and at its end, gone.
        {"shaders/rect_merge.frag",
         {300, 600, {PINK[0], PINK[1], PINK[2], 1}, {0.2f, 0.2f}, {0.2f, 0, 0, 0}},
         {{0.5f, 0.3f, Expect::Clear}, {0.5f, 0.85f, Expect::Clear}}},
        // The burst flashes at its centre at once and has faded after its second.
        {"shaders/rectbreak.frag",
         {600, 600, {PINK[0], PINK[1], PINK[2], 1}, {0.02f, 1}, {0, 0, 0, 0}},
         {{0.5f, 0.5f, Expect::Drawn}, {0.02f, 0.02f, Expect::Clear}}},
        {"shaders/rectbreak.frag",
         {600, 600, {PINK[0], PINK[1], PINK[2], 1}, {1, 1}, {0, 0, 0, 0}},
         {{0.5f, 0.5f, Expect::Clear}, {0.3f, 0.6f, Expect::Clear}}},
    };
}

class ShaderDraw : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::HeadlessOptions o;
        o.screenWidth = ShaderQuad::SCREEN_W;
        o.screenHeight = ShaderQuad::SCREEN_H;
        o.render = true;
        engine::testing::start(o);
        FileUtils::destroyInstance();  // back to the package CTest points at
        if (!OffscreenRenderer::isRunning()) GTEST_SKIP() << "no offscreen GL on this machine";
    }
    void TearDown() override { engine::testing::stop(); }

    RefPtr<Image> shot() {
        char tmpl[] = "/tmp/vantor-shader-XXXXXX.png";
        int fd = mkstemps(tmpl, 4);
        if (fd >= 0) close(fd);
        RefPtr<Image> image;
        if (engine::testing::screenshot(tmpl)) image = Image::createFromFile(tmpl);
        unlink(tmpl);
        return image;
    }
};

// A pixel at window point (x, y), origin bottom-left; the window is 1125 points wide.
const uint8_t* pixel(Image* image, float x, float y) {
    float scale = ShaderQuad::SCREEN_W / 1125.0f;
    int px = std::clamp(static_cast<int>(std::floor(x * scale)), 0, image->getWidth() - 1);
    int py = std::clamp(image->getHeight() - 1 - static_cast<int>(std::floor(y * scale)), 0, image->getHeight() - 1);
    return image->pixelAt(px, py);
}

int distance(const uint8_t* a, int r, int g, int b) {
    return std::max({std::abs(a[0] - r), std::abs(a[1] - g), std::abs(a[2] - b)});
}

// The largest difference of one channel between two pictures of the same size (256: sizes differ).
int worstDifference(const Image& first, const Image& second) {
    const std::vector<uint8_t>& a = first.pixels();
    const std::vector<uint8_t>& b = second.pixels();
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// The source as a GPU without high precision for fragments compiles it: the guard macro of the
// high-precision branch is never defined there.
std::string withoutHighPrecision(std::string source) {
    const std::string guard = "GL_FRAGMENT_PRECISION_HIGH";
    for (size_t at = source.find(guard); at != std::string::npos; at = source.find(guard, at))
        source.replace(at, guard.size(), "NO_HIGH_PRECISION_HERE");
    return source;
}

TEST_F(ShaderDraw, EveryShaderBuildsAndDrawsItsShape) {
    const float cx = 562.5f, cy = 1220;
    for (const bool highPrecision : {true, false})
        for (const Case& c : cases()) {
            SCOPED_TRACE(highPrecision ? "high precision" : "medium precision");
            std::string source = FileUtils::getInstance()->getStringFromFile(c.shader);
            ASSERT_FALSE(source.empty()) << c.shader;
            if (!highPrecision) source = withoutHighPrecision(source);
            RefPtr<ShaderQuad> quad = ShaderQuad::create(source, c.u);
            ASSERT_TRUE(quad) << c.shader;
            quad->setPosition(cx, cy);
            engine::testing::currentScene()->addChild(quad.get());
            RefPtr<Image> image = shot();
            quad->removeFromParent();
            ASSERT_TRUE(image) << c.shader;
            EXPECT_FALSE(quad->program->failed()) << c.shader << " does not build in the engine";

            const uint8_t* bg = pixel(image.get(), 20, 20);  // far outside the node
            for (const Probe& p : c.probes) {
                float x = cx + (p.fx - 0.5f) * c.u.w, y = cy + (p.fy - 0.5f) * c.u.h;
                const uint8_t* px = pixel(image.get(), x, y);
                int fromBg = distance(px, bg[0], bg[1], bg[2]);
                std::string where = std::string(c.shader) + " at (" + std::to_string(p.fx) + ", " +
                                    std::to_string(p.fy) + ") t=" + std::to_string(c.u.time[0]) + ": (" +
                                    std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]) +
                                    ")";
                switch (p.expect) {
                    case Expect::Clear: EXPECT_LE(fromBg, 12) << where << " should be clear"; break;
                    case Expect::Drawn: EXPECT_GT(fromBg, 20) << where << " should be drawn"; break;
                    case Expect::Colour:
                        EXPECT_LE(distance(px, p.r, p.g, p.b), 40) << where << " should be the main colour";
                        break;
                }
            }
        }
}

// Batched, every shader draws what it draws on its own, pixel for pixel (but for rounding), at
// either precision, and at another scale and a turn.
TEST_F(ShaderDraw, EveryShaderLooksTheSameAsAShaderQuad) {
    const float cx = 562.5f, cy = 1220;
    for (const bool highPrecision : {true, false})
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.shader) + (highPrecision ? " high precision" : " medium precision"));
            std::string source = FileUtils::getInstance()->getStringFromFile(c.shader);
            if (!highPrecision) source = withoutHighPrecision(source);
            RefPtr<ShaderQuad> alone = ShaderQuad::create(source, c.u);
            RefPtr<BatchedShaderQuad> batched = BatchedShaderQuad::create(source, c.u);
            ASSERT_TRUE(alone && batched);
            RefPtr<Image> pictures[2];
            for (int i = 0; i < 2; ++i) {
                Node* n = i == 0 ? static_cast<Node*>(alone.get()) : batched.get();
                n->setPosition(cx, cy);
                n->setScale(0.8f);
                n->setRotation(15);
                engine::testing::currentScene()->addChild(n);
                pictures[i] = shot();
                n->removeFromParent();
                ASSERT_TRUE(pictures[i]);
            }
            EXPECT_FALSE(batched->program->failed());
            EXPECT_LE(worstDifference(*pictures[0], *pictures[1]), 2);
        }
}

// A frame drawn as its band alone (as the board's frame is: five and a half border widths) looks
// the same as the whole rectangle, turned and scaled too: nothing it draws lies deeper inside.
TEST_F(ShaderDraw, AFrameDrawnAsItsBandAloneLooksTheSame) {
    const std::vector<Case> all = cases();
    const auto frame = std::find_if(
        all.begin(), all.end(), [](const Case& c) { return std::string(c.shader) == "shaders/hollow_border.frag"; });
    ASSERT_NE(frame, all.end());
    const std::string source = FileUtils::getInstance()->getStringFromFile(frame->shader);
    RefPtr<Image> pictures[2];
    int vertices[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        RefPtr<BatchedShaderQuad> quad = BatchedShaderQuad::create(source, frame->u);
        ASSERT_TRUE(quad);
        quad->quad.band = i == 0 ? 0 : 5.5f * frame->u.extra[0];
        quad->setPosition(562.5f, 1220);
        quad->setScale(0.8f);
        quad->setRotation(15);
        engine::testing::currentScene()->addChild(quad.get());
        pictures[i] = shot();
        vertices[i] = engine::FrameRenderer::lastFrameStats().vertices;
        quad->removeFromParent();
        ASSERT_TRUE(pictures[i]);
    }
    EXPECT_EQ(vertices[0], 4);
    EXPECT_EQ(vertices[1], 16);  // four strips
    EXPECT_LE(worstDifference(*pictures[0], *pictures[1]), 2);
}

}  // namespace
