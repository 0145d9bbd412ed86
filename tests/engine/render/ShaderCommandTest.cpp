#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/Program.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;

namespace {

// Left half in the main colour, right half in the extra colour: proves that v_position is in
// node coordinates and that each uniform reaches the fragment shader.
const char* kSplitFrag = R"(
precision mediump float;
varying vec2 v_position;
uniform vec2 u_resolution;
uniform vec4 u_mainColor;
uniform vec4 u_time;
uniform vec2 u_screenSize;
uniform vec4 u_extraData;
void main() {
    if (u_screenSize.x < 1.0 || u_time.y != 7.0) { gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0); return; }
    gl_FragColor = v_position.x < u_resolution.x * 0.5 ? u_mainColor : u_extraData;
}
)";

// What the game's shader node does through the engine: a program from the standard position-only
// vertex shader and a fragment source, a program state with its uniforms, and a custom command of
// six vertices.
class ShaderRect : public Node {
public:
    static RefPtr<ShaderRect> create(const std::string& frag, float w, float h) {
        return makeRef<ShaderRect>([&](ShaderRect& n) { return n.initWith(frag, w, h); });
    }
    bool initWith(const std::string& frag, float w, float h) {
        RefPtr<Program> p = Program::create(Program::positionVertexShader(), frag);
        if (!p) return false;
        state = ProgramState::create(p.get());
        for (const char* u : {"u_resolution", "u_mainColor", "u_MVPMatrix", "u_time", "u_screenSize", "u_extraData"})
            locations.push_back(state->getUniformLocation(u));
        state->setUniformVec2(locations[4], 225, 488);
        setContentSize({w, h});
        setAnchorPoint({0.5f, 0.5f});
        float v[12] = {0, 0, w, 0, w, h, 0, 0, 0, h, w, h};
        command.setProgramState(state.get());
        command.setVertexLayout({{"a_position", 2, 0, false, false}}, 8);
        command.setVertexData(v, sizeof v, 6);
        command.setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        return true;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        command.init(0, transform, flags);
        state->setUniformMat4(locations[2], transform);
        state->setUniformVec2(locations[0], contentSize_.width, contentSize_.height);
        state->setUniformVec4(locations[1], 1, 0, 0, 1);
        state->setUniformVec4(locations[3], 0.5f, 7, 0, 0);
        state->setUniformVec4(locations[5], 0, 0, 1, 1);
        renderer->addCommand(&command);
    }
    RefPtr<ProgramState> state;
    std::vector<int> locations;
    CustomCommand command;
};

class ShaderCommandTest : public RenderTest {};

TEST_F(ShaderCommandTest, ShaderNodeDrawsItsRectangleAsOneCallOfSixVertices) {
    RefPtr<ShaderRect> n = ShaderRect::create(kSplitFrag, 400, 200);
    ASSERT_TRUE(n);
    for (int loc : n->locations) EXPECT_GE(loc, 0);
    n->setPosition(500, 1000);
    scene->addChild(n);
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(400, 1000), {255, 0, 0}));  // left half: u_mainColor
    EXPECT_TRUE(near(shot.at(600, 1000), {0, 0, 255}));  // right half: u_extraData
    EXPECT_TRUE(near(shot.at(500, 1150), Color3B::BLACK));
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
    EXPECT_EQ(FrameRenderer::lastFrameStats().vertices, 6);
}

// A frame that built a program lets the driver's compiler go; a program first drawn in a later
// frame brings it back and draws all the same, next to the one built before.
TEST_F(ShaderCommandTest, AProgramBuiltAfterTheCompilerWasLetGoDrawsTheSame) {
    RefPtr<ShaderRect> first = ShaderRect::create(kSplitFrag, 400, 200);
    ASSERT_TRUE(first);
    first->setPosition(500, 1000);
    scene->addChild(first);
    const uint64_t before = Program::programsBuilt();
    this->shot();
    EXPECT_EQ(Program::programsBuilt(), before + 1);
    // The same picture from a new source: a second program, built after the release.
    RefPtr<ShaderRect> second = ShaderRect::create(std::string("// again\n") + kSplitFrag, 400, 200);
    ASSERT_TRUE(second);
    second->setPosition(500, 1500);
    scene->addChild(second);
    Shot shot = this->shot();
    EXPECT_EQ(Program::programsBuilt(), before + 2);
    for (float y : {1000.0f, 1500.0f}) {
        EXPECT_TRUE(near(shot.at(400, y), {255, 0, 0}));
        EXPECT_TRUE(near(shot.at(600, y), {0, 0, 255}));
    }
}

TEST_F(ShaderCommandTest, UniformsAreKnownByNameBeforeAnyContext) {
    RefPtr<Program> p = Program::create(Program::positionVertexShader(), kSplitFrag);
    ASSERT_TRUE(p);
    EXPECT_GE(p->getUniformLocation("u_extraData"), 0);
    EXPECT_EQ(p->getUniformType(p->getUniformLocation("u_resolution")), UniformType::Vec2);
    EXPECT_EQ(p->getUniformType(p->getUniformLocation("u_MVPMatrix")), UniformType::Mat4);
    EXPECT_EQ(p->getUniformLocation("u_nothing"), -1);
    RefPtr<ProgramState> s = ProgramState::create(p.get());
    s->setUniformVec4(s->getUniformLocation("u_mainColor"), 1, 1, 1, 64.0f / 255.0f);
    const UniformValue* v = s->find(s->getUniformLocation("u_mainColor"));
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->data[3], 0.2509804f);
}

TEST_F(ShaderCommandTest, BrokenShaderLogsAndDrawsNothing) {
    std::vector<std::string> lines;
    LogSink old = setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    RefPtr<ShaderRect> n = ShaderRect::create("void main() { this is not glsl }", 400, 200);
    ASSERT_TRUE(n);
    n->setPosition(500, 1000);
    scene->addChild(n);
    Shot a = shot();
    Shot b = shot();
    setLogSink(old);
    EXPECT_TRUE(near(a.at(500, 1000), Color3B::BLACK));
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 0);
    EXPECT_EQ(lines.size(), 1u);  // once, not every frame
}

// The tile shaders read the transform to find the pixel size. Where a GPU has no high precision
// for fragments they read it at medium, which must still link with the standard vertex shader.
TEST_F(ShaderCommandTest, FragmentReadingTheTransformAtMediumPrecisionLinks) {
    const char* medium = R"(
precision mediump float;
varying vec2 v_position;
uniform mat4 u_MVPMatrix;
void main() {
    gl_FragColor = u_MVPMatrix[3].w > 0.5 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 1.0, 1.0);
}
)";
    RefPtr<ShaderRect> n = ShaderRect::create(medium, 400, 200);
    ASSERT_TRUE(n);
    n->setPosition(500, 1000);
    scene->addChild(n);
    Shot shot = this->shot();
    EXPECT_TRUE(near(shot.at(500, 1000), {0, 255, 0}));
    EXPECT_EQ(FrameRenderer::lastFrameStats().drawCalls, 1);
}

TEST_F(ShaderCommandTest, SpriteWithAnEffectProgramUsesTheStandardTexturedVertexShader) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderFixture("atlas.plist")));
    const char* swap = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 u_resolution;
uniform vec4 u_extraData;
void main() { gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord).bgra * u_extraData; }
)";
    RefPtr<Program> p = Program::create(Program::positionTextureColorVertexShader(), swap);
    RefPtr<ProgramState> st = ProgramState::create(p.get());
    st->setUniformVec4(st->getUniformLocation("u_extraData"), 1, 1, 1, 1);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("red.png");
    s->setProgramState(st.get());
    s->setPosition(500, 1000);
    s->setScale(10);
    scene->addChild(s);
    EXPECT_TRUE(near(shot().at(500, 1000), {0, 0, 255}));  // red picture, channels swapped
}

}  // namespace
