// The shader node: its fields and rules on the virtual clock without any GL, then real offscreen
// pictures from small probe shaders that turn positions and uniforms into colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/FrameRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/game/widgets/ShaderTestSupport.h"
#include "tests/support/FrameChecks.h"
#include "widgets/KtShaderEffect.h"
#include "widgets/KtShaderNode.h"
#include "widgets/KtShaderSprite.h"

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using shadertest::drawFrame;
using shadertest::Frame;
using shadertest::near;

namespace {

// v_position in red and green (one unit a point), u_resolution.y in blue.
const char* kPositionProbe = R"(
precision highp float;
varying vec2 v_position;
uniform vec2 u_resolution;
void main() { gl_FragColor = vec4(v_position.x / 255.0, v_position.y / 255.0, u_resolution.y / 255.0, 1.0); }
)";

// v_position divided by u_resolution: 0..1 across the rectangle.
const char* kNormalisedProbe = R"(
precision highp float;
varying vec2 v_position;
uniform vec2 u_resolution;
void main() { gl_FragColor = vec4(v_position / u_resolution, 0.0, 1.0); }
)";

// Thirds from the left: the main colour, the extra data, then u_time and the screen height.
const char* kUniformProbe = R"(
precision highp float;
varying vec2 v_position;
uniform vec2 u_resolution;
uniform vec4 u_mainColor;
uniform vec4 u_time;
uniform vec2 u_screenSize;
uniform vec4 u_extraData;
void main() {
    float third = v_position.x / u_resolution.x * 3.0;
    if (third < 1.0) gl_FragColor = u_mainColor;
    else if (third < 2.0) gl_FragColor = vec4(u_extraData.xyz, 1.0);
    else gl_FragColor = vec4(u_time.x / 4.0, u_time.y / 4.0, u_screenSize.y / 4096.0, 1.0);
}
)";

// Reads neither the position nor the time, so the whole rectangle takes the main colour as given
// and a node drawing it counts as still. The tests use it wherever only the colour, blending or
// visibility matters.
const char* kSolid = R"(
precision mediump float;
uniform vec4 u_mainColor;
void main() { gl_FragColor = u_mainColor; }
)";

// Still, but reading u_time: the engine must treat it as moving while it draws.
const char* kTimed = R"(
precision mediump float;
uniform vec4 u_mainColor;
uniform vec4 u_time;
void main() { gl_FragColor = u_mainColor * (0.5 + 0.5 * fract(u_time.x)); }
)";

// Hands on a mirrored position, to tell a vertex file of one's own from the standard shader.
const char* kMirrorVertex = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform vec2 u_resolution;
varying vec2 v_position;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_position = vec2(u_resolution.x - a_position.x, a_position.y);
}
)";

// One step of 1/30 s, added to a run to get just past a life time: 0.5 + kFrame is about 0.533 s
// against a life of 0.5.
const float kFrame = 1.0f / 30.0f;

// Reads the value kept in the node's program state, not one asked back from GL, so it works in the
// headless tests. It shows what was last written there, hence the updateUniforms or draw before
// most calls. Without a program state or a stored value it returns an empty vector, which fails a
// comparison instead of crashing. count must not exceed the floats that data holds.
std::vector<float> uniformValue(KtShaderNode* node, const char* name, int count) {
    engine::ProgramState* s = node->getProgramState();
    const engine::UniformValue* v = s ? s->find(s->getUniformLocation(name)) : nullptr;
    if (!v) return {};
    return std::vector<float>(v->data, v->data + count);
}

// ------------------------------------------------------------------ without GL

class ShaderNodeHeadless : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }

    // Passes the same file name, probe.frag, whatever the source, and an empty vertex name, which
    // selects the standard vertex shader. The node is not in the scene yet: a test that needs its
    // clock to run adds it itself.
    RefPtr<KtShaderNode> make(const char* fragment, float w = 200, float h = 100) {
        return KtShaderNode::create("", dir.write("probe.frag", fragment), w, h);
    }
    engine::Node* scene() { return engine::testing::currentScene(); }

    // As a member it is built before SetUp starts the engine and destroyed after TearDown has
    // stopped it, so the shader files' directory object outlives every node of the test.
    shadertest::TempDir dir;
};

TEST_F(ShaderNodeHeadless, StartsWithItsDefaultsSizeAndCentreAnchor) {
    RefPtr<KtShaderNode> n = make(kUniformProbe, 240, 96);
    ASSERT_TRUE(n);
    EXPECT_FLOAT_EQ(n->getLifeTime(), -1);
    EXPECT_TRUE(n->getIsEnable());
    EXPECT_FLOAT_EQ(n->getElapsedTime(), 0);
    EXPECT_EQ(n->getShaderSize(), engine::Size(240, 96));
    EXPECT_EQ(n->getContentSize(), engine::Size(240, 96));
    EXPECT_EQ(n->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(n->getMainColor(), engine::Color4F(0, 0, 1, 1));
    EXPECT_EQ(n->getExtraData(), (std::array<float, 4>{{0, 0, 0, 0}}));
    EXPECT_EQ(n->getVertexFile(), "");
    // Searched for instead of compared, because the path also holds the temporary directory.
    EXPECT_NE(n->getFragmentFile().find("probe.frag"), std::string::npos);
    ASSERT_NE(n->getProgramState(), nullptr);
    // A negative location would mean that the state does not know the name. All five have to be
    // found here although no GL program has been built.
    for (const char* u : {"u_resolution", "u_mainColor", "u_time", "u_screenSize", "u_extraData"})
        EXPECT_GE(n->getProgramState()->getUniformLocation(u), 0) << u;
    // The screen size is there as soon as the program state is: the default 1080 x 2340 device.
    EXPECT_EQ(uniformValue(n.get(), "u_screenSize", 2), (std::vector<float>{1080, 2340}));
}

TEST_F(ShaderNodeHeadless, NodesOfOneShaderShareTheProgramButNotTheirValues) {
    RefPtr<KtShaderNode> a = make(kUniformProbe);
    RefPtr<KtShaderNode> b = make(kUniformProbe, 50, 50);
    RefPtr<KtShaderNode> other = make(kSolid);
    // Checked first because the lines below go through all three program states to their programs.
    ASSERT_TRUE(a->getProgramState() && b->getProgramState() && other->getProgramState());
    EXPECT_EQ(a->getProgramState()->getProgram(), b->getProgramState()->getProgram());
    EXPECT_NE(a->getProgramState(), b->getProgramState());
    EXPECT_NE(a->getProgramState()->getProgram(), other->getProgramState()->getProgram());
    a->setExtraData(1, 2, 3, 4);
    a->updateUniforms();
    // b writes its zeros after a has written 1, 2, 3, 4, and only then is a read. Values kept in
    // the shared program instead of in each node's own state would show up as zeros in a.
    b->updateUniforms();
    EXPECT_EQ(uniformValue(a.get(), "u_extraData", 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(uniformValue(b.get(), "u_extraData", 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(uniformValue(b.get(), "u_resolution", 2), (std::vector<float>{50, 50}));
}

TEST_F(ShaderNodeHeadless, CountsTimeOnlyWhileInTheScene) {
    RefPtr<KtShaderNode> n = make(kSolid);
    // Only the local reference holds the node at this point. Time that passes before addChild must
    // not count, so the 0.5 s below starts from zero.
    engine::testing::advance(0.2);
    EXPECT_FLOAT_EQ(n->getElapsedTime(), 0);
    scene()->addChild(n);
    engine::testing::advance(0.5);
    EXPECT_NEAR(n->getElapsedTime(), 0.5, 1e-5);
    n->setIsEnable(false);  // drawing off, the clock runs on
    engine::testing::advance(0.5);
    EXPECT_NEAR(n->getElapsedTime(), 1.0, 1e-5);
}

TEST_F(ShaderNodeHeadless, LivesWithoutAnyGLAndShowsInTheDump) {
    RefPtr<KtShaderNode> n = make(kTimed, 64, 32);
    n->setLifeTime(2);
    scene()->addChild(n);
    engine::testing::advance(1);
    EXPECT_FALSE(engine::RenderContext::isActive());
    std::string dump = engine::testing::dumpJson();
    // These searches fix the exact text of the dump, including the order of the keys and the lack
    // of spaces, so a change in how the node writes its fields has to be matched here.
    EXPECT_NE(dump.find("{\"type\":\"KtShaderNode\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"w\":64,\"h\":32"), std::string::npos) << dump;
    EXPECT_NE(dump.find("probe.frag\",\"enabled\":true,\"lifeTime\":2"), std::string::npos) << dump;
}

TEST_F(ShaderNodeHeadless, LifeTimeEndsOnTheFirstFrameAfterItAndReviveRestarts) {
    struct Case {
        float lifeTime;
        double run;
        bool ended;
    };
    // A life time of zero or less never ends. A positive one ends only when the elapsed time is
    // greater than it: at 0.5 of 0.5 the node is still alive, at about 0.533 it is not.
    const Case cases[] = {
        {-1, 100, false},  // the default draws for ever
        {0, 100, false},  // zero is for ever too
        {0.5f, 0.5, false},  // exactly 0.5 s: not yet
        {0.5f, 0.5 + kFrame, true},  // the first frame after
        {2, 1.9, false},
    };
    for (const Case& c : cases) {
        // A new node for each case starts its clock at zero, and it is removed at the end so that
        // the cases do not pile up in the scene.
        RefPtr<KtShaderNode> n = make(kSolid);
        n->setLifeTime(c.lifeTime);
        scene()->addChild(n);
        engine::testing::advance(c.run);
        EXPECT_EQ(n->isLifeEnd(), c.ended) << "life " << c.lifeTime << " after " << c.run;
        // Switched off on purpose: revive has to turn drawing on again as well as set the clock
        // back, also for a node whose life had not ended.
        n->setIsEnable(false);
        n->revive();
        EXPECT_FALSE(n->isLifeEnd());
        EXPECT_TRUE(n->getIsEnable());
        EXPECT_FLOAT_EQ(n->getElapsedTime(), 0);
        n->removeFromParent();
    }
}

TEST_F(ShaderNodeHeadless, UniformsCarryTheFieldsAsTheShaderReadsThem) {
    RefPtr<KtShaderNode> n = make(kUniformProbe, 300, 120);
    n->setMainColor(Color4B(255, 255, 255, 64));
    n->setExtraData(7, 0.5f, -2, 9);
    n->setLifeTime(1.5f);
    scene()->addChild(n);
    engine::testing::advance(0.4);
    n->updateUniforms();
    // The byte 64 becomes 64 / 255 = 0.2509804. The colour components stay at 1 beside it, so the
    // colour is handed to the shader without being multiplied by its alpha.
    EXPECT_FLOAT_EQ(n->getMainColor().a, 0.2509804f);
    std::vector<float> colour = uniformValue(n.get(), "u_mainColor", 4);
    ASSERT_EQ(colour.size(), 4u);
    EXPECT_FLOAT_EQ(colour[0], 1);
    EXPECT_FLOAT_EQ(colour[1], 1);
    EXPECT_FLOAT_EQ(colour[2], 1);
    EXPECT_FLOAT_EQ(colour[3], 0.2509804f);
    EXPECT_EQ(uniformValue(n.get(), "u_extraData", 4), (std::vector<float>{7, 0.5f, -2, 9}));
    EXPECT_EQ(uniformValue(n.get(), "u_resolution", 2), (std::vector<float>{300, 120}));
    // The elapsed time comes first and the life time second; the last two components stay zero.
    std::vector<float> time = uniformValue(n.get(), "u_time", 4);
    ASSERT_EQ(time.size(), 4u);
    EXPECT_NEAR(time[0], 0.4, 1e-5);
    EXPECT_FLOAT_EQ(time[1], 1.5f);
    EXPECT_FLOAT_EQ(time[2], 0);
    EXPECT_FLOAT_EQ(time[3], 0);
}

TEST_F(ShaderNodeHeadless, DrawQueuesOneCommandOnlyWhileEnabledAndAlive) {
    RefPtr<KtShaderNode> n = make(kUniformProbe);
    n->setLifeTime(0.5f);
    scene()->addChild(n);
    engine::Renderer renderer;  // queues without a GL context; render() then just empties it
    engine::Mat4 transform = engine::Mat4::ortho(0, 100, 0, 100, -1, 1);
    // Draws the node once and returns how many commands that queued. The render() at the end
    // empties the queue, without which the second call would count the first one's command too.
    auto queued = [&] {
        n->draw(&renderer, transform, 0);
        size_t c = renderer.queuedCommands();
        renderer.render();
        return c;
    };
    EXPECT_EQ(queued(), 1u);
    // The transform given to draw must arrive as the shader's matrix unchanged, all 16 floats of
    // it. It is not the identity, so a matrix that was never set would not pass.
    std::vector<float> mvp = uniformValue(n.get(), "u_MVPMatrix", 16);
    EXPECT_EQ(mvp, std::vector<float>(transform.m, transform.m + 16));
    n->setIsEnable(false);
    EXPECT_EQ(queued(), 0u);
    n->setIsEnable(true);
    // 0.6 s is past the life of 0.5, so nothing is queued although the node is enabled. Being
    // enabled and being alive are separate conditions, and revive below restores the second by
    // setting the clock back.
    engine::testing::advance(0.6);
    EXPECT_EQ(queued(), 0u);
    n->revive();
    EXPECT_EQ(queued(), 1u);
}

TEST_F(ShaderNodeHeadless, OnlyATimeDrivenShaderThatDrawsKeepsTheScreenMoving) {
    RefPtr<KtShaderNode> still = make(kSolid);
    RefPtr<KtShaderNode> timed = KtShaderNode::create("", dir.write("timed.frag", kTimed), 50, 50);
    EXPECT_FALSE(still->isTimeDriven());
    EXPECT_TRUE(timed->isTimeDriven());
    scene()->addChild(still);
    // The result is ignored: this frame takes in the change made by adding the node, so that the
    // next call tells whether the picture keeps changing by itself. The same pattern follows each
    // later addition or revival.
    nextFrameChanges();
    EXPECT_FALSE(nextFrameChanges());  // a still shape is drawn once
    scene()->addChild(timed);
    nextFrameChanges();
    EXPECT_TRUE(nextFrameChanges());  // time moves the other's picture every frame

    timed->setIsEnable(false);
    EXPECT_TRUE(nextFrameChanges());  // it goes
    EXPECT_FALSE(nextFrameChanges());
    timed->revive();
    nextFrameChanges();
    EXPECT_TRUE(nextFrameChanges());
    timed->setLifeTime(0.3f);
    // 0.4 s is longer than the life of 0.3, so the frame on which the shape disappears falls
    // inside this advance and the one checked next has nothing left to change.
    engine::testing::advance(0.4);  // life over: nothing moves any more
    EXPECT_FALSE(nextFrameChanges());
    still->setMainColor(Color4B(1, 2, 3, 255));
    EXPECT_TRUE(nextFrameChanges());  // a new colour is drawn once
    EXPECT_FALSE(nextFrameChanges());
}

TEST_F(ShaderNodeHeadless, MissingShaderFilesLeaveANodeThatDrawsNothing) {
    std::vector<std::string> lines;
    // The sink writes into the local vector by reference, so the old one is put back as soon as
    // the three nodes are made and before the vector can go out of scope.
    engine::LogSink old = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    RefPtr<KtShaderNode> noFrag = KtShaderNode::create("", "shaders/no_such_shader.frag", 80, 40);
    RefPtr<KtShaderNode> noVert =
        KtShaderNode::create("shaders/no_such_vertex.vert", dir.write("s.frag", kSolid), 80, 40);
    // The file exists but has no text, and that is treated like a missing one: no program state
    // and a line in the log.
    RefPtr<KtShaderNode> empty = KtShaderNode::create("", dir.write("empty.frag", ""), 80, 40);
    engine::setLogSink(old);
    for (KtShaderNode* n : {noFrag.get(), noVert.get(), empty.get()}) {
        // A shader that cannot be loaded does not make create return null. The caller gets a node
        // with its size and clock but no program state, so code that uses getProgramState has to
        // allow for null.
        ASSERT_TRUE(n);
        EXPECT_EQ(n->getProgramState(), nullptr);
        EXPECT_EQ(n->getContentSize(), engine::Size(80, 40));
        scene()->addChild(n);
        engine::Renderer renderer;
        n->draw(&renderer, engine::Mat4::IDENTITY, 0);
        EXPECT_EQ(renderer.queuedCommands(), 0u);
    }
    engine::testing::advance(0.2);  // updates run on a node without a shader all the same
    EXPECT_NEAR(noFrag->getElapsedTime(), 0.2, 1e-5);
    EXPECT_FALSE(nextFrameChanges());  // and they change nothing on screen
    // True when a single log line names both the class and the given file, so that a message can
    // be traced to the shader that caused it.
    auto logged = [&](const std::string& what) {
        for (const std::string& l : lines)
            if (l.find("KtShaderNode") != std::string::npos && l.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("shaders/no_such_shader.frag"));
    EXPECT_TRUE(logged("shaders/no_such_vertex.vert"));
    EXPECT_TRUE(logged("empty.frag"));
}

// ------------------------------------------------------------------ offscreen pictures

class ShaderNodeDraws : public shadertest::RenderedTest {
protected:
    // Makes the node and adds it to the rendered scene with its centre at (x, y), since the anchor
    // is the middle. It returns null, adding nothing, if create fails. An empty vertex path
    // selects the standard vertex shader.
    RefPtr<KtShaderNode> place(const char* fragment, float x, float y, float w, float h,
                               const std::string& vertex = "") {
        RefPtr<KtShaderNode> n = KtShaderNode::create(vertex, dir.write("f.frag", fragment), w, h);
        if (n) {
            n->setPosition(x, y);
            scene->addChild(n);
        }
        return n;
    }
};

TEST_F(ShaderNodeDraws, RectangleSitsCentredOnItsPositionWithPositionsInNodeCoordinates) {
    // 200 x 100 centred on (300, 600): x 200..400, y 550..650.
    ASSERT_TRUE(place(kPositionProbe, 300, 600, 200, 100));
    Frame f = drawFrame();
    struct Probe {
        float x, y;
        Color3B want;
    };
    // The half points are pixel centres. The left edge is at 200 and the bottom at 550, so (250.5,
    // 640.5) has v_position (50.5, 90.5) and reads about 50 and 90 after the division by 255. Blue
    // is the height, 100, everywhere inside.
    const Probe probes[] = {
        {200.5f, 550.5f, {0, 0, 100}},  // lower-left pixel: v_position (0.5, 0.5)
        {399.5f, 649.5f, {199, 99, 100}},  // upper-right pixel: (199.5, 99.5)
        {300.5f, 600.5f, {100, 50, 100}},  // the anchor: the middle
        {250.5f, 640.5f, {50, 90, 100}},  {199.5f, 600.5f, {0, 0, 0}},  // just outside on every side
        {400.5f, 600.5f, {0, 0, 0}},      {300.5f, 549.5f, {0, 0, 0}}, {300.5f, 650.5f, {0, 0, 0}},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(f.at(p.x, p.y), p.want, 1)) << "at " << p.x << "," << p.y;
    EXPECT_EQ(engine::FrameRenderer::lastFrameStats().drawCalls, 1);
    EXPECT_EQ(engine::FrameRenderer::lastFrameStats().vertices, 4);  // one quad
}

TEST_F(ShaderNodeDraws, PositionsSpanTheWholeSizeAtAnyScale) {
    RefPtr<KtShaderNode> n = place(kNormalisedProbe, 600, 1200, 120, 300);
    // Scaling enlarges the rectangle on screen but leaves v_position and u_resolution in the
    // node's own units, so their quotient still runs from 0 to 1 and is 0.5, or 128, in the
    // middle.
    n->setScale(2);  // 240 x 600 on screen: x 480..720, y 900..1500
    Frame f = drawFrame();
    EXPECT_TRUE(near(f.at(480.5f, 900.5f), {0, 0, 0}, 2));
    EXPECT_TRUE(near(f.at(719.5f, 1499.5f), {255, 255, 0}, 2));
    EXPECT_TRUE(near(f.at(600, 1200), {128, 128, 0}, 2));
    // Half a point outside the scaled edges at 480 and 720; the tolerance of 0 demands the
    // untouched black background.
    EXPECT_TRUE(near(f.at(479.5f, 1200), {0, 0, 0}, 0));
    EXPECT_TRUE(near(f.at(720.5f, 1200), {0, 0, 0}, 0));
}

TEST_F(ShaderNodeDraws, MainColourExtraDataTimeAndScreenSizeArrive) {
    // Thirds of 300 x 100 centred on (500, 800): x 350..450, 450..550, 550..650.
    RefPtr<KtShaderNode> n = place(kUniformProbe, 500, 800, 300, 100);
    n->setMainColor(Color4B(255, 0, 128, 255));
    n->setExtraData(0.25f, 0.5f, 0.75f, 1);
    n->setLifeTime(3);
    Frame f = drawFrame();
    EXPECT_TRUE(near(f.at(400, 800), {255, 0, 128}, 1));
    // The extra data times 255: 63.75, 127.5 and 191.25. Its fourth component is not drawn by this
    // probe.
    EXPECT_TRUE(near(f.at(500, 800), {64, 128, 191}, 1));
    // u_time = (0, 3): the life time in the second component; the screen is 2436 pixels high.
    EXPECT_TRUE(near(f.at(600, 800), {0, 191, 152}, 1));

    engine::testing::advance(1.0);
    // Red is the elapsed time over 4: one second gives 0.25 * 255, about 64, and two seconds give
    // 128. Green and blue hold the life time, 3 / 4, and the screen height, 2436 / 4096, so they
    // stay at 191 and 152.
    EXPECT_TRUE(near(drawFrame().at(600, 800), {64, 191, 152}, 1));
    engine::testing::advance(1.0);
    EXPECT_TRUE(near(drawFrame().at(600, 800), {128, 191, 152}, 1));
}

TEST_F(ShaderNodeDraws, MainColourAlphaBlendsOverWhatIsBehind) {
    RefPtr<KtShaderNode> back = place(kSolid, 500, 500, 200, 200);
    back->setMainColor(Color4B(0, 0, 255, 255));
    // The back node covers x 400 to 600 and this one 450 to 650, so the probes at 420, 500 and 630
    // fall on the back alone, on both, and on the front alone.
    RefPtr<KtShaderNode> front = place(kSolid, 550, 500, 200, 200);
    front->setMainColor(Color4B(255, 255, 255, 64));
    Frame f = drawFrame();
    EXPECT_TRUE(near(f.at(420, 500), {0, 0, 255}));  // the back one alone
    EXPECT_TRUE(near(f.at(500, 500), {64, 64, 255}));  // a quarter of white over blue
    EXPECT_TRUE(near(f.at(630, 500), {64, 64, 64}));  // a quarter of white over black
    // Blending the alpha channel with the same factors as the colours would leave about 64 * 0.25
    // + 255 * 0.75 = 207 here.
    EXPECT_EQ(f.at(630, 500).a, 255);  // and the picture stays opaque
    // Two nodes of one shader are one draw call, in their order.
    EXPECT_EQ(engine::FrameRenderer::lastFrameStats().drawCalls, 1);
    EXPECT_EQ(engine::FrameRenderer::lastFrameStats().vertices, 8);
}

TEST_F(ShaderNodeDraws, NodeOpacityFadesTheShape) {
    RefPtr<KtShaderNode> n = place(kSolid, 500, 500, 200, 200);
    n->setMainColor(Color4B(255, 255, 255, 255));
    // The probe shader outputs u_mainColor and knows nothing of opacity, so the fade must come
    // through that value or the blending: white at 128 / 255 over black gives 128. At opacity 0
    // the pixel must be exactly black.
    n->setOpacity(128);
    EXPECT_TRUE(near(drawFrame().at(500, 500), {128, 128, 128}));
    n->setOpacity(0);
    EXPECT_TRUE(near(drawFrame().at(500, 500), {0, 0, 0}, 0));
}

TEST_F(ShaderNodeDraws, LifeTimeEnableAndReviveDecideWhetherItDraws) {
    RefPtr<KtShaderNode> n = place(kSolid, 500, 500, 100, 100);
    n->setMainColor(Color4B(255, 200, 0, 255));
    n->setLifeTime(0.5f);
    // Tells whether the shape is on screen, and checks that the pixel and the draw call count
    // agree, so a node that is drawn invisibly or counted wrongly fails in either state.
    auto drawn = [&] {
        Frame f = drawFrame();
        bool shown = near(f.at(500, 500), {255, 200, 0});
        bool counted = engine::FrameRenderer::lastFrameStats().drawCalls == 1;
        EXPECT_EQ(shown, counted);
        return shown;
    };
    EXPECT_TRUE(drawn());
    // The clock has to stand at exactly the life time here, where the node still draws. This holds
    // only while drawing a frame adds no time of its own.
    engine::testing::advance(0.5);
    EXPECT_TRUE(drawn());
    engine::testing::advance(kFrame);
    EXPECT_FALSE(drawn());
    n->revive();
    EXPECT_TRUE(drawn());
    n->setIsEnable(false);
    EXPECT_FALSE(drawn());
    n->setIsEnable(true);
    // With the limit taken away, five more seconds must not end the node.
    n->setLifeTime(-1);
    engine::testing::advance(5);
    EXPECT_TRUE(drawn());
}

TEST_F(ShaderNodeDraws, AVertexFileOfItsOwnReplacesTheStandardOne) {
    std::string vert = dir.write("mirror.vert", kMirrorVertex);
    ASSERT_TRUE(place(kPositionProbe, 300, 600, 200, 100, vert));
    Frame f = drawFrame();
    // The mirrored position is 200 - 0.5 = 199.5 at the left edge and 0.5 at the right, the
    // reverse of what the standard shader gives; the height is not mirrored and stays at 50.
    EXPECT_TRUE(near(f.at(200.5f, 600.5f), {199, 50, 100}, 1));  // the left edge reads w
    EXPECT_TRUE(near(f.at(399.5f, 600.5f), {0, 50, 100}, 1));
}

TEST_F(ShaderNodeDraws, BrokenShadersLogOnceAndDrawNothing) {
    struct Case {
        const char* name;
        const char* fragment;
        const char* vertex;
    };
    const Case cases[] = {
        {"not GLSL", "void main() { this is not glsl }", nullptr},
        {"undeclared name", "precision mediump float; void main() { gl_FragColor = u_nothing; }", nullptr},
        {"broken vertex", kSolid, "attribute vec4 a_position; void main() { gl_Position = ; }"},
    };
    // Each case has its own log lines and its own node, which is removed at the end, so one broken
    // shader's message or picture cannot count for the next.
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        engine::LogSink old = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
        // A null vertex means the case uses the standard vertex shader, which an empty path
        // selects.
        std::string vert = c.vertex ? dir.write("broken.vert", c.vertex) : "";
        RefPtr<KtShaderNode> n = place(c.fragment, 500, 500, 200, 200, vert);
        ASSERT_TRUE(n) << c.name;
        // Three frames are drawn with the same broken program. The single message expected below
        // shows that the failure is remembered and not tried and logged again on every frame.
        Frame a = drawFrame();
        drawFrame();
        drawFrame();
        engine::setLogSink(old);
        EXPECT_TRUE(near(a.at(500, 500), {0, 0, 0}, 0)) << c.name;
        EXPECT_EQ(engine::FrameRenderer::lastFrameStats().drawCalls, 0) << c.name;
        // Counts only lines that name both the class and the fragment file, so other log output is
        // allowed. The case with the broken vertex shader must name the fragment file as well.
        int named = 0;
        for (const std::string& l : lines)
            if (l.find("KtShaderNode") != std::string::npos && l.find(n->getFragmentFile()) != std::string::npos)
                ++named;
        EXPECT_EQ(named, 1) << c.name;
        EXPECT_FALSE(nextFrameChanges()) << c.name;
        n->removeFromParent();
    }
}

// ------------------------------------------------------------------ shader sprites and effects

// The picture with red and blue swapped, scaled by the extra data; dimmed to half unless
// u_resolution is the 16 x 8 pixels of the whole texture.
const char* kSwapEffect = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 u_resolution;
uniform vec4 u_extraData;
void main() {
    float k = (u_resolution.x == 16.0 && u_resolution.y == 8.0) ? 1.0 : 0.5;
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord).bgra * vec4(u_extraData.rgb * k, 1.0);
}
)";

// A 16 x 8 red texture in the cache as "test/red16x8.png", and its left half as the frame "red_half.png".
engine::Texture2D* addRedTexture() {
    // Tests that use these two names call this first, since the sprite factories look them up in
    // the caches. The pixels are four bytes each, so i is the red byte and i + 3 the alpha.
    RefPtr<engine::Image> image = engine::Image::create(16, 8);
    for (size_t i = 0; i < image->pixels().size(); i += 4) {
        image->pixels()[i] = 255;
        image->pixels()[i + 3] = 255;
    }
    engine::Texture2D* t = engine::TextureCache::getInstance()->addImage(image.get(), "test/red16x8.png");
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(t, engine::Rect(0, 0, 8, 8)).get(), "red_half.png");
    return t;
}

TEST_F(ShaderNodeHeadless, ShaderSpriteFactoriesAndTheirFailures) {
    addRedTexture();
    RefPtr<KtShaderSprite> byFile = KtShaderSprite::create("test/red16x8.png");
    ASSERT_TRUE(byFile);
    EXPECT_EQ(byFile->getContentSize(), engine::Size(16, 8));
    RefPtr<KtShaderSprite> byName = KtShaderSprite::createWithSpriteFrameName("red_half.png");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->getContentSize(), engine::Size(8, 8));
    RefPtr<KtShaderSprite> byFrame = KtShaderSprite::createWithSpriteFrame(byName->getSpriteFrame());
    ASSERT_TRUE(byFrame);
    EXPECT_EQ(byFrame->getTexture(), byName->getTexture());
    EXPECT_EQ(byFile->getEffect(), nullptr);

    // Unlike KtShaderNode, which stays usable without its shader, these factories return null when
    // the picture, frame or shader file is missing, so callers have to check the result.
    EXPECT_FALSE(KtShaderSprite::create("res/no_such_picture.png"));
    EXPECT_FALSE(KtShaderSprite::createWithSpriteFrameName("no_such_frame.png"));
    EXPECT_FALSE(KtShaderSprite::createWithSpriteFrame(nullptr));
    EXPECT_FALSE(KtShaderEffect::createWithFragFile("shaders/no_such_effect.frag"));
}

TEST_F(ShaderNodeHeadless, EffectTakesTheTargetTextureSizeAndIsHeldByOneSprite) {
    addRedTexture();
    RefPtr<KtShaderEffect> effect = KtShaderEffect::createWithFragFile(dir.write("swap.frag", kSwapEffect));
    ASSERT_TRUE(effect);
    ASSERT_NE(effect->getProgramState(), nullptr);
    EXPECT_EQ(effect->getResolution(), engine::Size(0, 0));
    EXPECT_EQ(effect->getExtraData(), (std::array<float, 4>{{0, 0, 0, 0}}));

    RefPtr<KtShaderSprite> half = KtShaderSprite::createWithSpriteFrameName("red_half.png");
    half->setEffect(effect);
    EXPECT_EQ(effect->getResolution(), engine::Size(16, 8));  // the texture's pixels, not the frame's
    EXPECT_EQ(half->getProgramState(), effect->getProgramState());
    // One reference is the test's own and the other the sprite's. The count is followed through
    // setting the same effect again, clearing it and destroying the sprite, to show that each
    // reference taken is given back once.
    EXPECT_EQ(effect->getReferenceCount(), 2u);
    half->setEffect(effect);  // the same one again: nothing changes
    EXPECT_EQ(effect->getReferenceCount(), 2u);

    // The values are set after the sprite took the effect, and they reach the program state the
    // two share once updateUniforms has run.
    effect->setExtraData(1, 0.5f, 0.25f, 2);
    effect->updateUniforms();
    engine::ProgramState* s = effect->getProgramState();
    ASSERT_NE(s, nullptr);
    const engine::UniformValue* extra = s->find(s->getUniformLocation("u_extraData"));
    const engine::UniformValue* res = s->find(s->getUniformLocation("u_resolution"));
    ASSERT_TRUE(extra && res);
    EXPECT_EQ(std::vector<float>(extra->data, extra->data + 4), (std::vector<float>{1, 0.5f, 0.25f, 2}));
    EXPECT_EQ(std::vector<float>(res->data, res->data + 2), (std::vector<float>{16, 8}));

    half->setEffect(nullptr);
    EXPECT_EQ(half->getProgramState(), nullptr);  // back to the standard program
    EXPECT_EQ(effect->getReferenceCount(), 1u);
    half->setEffect(effect);
    // The sprite was never added to the scene, so this drops its last reference and destroys it
    // while it still holds the effect.
    half.reset();  // the sprite drops its reference as it goes
    EXPECT_EQ(effect->getReferenceCount(), 1u);
}

TEST_F(ShaderNodeDraws, ShaderSpriteDrawsItsPictureThroughTheEffect) {
    addRedTexture();
    RefPtr<KtShaderSprite> sprite = KtShaderSprite::create("test/red16x8.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(500, 500);
    sprite->setScale(10);  // 160 x 80 points
    scene->addChild(sprite);
    EXPECT_TRUE(near(drawFrame().at(500, 500), {255, 0, 0}));  // no effect: the plain picture

    RefPtr<KtShaderEffect> effect = KtShaderEffect::createWithFragFile(dir.write("swap.frag", kSwapEffect));
    ASSERT_TRUE(effect);
    // The effect's extra data starts as zeros and the shader multiplies the colour by it, so
    // without this line the sprite would come out black.
    effect->setExtraData(1, 1, 1, 1);
    sprite->setEffect(effect);
    // Red swapped with blue gives full blue only if u_resolution is 16 x 8; with any other size
    // the shader halves it to about 128.
    EXPECT_TRUE(near(drawFrame().at(500, 500), {0, 0, 255}));
    // The uniforms are written at every draw: a change shows on the next frame.
    effect->setExtraData(1, 1, 0.5f, 1);
    EXPECT_TRUE(near(drawFrame().at(500, 500), {0, 0, 128}));

    // A frame of the same texture still reports the whole texture's size.
    RefPtr<KtShaderSprite> half = KtShaderSprite::createWithSpriteFrameName("red_half.png");
    half->setPosition(800, 500);
    half->setScale(10);
    // The two sprites now use one effect and so one set of uniforms. The frame is 8 x 8, yet the
    // effect must keep 16 x 8: otherwise blue would fall from 128 to about 64.
    half->setEffect(effect);
    scene->addChild(half);
    Frame f = drawFrame();
    EXPECT_TRUE(near(f.at(800, 500), {0, 0, 128}));
    EXPECT_TRUE(near(f.at(500, 500), {0, 0, 128}));

    sprite->setEffect(nullptr);
    EXPECT_TRUE(near(drawFrame().at(500, 500), {255, 0, 0}));
}

}  // namespace
