// The app package's shaders drawn by the shader node as the game's callers set them up: each
// builds with the standard vertex shader, and draws its shape where it should and nothing where it
// should not. A contact sheet of all seven as the game composes them is written to the build
// folder for a look by eye.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/FrameRenderer.h"
#include "engine/render/Program.h"
#include "engine/testing/Headless.h"
#include "tests/game/widgets/ShaderTestSupport.h"
#include "widgets/KtShaderNode.h"

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using shadertest::brightness;
using shadertest::drawFrame;
using shadertest::Frame;
using shadertest::near;

namespace {

const char* const kShaders[] = {
    "shaders/rectangle.frag",      "shaders/rect_merge.frag", "shaders/rectbreak.frag",     "shaders/grid_bg.frag",
    "shaders/center_glow_bg.frag", "shaders/circle.frag",     "shaders/hollow_border.frag",
};

// Every probe shape is centred here, on a black screen.
const float kCentreX = 560, kCentreY = 1200;

struct Look {
    const char* shader;
    float w, h;
    Color4B colour;
    float extra[4];
    float lifeTime;
};

class ShaderAssets : public shadertest::RenderedTest {
protected:
    RefPtr<KtShaderNode> place(const Look& s, float x = kCentreX, float y = kCentreY) {
        RefPtr<KtShaderNode> n = KtShaderNode::create("", s.shader, s.w, s.h);
        if (!n) return n;
        n->setMainColor(s.colour);
        n->setExtraData(s.extra[0], s.extra[1], s.extra[2], s.extra[3]);
        n->setLifeTime(s.lifeTime);
        n->setPosition(x, y);
        scene->addChild(n);
        return n;
    }
    // The pixel at a point of the node placed at the probe centre, from its lower-left corner.
    static engine::Color4B local(const Frame& f, const Look& s, float x, float y) {
        return f.at(kCentreX - s.w / 2 + x, kCentreY - s.h / 2 + y);
    }
    static bool clear(engine::Color4B c) { return brightness(c) <= 2; }
    // Pixels of the node's rectangle that are not black, in steps of 4 points.
    static int shownPixels(const Frame& f, const Look& s) {
        int shown = 0;
        for (float y = 0.5f; y < s.h; y += 4)
            for (float x = 0.5f; x < s.w; x += 4)
                if (!clear(local(f, s, x, y))) ++shown;
        return shown;
    }
};

TEST_F(ShaderAssets, EveryShaderBuildsWithTheStandardVertexShaderAndDraws) {
    for (const char* file : kShaders) {
        std::vector<std::string> lines;
        engine::LogSink old = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
        RefPtr<KtShaderNode> n = place({file, 400, 400, Color4B(200, 120, 60, 255), {7, 10, 0, 0}, -1});
        ASSERT_TRUE(n) << file;
        ASSERT_NE(n->getProgramState(), nullptr) << file;
        drawFrame();
        engine::setLogSink(old);
        engine::Program* program = n->getProgramState()->getProgram();
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->use()) << file;
        EXPECT_FALSE(program->failed()) << file;
        EXPECT_EQ(engine::FrameRenderer::lastFrameStats().drawCalls, 1) << file;
        EXPECT_EQ(engine::FrameRenderer::lastFrameStats().vertices, 4) << file;  // one quad
        for (const std::string& l : lines) ADD_FAILURE() << file << ": " << l;
        n->removeFromParent();
    }
}

TEST_F(ShaderAssets, TileIsARoundedSquareInTheMainColourWithAGap) {
    const Look tile{"shaders/rectangle.frag", 200, 200, Color4B(236, 98, 70, 255), {0, 0, 0, 0}, -1};
    ASSERT_TRUE(place(tile));
    Frame f = drawFrame();
    // The middle: the main colour, lit a little less than at the top.
    EXPECT_TRUE(near(local(f, tile, 100, 100), {229, 95, 68}, 4));
    EXPECT_GT(brightness(local(f, tile, 100, 180)), brightness(local(f, tile, 100, 30)));
    struct Point {
        float x, y;
    };
    // The corners of the node, the rounded-off corners of the square and the gap along each edge.
    const Point empty[] = {{1, 1},     {199, 1}, {1, 199}, {199, 199}, {12, 12},
                           {188, 188}, {100, 2}, {2, 100}, {198, 100}, {100, 198}};
    for (const Point& p : empty) EXPECT_TRUE(clear(local(f, tile, p.x, p.y))) << p.x << "," << p.y;
    const Point filled[] = {{100, 10}, {10, 100}, {190, 100}, {100, 190}, {30, 30}};
    for (const Point& p : filled) EXPECT_FALSE(clear(local(f, tile, p.x, p.y))) << p.x << "," << p.y;
}

TEST_F(ShaderAssets, MergeStreakSlidesIntoTheUpperCellAndEndsWithItsDuration) {
    // One cell of 100 points wide, two high; the duration in the extra data and the life time.
    const Look streak{"shaders/rect_merge.frag", 100, 200, Color4B(60, 200, 90, 255), {0.2f, 0, 0, 0}, 0.2f};
    RefPtr<KtShaderNode> n = place(streak);
    Frame start = drawFrame();
    EXPECT_FALSE(clear(local(start, streak, 50, 50)));  // on the tile's own cell
    EXPECT_TRUE(clear(local(start, streak, 50, 190)));  // the upper cell is still empty
    engine::testing::advance(0.1);
    Frame half = drawFrame();
    EXPECT_FALSE(clear(local(half, streak, 50, 150)));  // half way: reaching into the upper cell
    EXPECT_TRUE(clear(local(half, streak, 50, 3)));  // and gone from the bottom
    engine::testing::advance(0.15);
    EXPECT_EQ(shownPixels(drawFrame(), streak), 0);  // over with its duration
}

TEST_F(ShaderAssets, BreakBurstFliesOutAndIsOverAfterASecond) {
    const Look burst{"shaders/rectbreak.frag", 400, 400, Color4B(255, 200, 40, 255), {0, 0, 0, 0}, 1.0f};
    ASSERT_TRUE(place(burst));
    Frame start = drawFrame();
    EXPECT_GT(brightness(local(start, burst, 200, 200)), 200);  // a bright flash on the tile
    EXPECT_TRUE(clear(local(start, burst, 2, 2)));
    engine::testing::advance(0.4);
    Frame flying = drawFrame();
    int shown = shownPixels(flying, burst);
    EXPECT_GT(shown, 0);
    // Pieces have left the tile's own cell (the middle 100 points).
    int outside = 0;
    for (float y = 0.5f; y < 400; y += 4)
        for (float x = 0.5f; x < 400; x += 4)
            if ((x < 120 || x > 280 || y < 120 || y > 280) && !clear(local(flying, burst, x, y))) ++outside;
    EXPECT_GT(outside, 0);
    engine::testing::advance(0.7);
    EXPECT_EQ(shownPixels(drawFrame(), burst), 0);
}

TEST_F(ShaderAssets, BoardBackgroundHasOneWellPerColumn) {
    // Seven columns and twelve rows of 100-point cells.
    const Look board{"shaders/grid_bg.frag", 700, 1200, Color4B(52, 120, 246, 255), {7, 0, 0, 0}, -1};
    ASSERT_TRUE(place(board));
    Frame f = drawFrame();
    for (int column = 0; column < 7; ++column) {
        engine::Color4B well = local(f, board, 50 + 100 * column, 650);
        EXPECT_TRUE(near(well, {27, 62, 127}, 4)) << "well " << column;
        if (column > 0) {
            engine::Color4B between = local(f, board, 100 * column + 0.5f, 650);
            EXPECT_TRUE(near(between, {20, 46, 95}, 4)) << "between " << column - 1 << " and " << column;
        }
    }
    for (int row = 1; row < 12; ++row)
        EXPECT_LT(brightness(local(f, board, 350, 100 * row + 0.5f)), brightness(local(f, board, 350, 100 * row + 50)))
            << "row " << row;
    EXPECT_TRUE(clear(local(f, board, 1, 1)));  // rounded panel corners
    EXPECT_FALSE(clear(local(f, board, 350, 1)));
}

TEST_F(ShaderAssets, GlowBackgroundIsBrightestInTheMiddle) {
    const Look panel{"shaders/center_glow_bg.frag", 800, 600, Color4B(230, 80, 120, 255), {0, 0, 0, 0}, -1};
    RefPtr<KtShaderNode> n = place(panel);
    Frame f = drawFrame();
    EXPECT_TRUE(near(local(f, panel, 400, 300), {234, 108, 141}, 4));
    EXPECT_GT(brightness(local(f, panel, 400, 300)), brightness(local(f, panel, 20, 300)) + 40);
    EXPECT_TRUE(clear(local(f, panel, 1, 1)));  // a panel has rounded corners
    EXPECT_FALSE(clear(local(f, panel, 20, 20)));
    n->removeFromParent();

    // As wide as the screen (the game's full-window background) it keeps square corners.
    RefPtr<KtShaderNode> full = place({"shaders/center_glow_bg.frag",
                                       shadertest::kScreenWidth,
                                       shadertest::kScreenHeight,
                                       Color4B(230, 80, 120, 255),
                                       {0, 0, 0, 0},
                                       -1},
                                      shadertest::kScreenWidth / 2, shadertest::kScreenHeight / 2);
    Frame g = drawFrame();
    EXPECT_FALSE(clear(g.at(0.5f, 0.5f)));
    EXPECT_FALSE(clear(g.at(shadertest::kScreenWidth - 0.5f, shadertest::kScreenHeight - 0.5f)));
}

TEST_F(ShaderAssets, CircleDarkensADiscAndLeavesTheCorners) {
    // The game lays the circle, (16, 16, 16, 128), over a background: white here.
    shadertest::TempDir tmp;
    RefPtr<KtShaderNode> white = KtShaderNode::create(
        "",
        tmp.write("white.frag",
                  "precision mediump float; uniform vec4 u_mainColor; void main() { gl_FragColor = u_mainColor; }"),
        600, 600);
    ASSERT_TRUE(white);
    white->setMainColor(Color4B(255, 255, 255, 255));
    white->setPosition(kCentreX, kCentreY);
    scene->addChild(white);
    const Look disc{"shaders/circle.frag", 400, 400, Color4B(16, 16, 16, 128), {0, 0, 0, 0}, -1};
    ASSERT_TRUE(place(disc));
    Frame f = drawFrame();
    EXPECT_TRUE(near(local(f, disc, 200, 200), {135, 135, 135}, 4));
    EXPECT_TRUE(near(local(f, disc, 200, 60), {135, 135, 135}, 4));
    for (float x : {5.0f, 395.0f})
        for (float y : {5.0f, 395.0f}) EXPECT_TRUE(near(local(f, disc, x, y), {255, 255, 255}, 1)) << x << "," << y;
    EXPECT_TRUE(near(local(f, disc, 40, 40), {255, 255, 255}, 1));  // just outside the rim
}

TEST_F(ShaderAssets, HollowBorderIsAFrameWithAnEmptyMiddle) {
    // The game's frame: cell c = 100, (7.1 c) x (14.1 c), width 0.1 c, radius 0.05 c.
    const Look frame{"shaders/hollow_border.frag", 710, 1410, Color4B(255, 255, 255, 64), {10, 5, 0, 0}, -1};
    ASSERT_TRUE(place(frame));
    Frame f = drawFrame();
    for (float x : {355.0f}) {
        EXPECT_TRUE(near(local(f, frame, x, 4), {64, 64, 64}, 3));  // the band along the bottom
        EXPECT_TRUE(near(local(f, frame, x, 1406), {64, 64, 64}, 3));  // and the top
    }
    EXPECT_TRUE(near(local(f, frame, 4, 705), {64, 64, 64}, 3));
    EXPECT_TRUE(near(local(f, frame, 706, 705), {64, 64, 64}, 3));
    for (float y : {60.0f, 400.0f, 705.0f, 1350.0f})
        for (float x : {60.0f, 355.0f, 650.0f}) EXPECT_TRUE(clear(local(f, frame, x, y))) << x << "," << y;
}

// All seven as the game composes them: the glow background over the whole window, the circle
// and a glowing panel, the board with tiles inside its frame, a big tile, a merge streak half way
// and a break burst early on.
TEST_F(ShaderAssets, ContactSheetOfAllShaders) {
    const float W = shadertest::kScreenWidth, H = shadertest::kScreenHeight, c = 90;
    const Color4B theme(52, 120, 246, 255);
    std::vector<RefPtr<KtShaderNode>> nodes;
    auto add = [&](const Look& s, float x, float y) {
        nodes.push_back(place(s, x, y));
        ASSERT_TRUE(nodes.back()) << s.shader;
    };
    add({"shaders/center_glow_bg.frag", W, H, theme, {0, 0, 0, 0}, -1}, W / 2, H / 2);
    add({"shaders/circle.frag", 420, 420, Color4B(16, 16, 16, 128), {0, 0, 0, 0}, -1}, 290, 2130);
    add({"shaders/center_glow_bg.frag", 420, 340, Color4B(230, 80, 120, 255), {0, 0, 0, 0}, -1}, 830, 2130);
    const float boardX = 350, boardY = 1200;  // 7 x 12 cells
    add({"shaders/grid_bg.frag", 7 * c, 12 * c, theme, {7, 0, 0, 0}, -1}, boardX, boardY);
    add({"shaders/hollow_border.frag",
         7 * c + 0.1f * c,
         14 * c + 0.1f * c,
         Color4B(255, 255, 255, 64),
         {0.1f * c, 0.05f * c, 0, 0},
         -1},
        boardX, boardY - 6 * c + 7 * c - 0.05f * c);
    const Color4B tiles[] = {{236, 98, 70, 255}, {246, 178, 52, 255}, {92, 200, 110, 255}, {190, 90, 230, 255}};
    for (int i = 0; i < 4; ++i)
        add({"shaders/rectangle.frag", c, c, tiles[i], {0, 0, 0, 0}, -1}, boardX - 3.5f * c + (i + 0.5f) * c,
            boardY - 6 * c + 0.5f * c);
    add({"shaders/rectangle.frag", 220, 220, Color4B(236, 98, 70, 255), {0, 0, 0, 0}, -1}, 900, 1600);
    add({"shaders/rect_merge.frag", 110, 220, Color4B(92, 200, 110, 255), {0.2f, 0, 0, 0}, 0.2f}, 820, 1150);
    add({"shaders/rectbreak.frag", 280, 280, Color4B(246, 178, 52, 255), {0, 0, 0, 0}, 1.0f}, 900, 700);
    engine::testing::advance(0.1);
    const std::string path = std::string(VANTOR_TEST_BINARY_DIR) + "/shader-assets.png";
    ASSERT_TRUE(engine::testing::screenshot(path));
    // One draw call a shader, not a node: the nodes of one shader that nothing of another lies
    // between join one batch.
    std::set<std::string> shaders;
    for (const RefPtr<KtShaderNode>& n : nodes) shaders.insert(n->getFragmentFile());
    EXPECT_EQ(engine::FrameRenderer::lastFrameStats().drawCalls, static_cast<int>(shaders.size()));
}

}  // namespace
