/*
 * Pins down how the board looks and sounds: a tile's face, the merge steps, the two shader
 * effects, the background, the tails and column highlights of falling tiles, and their repainting
 * on theme or contrast changes. Tests build a tile, an effect or a whole board, move the engine's
 * clock by hand, then read the node tree (children, z-order, colour, scale) and the sounds played,
 * so no picture is drawn. Sounds are taken from a shared log, which is why some tests empty it
 * just before the step they measure. Timing checks stand on both sides of a deadline, so the sizes
 * of the clock steps matter and must be changed together with the durations.
 */
#include <cmath>

#include "BoardLookSupport.h"
#include "board/BlockBreakEffect.h"
#include "board/BlockMergeEffect.h"
#include "data/ColorThemeData.h"
#include "engine/base/Color.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "host/DesktopHost.h"
#include "widgets/GameLogic.h"
#include "widgets/KtShaderNode.h"

namespace {

using engine::Color4B;

using BoardLookTest = BoardLookFixture;

// The shader's main colour back in 8-bit channels.
Color4B shaderColor(const KtShaderNode* node) {
    // Channels are rounded, not cut off, because an 8-bit value divided by 255 and multiplied back
    // as a float can land just below the whole number. A cast alone could then turn 198 into 197
    // and break the exact colour comparisons.
    const engine::Color4F& c = node->getMainColor();
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    return Color4B(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// Hue in degrees, from channels scaled to 0..1; alpha plays no part.
double hueOf(const Color4B& c) { return engine::rgbToHsv({c.r / 255.0, c.g / 255.0, c.b / 255.0}).h; }

// Looks through direct children alone and returns the first of type T, or null when there is none.
// The pointer is borrowed from the parent and must not be used once the child has been removed.
// Tests also use the null result to prove that an effect has gone.
template <class T>
T* childOfType(const engine::Node* parent) {
    for (engine::Node* child : parent->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the tile's face

TEST_F(BoardLookTest, TileLabelShowsTheValueAndFitsTheTile) {
    // The icon flag says that the infinity icon stands in for the number, in which case the text
    // is empty.
    struct Case {
        int level;
        const char* text;
        bool icon;
    };
    // A level stands for two to that power: 10 gives 1024 and 13 gives 8192, still written out.
    // From 14 on, thousands are folded into a suffix: 16384 becomes 16K, and level 20, 1048576,
    // becomes 1M. Level 109 is the last with a number and 110 the first with the icon, so the two
    // rows guard both sides of that border.
    const Case cases[] = {{1, "2", false},    {2, "4", false},     {10, "1024", false}, {13, "8192", false},
                          {14, "16K", false}, {19, "512K", false}, {20, "1M", false},   {109, "512N", false},
                          {110, "", true},    {250, "", true}};
    // Two widths show that font size and fit follow the tile's width and are not fixed in points.
    for (float width : {100.0f, 140.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << " width " << width);
            engine::RefPtr<ColorBlock> tile = ColorBlock::create(c.level, width, true);
            ASSERT_TRUE(tile);
            ASSERT_TRUE(tile->getNumLabel() && tile->getInfinityIcon());
            EXPECT_EQ(tile->getNumLabel()->getString(), c.text);
            // The icon node exists on numbered tiles too; its opacity alone decides whether it
            // shows.
            EXPECT_EQ(tile->getInfinityIcon()->getOpacity(), c.icon ? 255 : 0);
            EXPECT_EQ(tile->getNumLabel()->getLocalZOrder(), 1);
            EXPECT_EQ(tile->getInfinityIcon()->getLocalZOrder(), 1);
            // Never wider than three quarters of the tile; a label that fits keeps its full size.
            const float labelWidth = tile->getNumLabel()->getContentSize().width;
            // The content size does not include the node's own scale, so the width on screen is
            // the product of the two.
            const float shown = labelWidth * tile->getNumLabel()->getScale();
            EXPECT_LE(shown, 0.75f * width + 0.01f);
            if (labelWidth <= 0.75f * width) {
                EXPECT_FLOAT_EQ(tile->getNumLabel()->getScale(), 1.0f);
            }
            // The font size depends on the width alone, 44 points for a tile of 100, whatever the
            // text. A long number is made to fit by scaling the label, not by choosing a smaller
            // font.
            EXPECT_FLOAT_EQ(tile->getNumLabel()->getFontSize(), 0.44f * width);
            EXPECT_EQ(tile->getNumLabel()->getFontFile(), "fonts/font_dosis.ttf");
        }
    }
}

TEST_F(BoardLookTest, LongNumbersShrinkToFitWhileShortOnesKeepTheirSize) {
    engine::RefPtr<ColorBlock> tile = ColorBlock::create(1, 100.0f, true);
    ASSERT_TRUE(tile && tile->getNumLabel());
    EXPECT_FLOAT_EQ(tile->getNumLabel()->getScale(), 1.0f);  // "2"
    tile->setBlockLevel(13);  // "8192" is wider than 75 points at 44
    // Makes sure first that this text really is too wide at full size, since the next check is
    // about a label that had to shrink.
    ASSERT_GT(tile->getNumLabel()->getContentSize().width, 75.0f);
    EXPECT_NEAR(tile->getNumLabel()->getContentSize().width * tile->getNumLabel()->getScale(), 75.0f, 0.01f);
    // The scale has to be worked out afresh from the new text. If the shrunken scale of "8192"
    // were kept, the "8" would come out too small.
    tile->setBlockLevel(3);  // back to a short number: full size again
    EXPECT_EQ(tile->getNumLabel()->getString(), "8");
    EXPECT_FLOAT_EQ(tile->getNumLabel()->getScale(), 1.0f);
}

TEST_F(BoardLookTest, LevelColoursStepRoundTheHueCircle) {
    struct Case {
        int level;
        Color4B colour;
    };
    // The golden-ratio colours as they are (light hues are darkened only with high contrast).
    const Case cases[] = {
        {1, {198, 59, 174, 255}}, {2, {59, 198, 181, 255}}, {3, {198, 141, 59, 255}}, {10, {59, 198, 135, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Both forms of the same level are built, since the colour reaches the square by different
        // ways: as the shader's main colour or as the sprite's tint, which has no alpha.
        engine::RefPtr<ColorBlock> shaded = ColorBlock::create(c.level, 100.0f, true);
        engine::RefPtr<ColorBlock> sprite = ColorBlock::create(c.level, 100.0f, false);
        ASSERT_TRUE(shaded && sprite && shaded->getShaderNode() && sprite->getShapeSprite());
        EXPECT_EQ(shaded->getBlockColor(), c.colour);
        EXPECT_EQ(shaderColor(shaded->getShaderNode()), c.colour);
        EXPECT_EQ(sprite->getBlockColor(), c.colour);
        EXPECT_EQ(sprite->getShapeSprite()->getColor(), c.colour.rgb());
    }
    for (int level = 1; level < 30; ++level) {
        SCOPED_TRACE(level);
        const Color4B a = ColorBlock::create(level, 100.0f, true)->getBlockColor();
        const Color4B b = ColorBlock::create(level + 1, 100.0f, true)->getBlockColor();
        EXPECT_EQ(a.a, 255);
        // Neighbouring hues lie 137.5 degrees apart, the golden angle, in either direction. Adding
        // 360 before fmod keeps a negative difference from staying negative, and the minimum below
        // takes the shorter way round. Levels 1 and 2 have hues of about 310.4 and 172.7: the
        // difference of -137.7 becomes 222.3, and the shorter way is 137.7. The tolerance of 1.5
        // leaves room for channels rounded to 8 bits.
        double step = std::fmod(hueOf(b) - hueOf(a) + 360.0, 360.0);
        EXPECT_NEAR(std::min(step, 360.0 - step), 137.5, 1.5);
    }
}

TEST_F(BoardLookTest, ALevelChangeRepaintsTheFace) {
    engine::RefPtr<ColorBlock> tile = ColorBlock::create(4, 100.0f, true);
    ASSERT_TRUE(tile && tile->getShaderNode());
    tile->setBlockLevel(5);
    EXPECT_EQ(tile->getBlockLevel(), 5);
    EXPECT_EQ(tile->getNumLabel()->getString(), "32");
    // A new tile of level 5 serves as the reference, so a repainted tile may not differ from one
    // created at that level.
    EXPECT_EQ(tile->getBlockColor(), ColorBlock::create(5, 100.0f, true)->getBlockColor());
    EXPECT_EQ(shaderColor(tile->getShaderNode()), tile->getBlockColor());
    // Crosses the border to the icon and comes back, because text and icon must swap in both
    // directions on the same tile.
    tile->setBlockLevel(120);
    EXPECT_EQ(tile->getNumLabel()->getString(), "");
    EXPECT_EQ(tile->getInfinityIcon()->getOpacity(), 255);
    tile->setBlockLevel(7);
    EXPECT_EQ(tile->getNumLabel()->getString(), "128");
    EXPECT_EQ(tile->getInfinityIcon()->getOpacity(), 0);
}

TEST_F(BoardLookTest, TheTwoFormsOfTheSquare) {
    engine::RefPtr<ColorBlock> shaded = ColorBlock::create(3, 120.0f, true);
    ASSERT_TRUE(shaded && shaded->getShaderNode());
    // Exactly one of the two square nodes exists: the shader node here, the sprite for the other
    // form. Callers have to expect null from the other getter.
    EXPECT_EQ(shaded->getShapeSprite(), nullptr);
    EXPECT_EQ(shaded->getShaderNode()->getFragmentFile(), "shaders/rectangle.frag");
    EXPECT_EQ(shaded->getShaderNode()->getVertexFile(), "");
    EXPECT_FLOAT_EQ(shaded->getShaderNode()->getShaderSize().width, 120.0f);
    EXPECT_FLOAT_EQ(shaded->getShaderNode()->getShaderSize().height, 120.0f);
    EXPECT_EQ(shaded->getShaderNode()->getParent(), shaded.get());

    engine::RefPtr<ColorBlock> drawn = ColorBlock::create(3, 120.0f, false);
    ASSERT_TRUE(drawn && drawn->getShapeSprite());
    EXPECT_EQ(drawn->getShaderNode(), nullptr);
    const engine::Sprite* square = drawn->getShapeSprite();
    ASSERT_NE(square, nullptr);
    // The sprite's frame has a size of its own, so it is scaled until it is as wide as the tile.
    EXPECT_NEAR(square->getContentSize().width * square->getScale(), 120.0f, 0.01f);
    const engine::Sprite* icon = drawn->getInfinityIcon();
    ASSERT_NE(icon, nullptr);
    // The icon takes seven tenths of the tile: 0.7 of 120 is 84.
    EXPECT_NEAR(icon->getContentSize().width * icon->getScale(), 84.0f, 0.01f);
    const engine::Node* parts[] = {square, icon, drawn->getNumLabel()};
    for (const engine::Node* part : parts) {
        EXPECT_FLOAT_EQ(part->getPositionX(), 0.0f);
        EXPECT_FLOAT_EQ(part->getPositionY(), 0.0f);
    }
}

TEST_F(BoardLookTest, FadingReachesTheFaceButNeverShowsTheIconOfANumberedTile) {
    for (bool useShader : {true, false}) {
        SCOPED_TRACE(useShader);
        engine::RefPtr<ColorBlock> numbered = ColorBlock::create(6, 100.0f, useShader);
        engine::RefPtr<ColorBlock> endless = ColorBlock::create(115, 100.0f, useShader);
        // The step to 255 matters most: a fade to full opacity handed on to all children alike
        // would light up the hidden icon of a numbered tile.
        for (uint8_t opacity : {uint8_t{100}, uint8_t{255}, uint8_t{0}}) {
            numbered->setOpacity(opacity);
            endless->setOpacity(opacity);
            EXPECT_EQ(numbered->getOpacity(), opacity);
            EXPECT_EQ(numbered->getNumLabel()->getOpacity(), opacity);
            EXPECT_EQ(numbered->getInfinityIcon()->getOpacity(), 0);
            EXPECT_EQ(endless->getInfinityIcon()->getOpacity(), opacity);
            const engine::Node* square =
                useShader ? static_cast<const engine::Node*>(numbered->getShaderNode()) : numbered->getShapeSprite();
            EXPECT_EQ(square->getOpacity(), opacity);
        }
    }
}

TEST_F(BoardLookTest, ATileWithoutItsAtlasStillWorks) {
    // The fixture has already loaded the atlases, so the engine is restarted without them. Neither
    // the sprite's frame nor the icon's can then be found.
    engine::testing::stop();
    engine::testing::start();  // no atlases loaded
    engine::RefPtr<ColorBlock> tile = ColorBlock::create(112, 100.0f, false);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->getShapeSprite(), nullptr);
    EXPECT_EQ(tile->getInfinityIcon(), nullptr);
    // Both calls would normally reach the square and the icon, which are null here, and have to
    // pass over them. Level 112 called for the icon; going to level 3 must still bring the number
    // back.
    tile->setOpacity(80);
    tile->setBlockLevel(3);
    EXPECT_EQ(tile->getNumLabel()->getString(), "8");
}

// ---------------------------------------------------------------- merge steps

TEST_F(BoardLookTest, AFlowingTileHidesItsFaceAndPointsItsStreakAtTheTarget) {
    struct Case {
        const char* name;
        int targetX, targetY;
        float rotation, x, y;
    };
    // The tile sits at (3, 3); its streak spans its cell and the target's.
    const Case cases[] = {{"right", 4, 3, 90.0f, 50.0f, 0.0f},
                          {"left", 2, 3, -90.0f, -50.0f, 0.0f},
                          {"down", 3, 2, 180.0f, 0.0f, -50.0f},
                          {"up", 3, 4, 0.0f, 0.0f, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<ColorBlock> tile = ColorBlock::create(5, 100.0f, true);
        // The grid position has to be set before the effect starts, because the direction comes
        // from comparing it with the target cell.
        tile->setGridX(3);
        tile->setGridY(3);
        scene()->addChild(tile);
        tile->setLastMergeGrid(c.targetX, c.targetY, 1);
        sounds();
        tile->showMergeEffect();
        // A tile that flows away keeps its level; the rise belongs to the tile that receives it.
        EXPECT_EQ(tile->getBlockLevel(), 5);
        EXPECT_EQ(tile->getLocalZOrder(), 1);
        // The parts of the face are hidden one by one, not the tile as a whole, since the streak
        // hangs on the same tile and has to be seen.
        EXPECT_FALSE(tile->getShaderNode()->isVisible());
        EXPECT_FALSE(tile->getNumLabel()->isVisible());
        BlockMergeEffect* streak = childOfType<BlockMergeEffect>(tile.get());
        ASSERT_TRUE(streak);
        EXPECT_EQ(streak->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(streak->getRotation(), c.rotation);
        EXPECT_FLOAT_EQ(streak->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(streak->getPositionY(), c.y);
        ASSERT_TRUE(streak->getShaderNode());
        EXPECT_EQ(shaderColor(streak->getShaderNode()), tile->getBlockColor());
        EXPECT_EQ(sounds(), (std::vector<std::string>{"sounds/effect_merge.wav"}));
        tile->removeFromParent();
    }
}

TEST_F(BoardLookTest, TheReceivingTileGrowsBackToFullSizeInOneMergeStep) {
    engine::RefPtr<ColorBlock> tile = ColorBlock::create(5, 100.0f, true);
    scene()->addChild(tile);
    // A target of (-1, -1) means that the tile flows nowhere and is the one the others merge into.
    tile->setLastMergeGrid(-1, -1, 0);
    tile->showMergeEffect();
    // The new level is in place as soon as the step begins, while the tile is still small, so the
    // growth already shows the new number and colour.
    EXPECT_EQ(tile->getBlockLevel(), 6);
    EXPECT_EQ(tile->getNumLabel()->getString(), "64");
    EXPECT_TRUE(tile->getShaderNode()->isVisible());
    EXPECT_FLOAT_EQ(tile->getScale(), 0.1f);
    engine::ParticleSystem* sparks = childOfType<engine::ParticleSystem>(tile.get());
    ASSERT_TRUE(sparks);
    EXPECT_EQ(sparks->getLocalZOrder(), 1);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sounds/effect_newnum.wav"}));
    engine::testing::advance(0.1);
    // Halfway through the 0.2 s step: 0.1 + 0.9 * 0.5 = 0.55.
    EXPECT_NEAR(tile->getScale(), 0.55f, 0.02f);
    engine::testing::advance(0.1);
    EXPECT_FLOAT_EQ(tile->getScale(), 1.0f);
    engine::testing::advance(2.0);
    EXPECT_EQ(childOfType<engine::ParticleSystem>(tile.get()), nullptr);  // the sparks went by themselves
}

// A row of three merging into the tile that landed last: the outer one flows first, the start tile
// grows at 0.22 s per ring and is at full size a merge step later.
TEST_F(BoardLookTest, MergeGrowthFollowsTheMergeTimingOnTheBoard) {
    engine::RefPtr<GridPanel> board = makeBoard();
    drop(board, single(2), 0);
    drop(board, single(2), 1);
    // The last tile is let fall directly and the clock moved by hand, so that the merge check
    // below starts at a known moment with all three tiles at rest.
    board->fallABlockGroup(single(2), 2);
    engine::testing::advance(1.1);
    ASSERT_TRUE(board->isAllBlockNormal());
    // Drops the sounds of falling and landing, so that the counts at the end cover the merge
    // alone.
    sounds();
    board->checkBlockMerge();
    ColorBlock* start = const_cast<ColorBlock*>(tileAt(board, 2, 0));
    ColorBlock* far = const_cast<ColorBlock*>(tileAt(board, 0, 0));
    ASSERT_TRUE(start && far);
    engine::testing::advance(0.01);  // the farthest ring flows at once
    EXPECT_NE(childOfType<BlockMergeEffect>(far), nullptr);
    EXPECT_FALSE(far->getShaderNode()->isVisible());
    // The rings go from the outside in: column 0 flows at 0 s, column 1 at 0.22 s, and the start
    // tile in column 2 steps at 0.44 s. The clock stands at 0.41 s here and at 0.46 s after the
    // next advance, one reading on each side of the step.
    engine::testing::advance(0.40);  // 0.41 s: the start tile steps at 0.44 s
    EXPECT_EQ(start->getBlockLevel(), 2);
    EXPECT_FLOAT_EQ(start->getScale(), 1.0f);
    engine::testing::advance(0.05);
    // Three tiles of level 2 make one of level 3: the level rises by one for the whole merge, not
    // once per tile taken in.
    EXPECT_EQ(start->getBlockLevel(), 3);
    EXPECT_LT(start->getScale(), 0.5f);
    engine::testing::advance(0.2);
    // At 0.66 s the growth begun at 0.44 s has had its 0.2 s.
    EXPECT_FLOAT_EQ(start->getScale(), 1.0f);
    std::vector<std::string> played = sounds();
    // One flowing sound for each of the two outer tiles, and one new-number sound for the tile
    // that received them.
    EXPECT_EQ(count(played, "sounds/effect_merge.wav"), 2);
    EXPECT_EQ(count(played, "sounds/effect_newnum.wav"), 1);
}

// ---------------------------------------------------------------- effects

TEST_F(BoardLookTest, MergeStreakIsAShaderOfTheGivenSizeAndDuration) {
    const Color4B colour(59, 198, 181, 255);
    engine::RefPtr<BlockMergeEffect> streak = BlockMergeEffect::create(colour, 100.0f, 200.0f, 0.2f);
    ASSERT_TRUE(streak);
    KtShaderNode* node = streak->getShaderNode();
    ASSERT_TRUE(node);
    EXPECT_EQ(streak->getChildrenCount(), 1u);
    EXPECT_EQ(node->getFragmentFile(), "shaders/rect_merge.frag");
    EXPECT_FLOAT_EQ(node->getShaderSize().width, 100.0f);
    EXPECT_FLOAT_EQ(node->getShaderSize().height, 200.0f);
    EXPECT_EQ(shaderColor(node), colour);
    // The duration goes to two places, the shader's extra data and the node's life time, and both
    // have to hold the same value.
    EXPECT_FLOAT_EQ(node->getExtraData()[0], 0.2f);
    EXPECT_FLOAT_EQ(node->getLifeTime(), 0.2f);
    scene()->addChild(streak);
    EXPECT_FALSE(streak->isEffectEnd());
    engine::testing::advance(0.2);
    // At exactly 0.2 s the streak still counts as running; it has ended one thirtieth of a second
    // later. Code that waits for the end must allow for that extra frame.
    EXPECT_FALSE(streak->isEffectEnd());
    engine::testing::advance(1.0 / 30.0);
    EXPECT_TRUE(streak->isEffectEnd());
    EXPECT_EQ(streak->getParent(), scene());  // it never removes itself
}

TEST_F(BoardLookTest, BreakBurstLastsOneSecondAndCanBeSwitchedOffAndReplayed) {
    const Color4B colour(198, 141, 59, 255);
    engine::RefPtr<BlockBreakEffect> burst = BlockBreakEffect::create(colour, 400.0f);
    ASSERT_TRUE(burst && burst->getShaderNode());
    KtShaderNode* node = burst->getShaderNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getFragmentFile(), "shaders/rectbreak.frag");
    EXPECT_FLOAT_EQ(node->getShaderSize().width, 400.0f);
    EXPECT_FLOAT_EQ(node->getShaderSize().height, 400.0f);
    EXPECT_EQ(shaderColor(node), colour);
    EXPECT_FLOAT_EQ(node->getLifeTime(), 1.0f);
    scene()->addChild(burst);
    engine::testing::advance(0.9);
    EXPECT_FALSE(burst->isEffectEnd());
    engine::testing::advance(0.2);
    EXPECT_TRUE(burst->isEffectEnd());
    // Starts the burst again from the beginning, so the same node can be used for another burst.
    burst->resetEffect();
    EXPECT_FALSE(burst->isEffectEnd());
    EXPECT_TRUE(node->getIsEnable());
    burst->disabeEffect();
    EXPECT_FALSE(node->getIsEnable());
    // A reset also switches a disabled effect back on; no separate call is needed.
    burst->resetEffect();
    EXPECT_TRUE(node->getIsEnable());
}

TEST_F(BoardLookTest, EffectsRefuseSizesTheyCannotDraw) {
    const Color4B colour(1, 2, 3, 255);
    EXPECT_FALSE(BlockMergeEffect::create(colour, 0.0f, 200.0f, 0.2f));
    EXPECT_FALSE(BlockMergeEffect::create(colour, 100.0f, -1.0f, 0.2f));
    // NaN compares false with everything, so a check such as "size <= 0" would let it through.
    // Infinity, tried below, is positive and passes such a check as well. A refused effect comes
    // back as a null pointer.
    EXPECT_FALSE(BlockMergeEffect::create(colour, 100.0f, 200.0f, NAN));
    EXPECT_FALSE(BlockBreakEffect::create(colour, 0.0f));
    EXPECT_FALSE(BlockBreakEffect::create(colour, INFINITY));
}

// ---------------------------------------------------------------- the board

TEST_F(BoardLookTest, BackgroundCoversTheGridInTheThemeColour) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12, 100.0f);
    auto* background = dynamic_cast<KtShaderNode*>(board->getBackground());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->getParent(), board.get());
    EXPECT_EQ(background->getFragmentFile(), "shaders/grid_bg.frag");
    // Seven columns by twelve rows of 100 points give 700 by 1200, and the node is placed by its
    // centre, at (350, 600). The shader also gets the number of columns in its extra data.
    EXPECT_FLOAT_EQ(background->getShaderSize().width, 700.0f);
    EXPECT_FLOAT_EQ(background->getShaderSize().height, 1200.0f);
    EXPECT_FLOAT_EQ(background->getPositionX(), 350.0f);
    EXPECT_FLOAT_EQ(background->getPositionY(), 600.0f);
    EXPECT_FLOAT_EQ(background->getExtraData()[0], 7.0f);
    EXPECT_EQ(shaderColor(background), Color4B(18, 196, 248, 255));
    // Behind the tiles, whatever order they come in.
    drop(board, single(3), 0);
    for (const ColorBlock* tile : board->getBlocks()) EXPECT_LT(background->getLocalZOrder(), tile->getLocalZOrder());
}

TEST_F(BoardLookTest, ThemeChangeRepaintsTheBackgroundWhileTheBoardIsShown) {
    ColorThemeData* theme = ColorThemeData::getInstance();
    // The theme data is a shared instance that may already have listeners, so the test compares
    // with the count from before and not with fixed numbers.
    const size_t before = theme->listenerCount();
    engine::RefPtr<GridPanel> board = makeBoard();
    auto* background = dynamic_cast<KtShaderNode*>(board->getBackground());
    ASSERT_TRUE(background);
    EXPECT_EQ(theme->listenerCount(), before + 1);
    theme->setThemeIndex(3);
    EXPECT_EQ(shaderColor(background), Color4B(31, 137, 71, 255));
    theme->setMainColor(10, 20, 30, 255);
    EXPECT_EQ(shaderColor(background), Color4B(10, 20, 30, 255));
    // Calls the handler directly with a code that is not about the theme; the background has to
    // keep its colour.
    board->dataChangedHandle(KT_DATA_PROFILE);  // other codes leave it
    EXPECT_EQ(shaderColor(background), Color4B(10, 20, 30, 255));

    // The local reference keeps the board alive outside the scene. While it is out, it is no
    // longer a listener, so the theme change below must pass it by.
    board->removeFromParent();
    EXPECT_EQ(theme->listenerCount(), before);
    theme->setThemeIndex(5);
    EXPECT_EQ(shaderColor(background), Color4B(10, 20, 30, 255));
    // Entering the scene has to read the current theme as well as register again, or the board
    // would keep the old colour until the next change.
    scene()->addChild(board);  // back in the scene: it catches up at once
    EXPECT_EQ(shaderColor(background), Color4B(255, 111, 32, 255));
}

TEST_F(BoardLookTest, FallingTilesTrailATailAndLightTheirColumnUntilTheyLand) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12, 100.0f);
    drop(board, single(1), 4);
    board->fallABlockGroup(vertical(2, 3), 4);  // lands on rows 1 and 2
    ASSERT_EQ(board->getBlocks().size(), 3u);
    // Tile 0 is the one that has already landed; the two falling ones follow it in the list.
    for (size_t i = 1; i < 3; ++i) {
        const ColorBlock* tile = board->getBlocks()[i];
        auto* tail = dynamic_cast<engine::ParticleSystem*>(tile->getChildByTag(GridPanel::kFallTailTag));
        ASSERT_TRUE(tail);
        EXPECT_EQ(tail->getLocalZOrder(), -1);
        EXPECT_FLOAT_EQ(tail->getSpeed(), 200.0f);
        const Color4B c = tile->getBlockColor();
        EXPECT_EQ(tail->getStartColor(), engine::Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f));
        // The tail ends in the same colour with zero alpha, so it fades out without shifting to
        // another hue.
        EXPECT_EQ(tail->getEndColor(), engine::Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 0.0f));
    }
    // One highlight for the column, in the colour of the first tile that claimed it.
    ASSERT_EQ(board->getColumnHighlights().size(), 1u);
    // Held by a counted reference, because the board lets go of the highlight on landing and the
    // last check still has to ask it for its parent.
    engine::RefPtr<engine::LayerGradient> path(
        dynamic_cast<engine::LayerGradient*>(board->getColumnHighlights().at(4).get()));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->getParent(), board.get());
    const Color4B lower = board->getBlocks()[1]->getBlockColor();
    EXPECT_EQ(path->getStartColor(), lower.rgb());
    EXPECT_EQ(path->getEndColor(), lower.rgb());
    // The highlight covers the free part of the column. Column 4 begins at 4 * 100 = 400; the
    // landed tile fills row 0, so the light starts at 100 and runs up the remaining eleven rows,
    // 1100 points.
    EXPECT_FLOAT_EQ(path->getPositionX(), 400.0f);
    EXPECT_FLOAT_EQ(path->getPositionY(), 100.0f);
    EXPECT_FLOAT_EQ(path->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(path->getContentSize().height, 1100.0f);
    EXPECT_LT(path->getLocalZOrder(), board->getBlocks()[1]->getLocalZOrder());  // under the tiles

    engine::testing::advance(1.0);
    for (const ColorBlock* tile : board->getBlocks()) EXPECT_EQ(tile->getChildByTag(GridPanel::kFallTailTag), nullptr);
    EXPECT_TRUE(board->getColumnHighlights().empty());
    EXPECT_EQ(path->getParent(), nullptr);
}

TEST_F(BoardLookTest, ATileThatFindsNoRoomHasNeitherTailNorHighlight) {
    engine::RefPtr<GridPanel> board = makeBoard(6, 3, 100.0f);
    // Three different levels fill the three rows without merging, so the column has no cell left
    // for the next tile.
    stack(board, 0, {1, 2, 3});
    board->fallABlockGroup(single(4), 0);
    EXPECT_TRUE(board->isPanelFull());
    // Calling back() on an empty list is undefined, so the test stops here if the tile was not
    // added.
    ASSERT_FALSE(board->getBlocks().empty());
    const ColorBlock* waiting = board->getBlocks().back();
    EXPECT_EQ(waiting->getChildByTag(GridPanel::kFallTailTag), nullptr);
    EXPECT_TRUE(board->getColumnHighlights().empty());
}

}  // namespace

// The device's high contrast switched on and off while tiles fall: the tiles on the board, their
// tails and their column's highlight take the colour of the look now asked for, at once.
TEST_F(BoardLookTest, ALiveChangeOfHighContrastRepaintsTilesTailsAndHighlights) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12, 100.0f);
    drop(board, single(1), 4);
    board->fallABlockGroup(vertical(2, 10), 4);  // levels 2 and 10 are among the darkened ones
    ASSERT_EQ(board->getBlocks().size(), 3u);
    // Switching back is tested as well: the tiles have to return to the plain colours, not stay
    // dark. The clock does not move inside the loop, so the pair is still falling in both rounds
    // and has to keep its tails.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "high contrast" : "default look");
        ASSERT_TRUE(DesktopHost::configure("high_contrast", on ? "1" : "0"));
        for (const ColorBlock* tile : board->getBlocks()) {
            // The expected colour comes from the same rule that the game uses, for whichever look
            // is now on. The fixed numbers for level 2 further down make sure that the rule itself
            // gives a different colour in each look.
            Color4B want;
            GameLogic::getBlockColor(tile->getBlockLevel(), &want);
            EXPECT_EQ(tile->getBlockColor(), want) << "level " << tile->getBlockLevel();
            EXPECT_EQ(shaderColor(tile->getShaderNode()), want);
            if (tile->getBlockLevel() == 1) continue;  // landed: no tail
            auto* tail = dynamic_cast<engine::ParticleSystem*>(tile->getChildByTag(GridPanel::kFallTailTag));
            ASSERT_TRUE(tail);
            EXPECT_EQ(tail->getStartColor(), engine::Color4F(want.r / 255.0f, want.g / 255.0f, want.b / 255.0f, 1.0f));
        }
        // The lower tile of the pair claimed the column first, so the highlight has to follow its
        // colour and not that of the level 10 tile above it.
        const Color4B lower = board->getBlocks()[1]->getBlockColor();
        EXPECT_EQ(lower, on ? Color4B(49, 162, 149, 255) : Color4B(59, 198, 181, 255));
        auto* path = dynamic_cast<engine::LayerGradient*>(board->getColumnHighlights().at(4).get());
        ASSERT_TRUE(path);
        EXPECT_EQ(path->getStartColor(), lower.rgb());
        EXPECT_EQ(path->getEndColor(), lower.rgb());
    }
    DesktopHost::reset();
}
