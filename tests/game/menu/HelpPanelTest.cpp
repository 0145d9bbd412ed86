/*
 * Opens the help panel in a headless engine with a simulated clock and compares what its nodes
 * report at chosen moments. The how-to-play fixture builds on the plain panel fixture but leaves
 * the opening animation unplayed, while the prop demonstrations are put straight into a scene
 * without a panel. Nodes are picked by class and by their place among their siblings, so the order
 * in which children are added matters to these tests. Clock advances add up within a test, so an
 * extra one shifts the checks after it.
 */
#include "menu/HelpPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/BlockGroup.h"
#include "board/ColorBlock.h"
#include "data/GameData.h"
#include "engine/core/FrameRenderer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "menu/HelpPropDemo.h"
#include "tests/game/menu/MenuPanelTestSupport.h"
#include "widgets/KtShaderNode.h"

namespace ht = engine::testing;

namespace {

// Compared with the whole list of played sounds, so a second click or a different sound fails a
// test too.
const char* const kClick = "sounds/effect_button.wav";

class HelpPanelTest : public uitest::PanelTest {
protected:
    // With `settle`, past the opening animation; without, the demonstrations have not yet begun.
    HelpPanel* open(bool settle = true) {
        panel = HelpPanel::create();
        // EXPECT_TRUE is used because ASSERT_TRUE returns without a value and does not compile in
        // a function that returns a pointer. Callers wrap open() in ASSERT_TRUE, which stops the
        // test on the null returned below.
        EXPECT_TRUE(panel);
        if (!panel) return nullptr;
        panel->showPanel();
        if (settle) ht::advance(0.3);
        // Sounds made while opening are thrown away, so the next takePlayedSounds() reports what
        // the test itself caused.
        ht::takePlayedSounds();
        return panel.get();
    }
    // A page is a layout whose first child holds the actual content; a layout without children
    // gives null. `page` counts from 0.
    engine::Node* pageContent(int page) {
        engine::Node* layout = panel->getPageView()->getPages().at(page);
        return layout->getChildren().empty() ? nullptr : layout->getChildren()[0];
    }
    std::string title() { return panel->getTitleLabel()->getString(); }

    // Held by the fixture, so a test can still ask about the panel after closing has taken it out
    // of the scene.
    engine::RefPtr<HelpPanel> panel;
};

// The plain children of a node that are of class T, in order.
template <typename T>
std::vector<T*> childrenOf(engine::Node* node) {
    // The cast also accepts classes derived from T, and grandchildren are not searched.
    std::vector<T*> out;
    for (engine::Node* child : node->getChildren())
        if (auto* hit = dynamic_cast<T*>(child)) out.push_back(hit);
    return out;
}

TEST_F(HelpPanelTest, ItIsAGlowingPanelWithACloseButtonTitleArrowsAndThreePages) {
    ASSERT_TRUE(open());
    const engine::Size win = uitest::winSize();
    // Positions checked below are fractions of this size in the panel's own space, so the arrows
    // sit at half height on its left and right edges, x = 0 and x = size.width.
    const engine::Size size(0.9f * win.width, 0.8f * win.height);
    EXPECT_EQ(panel->getBgType(), PANEL_BG_GLOW);
    EXPECT_EQ(panel->getPanelSize(), size);
    EXPECT_NE(panel->getCloseBtn(), nullptr);
    EXPECT_EQ(title(), "How to Play");
    EXPECT_EQ(panel->getTitleLabel()->getPosition(), engine::Vec2(0.5f * size.width, 0.95f * size.height));
    EXPECT_EQ(panel->getPageCount(), 3);
    engine::ui::PageView* view = panel->getPageView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(view->getContentSize(), engine::Size(size.width, 0.92f * size.height));
    EXPECT_EQ(view->getPosition(), engine::Vec2(0, 0));
    EXPECT_TRUE(view->isIndicatorEnabled());
    EXPECT_EQ(view->getIndicatorPositionAsAnchorPoint(), engine::Vec2(0.5f, 0.02f));
    ASSERT_NE(panel->getPreviousBtn(), nullptr);
    ASSERT_NE(panel->getNextBtn(), nullptr);
    EXPECT_EQ(panel->getPreviousBtn()->getPosition(), engine::Vec2(0, 0.5f * size.height));
    EXPECT_EQ(panel->getPreviousBtn()->getRotation(), 180);
    EXPECT_EQ(panel->getNextBtn()->getPosition(), engine::Vec2(size.width, 0.5f * size.height));
    EXPECT_EQ(panel->getNextBtn()->getRotation(), 0);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        engine::Node* content = pageContent(page);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->getPosition(), engine::Vec2(0, 0));
        EXPECT_FALSE(content->getChildren().empty());
    }
}

// One tap on an arrow and the state expected after it. The steps run in sequence on one panel, so
// each starts from the page the step before it left.
struct PagingStep {
    bool next;
    int pageAfter;
    const char* titleAfter;
};

TEST_F(HelpPanelTest, TheArrowsTurnOnePageAndDoNothingButClickAtTheEnds) {
    ASSERT_TRUE(open());
    // The path goes 0, 1, 2 and back to 0, with one tap beyond each end: previous on page 0 stays
    // on 0, next on page 2 stays on 2. Those two taps still have to click.
    const PagingStep steps[] = {
        {false, 0, "How to Play"}, {true, 1, "Props"},  {true, 2, "Tiles"},
        {true, 2, "Tiles"},        {false, 1, "Props"}, {false, 0, "How to Play"},
    };
    for (const PagingStep& step : steps) {
        SCOPED_TRACE(std::string(step.next ? "next to " : "previous to ") + step.titleAfter);
        engine::MenuItemSprite* arrow = step.next ? panel->getNextBtn() : panel->getPreviousBtn();
        uitest::tap(uitest::worldCentre(arrow));
        // Gives the page turn time to finish before the index and the title are read.
        ht::advance(0.5);
        EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
        EXPECT_EQ(panel->getPageView()->getCurrentPageIndex(), step.pageAfter);
        EXPECT_EQ(title(), step.titleAfter);
    }
}

TEST_F(HelpPanelTest, ASwipeTurnsThePageAndTheTitleFollows) {
    ASSERT_TRUE(open());
    const engine::Vec2 c = uitest::worldCentre(panel->getPageView());
    // The finger travels 600 units to the left, from 300 right of the centre to 300 left of it.
    // The frames in between let the view see a drag rather than a tap, and a drag to the left
    // brings in the following page.
    ht::touchDown(c.x + 300, c.y);
    ht::advance(1.0 / 30);
    ht::touchMove(c.x, c.y);
    ht::advance(1.0 / 30);
    ht::touchMove(c.x - 300, c.y);
    ht::touchUp(c.x - 300, c.y);
    ht::advance(0.6);
    EXPECT_EQ(panel->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_EQ(title(), "Props");
    // Unlike a tap on an arrow, a swipe is silent.
    EXPECT_TRUE(ht::takePlayedSounds().empty());
}

// ---- how to play ----

class How2PlayTest : public HelpPanelTest {
protected:
    void SetUp() override {
        HelpPanelTest::SetUp();
        // Opened without settling, so the demonstrations have not moved yet and the times in these
        // tests count from their beginning.
        ASSERT_TRUE(open(false));
        boxes = childrenOf<engine::Scale9Sprite>(pageContent(0));
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests may use
        // boxes[0] to boxes[2] without checking again.
        ASSERT_EQ(boxes.size(), 3u);
        P = pageContent(0)->getContentSize().width;
        // The edge of a tile in these boxes, in which positions are measured. For P = 1000 it is
        // 70, in boxes of 400 by 300.
        t = 0.07f * P;
    }
    std::vector<engine::Scale9Sprite*> boxes;
    float P = 0, t = 0;
};

TEST_F(How2PlayTest, ThreeBoxesStandBesideTheirTips) {
    const float Q = pageContent(0)->getContentSize().height;
    const char* tips[] = {"Swipe left or right to move the pair, swipe down to drop it.",
                          "Tap or swipe up to turn the pair.",
                          "Three or more touching tiles with the same number merge into the next number."};
    std::vector<engine::Label*> labels = childrenOf<engine::Label>(pageContent(0));
    ASSERT_EQ(labels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i]->getContentSize(), engine::Size(0.4f * P, 0.3f * P));
        EXPECT_NEAR(boxes[i]->getPositionX(), 0.28f * P, 0.01f);
        // Rows step down by 0.29 Q, so their centres lie at 0.84, 0.55 and 0.26 of the page's
        // height.
        EXPECT_NEAR(boxes[i]->getPositionY(), 0.84f * Q - 0.29f * Q * i, 0.01f);
        EXPECT_EQ(labels[i]->getString(), tips[i]);
        EXPECT_NEAR(labels[i]->getPositionX(), 0.72f * P, 0.01f);
        EXPECT_NEAR(labels[i]->getPositionY(), boxes[i]->getPositionY(), 0.01f);
        EXPECT_LE(labels[i]->getContentSize().width, 0.4f * P + 0.5f);
    }
}

TEST_F(How2PlayTest, ThePairSlidesLeftRightAndDownFadingAtEachEnd) {
    engine::Node* box = boxes[0];
    // A plain node carries both tiles of the moving pair. It is singled out by its exact type
    // name, since a cast to engine::Node would accept the other children as well.
    std::vector<engine::Node*> plain;
    for (engine::Node* child : box->getChildren())
        if (child->getTypeName() == "Node") plain.push_back(child);
    ASSERT_EQ(plain.size(), 1u);
    engine::Node* pair = plain[0];
    std::vector<ColorBlock*> tiles = childrenOf<ColorBlock>(pair);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->getBlockLevel(), 1);
    EXPECT_EQ(tiles[1]->getBlockLevel(), 2);
    EXPECT_FALSE(tiles[0]->getUseShader());
    const float bw = box->getContentSize().width, bh = box->getContentSize().height;
    const engine::Vec2 start(0.5f * bw, 0.75f * bh);
    EXPECT_EQ(pair->getPosition(), start);
    // (time since the first frame, where the pair is, its tiles' opacity)
    struct Moment {
        double at;
        engine::Vec2 where;
        int opacity;
    };
    // The pair is at the left end by 1.0 s and has faded there by 1.6, is back at the start by
    // 2.2, at the right end by 3.6, at the bottom by 6.2, faded by 6.8 and back again by 7.5. At
    // the sides its position stays 0.6 t inside the edge of the box.
    const Moment moments[] = {
        {1.0, {0.6f * t, 0.75f * bh}, 255},
        {1.6, {0.6f * t, 0.75f * bh}, 0},
        {2.2, start, 255},
        {3.6, {bw - 0.6f * t, 0.75f * bh}, 255},
        {6.2, {0.5f * bw, t}, 255},
        {6.8, {0.5f * bw, t}, 0},
        {7.5, start, 255},
    };
    // advance() takes a duration, so the table's absolute times are turned into differences: from
    // 2.2 to 3.6 the clock moves on by 1.4 s.
    double now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        ht::advance(m.at - now);
        now = m.at;
        EXPECT_NEAR(pair->getPositionX(), m.where.x, 0.5f);
        EXPECT_NEAR(pair->getPositionY(), m.where.y, 0.5f);
        EXPECT_EQ(tiles[0]->getOpacity(), m.opacity);
        EXPECT_EQ(tiles[1]->getOpacity(), m.opacity);
    }
}

TEST_F(How2PlayTest, ThePieceTurnsEveryTwoSecondsAroundItsCentre) {
    std::vector<BlockGroup*> pieces = childrenOf<BlockGroup>(boxes[1]);
    ASSERT_EQ(pieces.size(), 1u);
    BlockGroup* piece = pieces[0];
    const engine::Vec2 centre(0.55f * boxes[1]->getContentSize().width, 0.6f * boxes[1]->getContentSize().height);
    // The group's position is its lower left corner, so half its extent is added. Standing 1 by 2,
    // the centre is (0.5 t, t) from the corner; lying 2 by 1, it is (t, 0.5 t). Turning about the
    // centre therefore has to shift the position by (-0.5 t, +0.5 t).
    auto centreOf = [&] {
        return piece->getPosition() +
               engine::Vec2(0.5f * t * piece->getXBlockCount(), 0.5f * t * piece->getYBlockCount());
    };
    EXPECT_EQ(piece->getYBlockCount(), 2);
    EXPECT_EQ(centreOf(), centre);
    // 1.9 s and 2.1 s lie on either side of the first turn. The last advance reaches 4.1 s, past
    // the second turn, where the piece stands upright again.
    ht::advance(1.9);
    EXPECT_EQ(piece->getYBlockCount(), 2);
    ht::advance(0.2);
    EXPECT_EQ(piece->getXBlockCount(), 2);
    EXPECT_EQ(piece->getYBlockCount(), 1);
    EXPECT_NEAR(centreOf().x, centre.x, 0.01f);
    EXPECT_NEAR(centreOf().y, centre.y, 0.01f);
    ht::advance(2.0);
    EXPECT_EQ(piece->getYBlockCount(), 2);
    // The hand carries its tap mark behind it.
    std::vector<engine::Sprite*> sprites = childrenOf<engine::Sprite>(boxes[1]);
    ASSERT_EQ(sprites.size(), 2u);
    // The second sprite is the hand. The mark is its child and so moves with it, and the negative
    // local order draws it beneath its parent.
    std::vector<engine::Sprite*> mark = childrenOf<engine::Sprite>(sprites[1]);
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_EQ(mark[0]->getLocalZOrder(), -1);
    EXPECT_EQ(mark[0]->getColor(), engine::Color3B(224, 160, 60));
}

TEST_F(How2PlayTest, ThreeTwosMergeIntoAFourThatDropsIntoPlace) {
    engine::Node* box = boxes[2];
    std::vector<ColorBlock*> tiles = childrenOf<ColorBlock>(box);
    ASSERT_EQ(tiles.size(), 6u);
    // Tiles are known by the order they were added: 1 is the bottom tile, 3 and 4 end up one tile
    // edge apart above it, and 5 is the merged tile, present from the start but invisible. Levels
    // are exponents of two, so level 2 shows 4.
    ColorBlock *bottom = tiles[1], *upper = tiles[3], *lower = tiles[4], *result = tiles[5];
    EXPECT_EQ(tiles[0]->getBlockLevel(), 3);
    EXPECT_EQ(tiles[2]->getBlockLevel(), 2);
    EXPECT_EQ(result->getBlockLevel(), 2);
    EXPECT_EQ(result->getOpacity(), 0);
    // Kept because the end of a cycle has to restore both places exactly, not just nearly.
    const engine::Vec2 upperStart = upper->getPosition(), resultStart = result->getPosition();
    ht::advance(0.55);
    EXPECT_NEAR(upper->getPositionY(), 2.6f * t, 0.5f);
    EXPECT_NEAR(lower->getPositionY(), 1.6f * t, 0.5f);
    ht::advance(2.2 - 0.55);
    // At 2.2 s the three merged tiles are gone. The result is still unseen at 3.15 s and stands in
    // the bottom tile's place by 3.85 s.
    for (ColorBlock* one : {bottom, upper, lower}) EXPECT_EQ(one->getOpacity(), 0);
    ht::advance(3.15 - 2.2);
    EXPECT_EQ(result->getOpacity(), 0);
    ht::advance(3.85 - 3.15);
    EXPECT_EQ(result->getOpacity(), 255);
    EXPECT_NEAR(result->getPositionX(), bottom->getPositionX(), 0.5f);
    EXPECT_NEAR(result->getPositionY(), bottom->getPositionY(), 0.5f);
    ht::advance(5.85 - 3.85);
    // At 5.85 s the scene is reset: the result is hidden and moved back, and the three tiles are
    // visible again.
    EXPECT_EQ(result->getOpacity(), 0);
    EXPECT_EQ(result->getPosition(), resultStart);
    EXPECT_EQ(upper->getPosition(), upperStart);
    for (ColorBlock* one : {bottom, upper, lower}) EXPECT_EQ(one->getOpacity(), 255);
    // The next cycle begins half a second later.
    ht::advance(0.5 + 0.55);
    // The clock reads 5.85 + 0.5 + 0.55 = 6.9 s, which is 0.55 s into the second cycle and so
    // matches the first position check above.
    EXPECT_NEAR(upper->getPositionY(), 2.6f * t, 0.5f);
}

// ---- props ----

TEST_F(HelpPanelTest, ThePropsPageShowsEachPropWithItsNameAndALoopingDemonstration) {
    ASSERT_TRUE(open());
    engine::Node* content = pageContent(1);
    const float P = content->getContentSize().width, Q = content->getContentSize().height;
    std::vector<engine::Label*> names = childrenOf<engine::Label>(content);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0]->getString(), "Delete\nThrows the current pair away");
    EXPECT_EQ(names[3]->getString(), "Lightning\nClears a whole row");
    std::vector<engine::Scale9Sprite*> demos = childrenOf<engine::Scale9Sprite>(content);
    ASSERT_EQ(demos.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Row centres at 0.88, 0.64, 0.40 and 0.16 of the page's height, shared by the name and
        // its demonstration.
        const float y = 0.88f * Q - 0.24f * Q * i;
        EXPECT_NEAR(names[i]->getPositionY(), y, 0.01f);
        EXPECT_EQ(names[i]->getAnchorPoint(), engine::Vec2(0, 0.5f));
        const engine::Size g = demos[i]->getContentSize();
        // The demonstrations line up by their left edge at 0.44 P whatever their width, so half
        // the width is added to get the centre. A box 300 wide on a page with P = 1000 is centred
        // at 590.
        EXPECT_NEAR(demos[i]->getPositionX(), 0.44f * P + 0.5f * g.width, 0.01f);
        EXPECT_NEAR(demos[i]->getPositionY(), y, 0.01f);
        // Satisfied when the box runs an action itself or holds at least one tile.
        EXPECT_GT(demos[i]->getNumberOfRunningActions() + childrenOf<ColorBlock>(demos[i]).size(), 0u);
    }
}

struct ScreenCase {
    float width, height;
};

TEST_F(HelpPanelTest, OnAnyScreenTheDemonstrationsAreAtMostTwoAndAQuarterTimesAsWideAsHigh) {
    for (ScreenCase screen : {ScreenCase{1080, 2340}, ScreenCase{1600, 1200}, ScreenCase{1536, 2048}}) {
        SCOPED_TRACE(screen.width);
        // The nodes of the previous screen are released before the engine that made them is
        // stopped. The window size is given at the start of an engine, so each screen needs a new
        // one.
        layer.reset();
        scene.reset();
        panel.reset();
        ht::stop();
        ht::HeadlessOptions options;
        options.screenWidth = screen.width;
        options.screenHeight = screen.height;
        ht::start(options);
        // The restarted engine gets both atlases before the panel asks for its pictures.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
        scene = engine::Scene::create();
        ht::runScene(scene.get());
        ASSERT_TRUE(open());
        engine::Node* content = pageContent(1);
        const float P = content->getContentSize().width, Q = content->getContentSize().height;
        // The props page in view, the panel fully open.
        panel->getPageView()->setCurrentPageIndex(1);
        ht::advance(0.3);
        // Compared in world space, because the arrow belongs to the panel and the hand to a box
        // inside a page.
        const engine::Rect arrow = panel->getNextBtn()->getWorldBoundingBox();
        for (engine::Scale9Sprite* demo : childrenOf<engine::Scale9Sprite>(content)) {
            const engine::Size g = demo->getContentSize();
            // With P = 1000 and Q = 2000 a box is 400 high; half the page is 500 and 2.25 heights
            // are 900, so the width must lie between 450 and 500. Once P exceeds 0.9 Q, the height
            // sets the tighter limit.
            EXPECT_FLOAT_EQ(g.height, 0.2f * Q);
            // Half of the page's width at most, and no wider than 2.25 times its height; a little
            // narrower where the hand resting on its corner would lie under the next-page arrow.
            EXPECT_LE(g.width, std::min(0.5f * P, 2.25f * g.height) + 1e-3f);
            EXPECT_GE(g.width, 0.9f * std::min(0.5f * P, 2.25f * g.height));
            // Null is normal for the delete demonstration, which has no hand.
            if (engine::Node* hand = demo->getChildByTag(HelpPropDemo::kHandTag)) {
                EXPECT_LE(hand->getWorldBoundingBox().getMaxX(), arrow.getMinX());
            }
        }
    }
}

// ---- the prop demonstrations ----

class PropDemoTest : public uitest::PanelTest {
protected:
    // A further call replaces the reference in `demo` but leaves the earlier node in the scene, so
    // loops remove it themselves first.
    engine::Node* build(int prop) {
        demo = HelpPropDemo::create(prop, size);
        EXPECT_TRUE(demo);
        if (!demo) return nullptr;
        demo->setPosition(uitest::winSize().width / 2, uitest::winSize().height / 2);
        scene->addChild(demo.get());
        return demo.get();
    }
    std::vector<ColorBlock*> tiles() { return childrenOf<ColorBlock>(demo.get()); }
    engine::Node* part(int tag) { return demo->getChildByTag(tag); }

    const engine::Size size{792, 360};
    // The edge of a tile, about 110. With the size fixed here, the expected positions do not
    // depend on the window.
    const float t = 792 / 7.2f;
    engine::RefPtr<engine::Node> demo;
};

TEST_F(PropDemoTest, OnlyTheFourPropsHaveADemonstration) {
    // Props are numbered 0 to 3; a number on either side of that gives an empty reference.
    EXPECT_FALSE(HelpPropDemo::create(-1, size));
    EXPECT_FALSE(HelpPropDemo::create(4, size));
    // Two tiles for the thrown pair, then boards of three rows with 3, 5 and 7 columns.
    const size_t counts[] = {2, 9, 15, 21};
    for (int prop = 0; prop < 4; ++prop) {
        SCOPED_TRACE(prop);
        ASSERT_TRUE(build(prop));
        EXPECT_EQ(demo->getContentSize(), size);
        EXPECT_EQ(tiles().size(), counts[prop]);
        EXPECT_EQ(part(HelpPropDemo::kHandTag) != nullptr, prop != 0);
        demo->removeFromParent();
    }
}

TEST_F(PropDemoTest, TheDeletePairIsThrownToTheLowerCornersEveryCycle) {
    ASSERT_TRUE(build(0));
    std::vector<ColorBlock*> pair = tiles();
    ASSERT_EQ(pair.size(), 2u);
    // About (341, 272): half of 792 less 55, and 360 less 88.
    const engine::Vec2 leftStart(size.width / 2 - t / 2, size.height - 0.8f * t);
    EXPECT_EQ(pair[0]->getPosition(), leftStart);
    // Just past one second the tiles have reached the corners, turned by opposite angles and faded
    // out. By 1.54 s they are back exactly where they began, hence the plain equality there.
    ht::advance(1.02);
    EXPECT_NEAR(pair[0]->getPositionX(), 0, 0.5f);
    EXPECT_NEAR(pair[0]->getPositionY(), 0, 0.5f);
    EXPECT_NEAR(pair[1]->getPositionX(), size.width, 0.5f);
    EXPECT_NEAR(pair[0]->getRotation(), -66, 0.01f);
    EXPECT_NEAR(pair[1]->getRotation(), 66, 0.01f);
    EXPECT_EQ(pair[0]->getOpacity(), 0);
    ht::advance(0.52);
    EXPECT_EQ(pair[0]->getPosition(), leftStart);
    EXPECT_EQ(pair[0]->getRotation(), 0);
    EXPECT_EQ(pair[1]->getOpacity(), 255);
}

TEST_F(PropDemoTest, TheHammerHandTapsTheMiddleTileWhichBreaksAndComesBack) {
    ASSERT_TRUE(build(1));
    engine::Node* hand = part(HelpPropDemo::kHandTag);
    engine::Node* dot = part(HelpPropDemo::kDotTag);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(dot, nullptr);
    // Index 4 of a 3 by 3 board, counted row by row, is the middle tile.
    ColorBlock* target = tiles()[4];
    EXPECT_EQ(target->getBlockLevel(), 2);
    EXPECT_EQ(hand->getPosition(), engine::Vec2(size.width, 0));
    EXPECT_EQ(dot->getOpacity(), 0);
    EXPECT_EQ(dot->getPosition(), target->getPosition());
    // The four groups of checks fall at 1.02, 1.52, 1.97 and 3.22 s: the hand has arrived half a
    // tile right of and below the centre, the tap mark shows without the hand, the tile is broken,
    // and everything is restored.
    ht::advance(1.02);
    EXPECT_NEAR(hand->getPositionX(), target->getPositionX() + 0.5f * t, 0.5f);
    EXPECT_NEAR(hand->getPositionY(), target->getPositionY() - 0.5f * t, 0.5f);
    ht::advance(0.5);
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_GT(dot->getOpacity(), 100);
    EXPECT_EQ(target->getOpacity(), 255);
    ht::advance(0.45);
    EXPECT_EQ(dot->getOpacity(), 0);
    EXPECT_EQ(target->getOpacity(), 0);
    ASSERT_NE(part(HelpPropDemo::kBreakTag), nullptr);
    ht::advance(1.25);
    EXPECT_EQ(hand->getPosition(), engine::Vec2(size.width, 0));
    EXPECT_EQ(hand->getOpacity(), 255);
    EXPECT_EQ(target->getOpacity(), 255);
}

TEST_F(PropDemoTest, TheBombClearsTheThreeMiddleColumnsAndTheLightningTheMiddleRow) {
    struct Case {
        int prop;
        int columns;
        // Tells for a row and a column, both counted from 0, whether the prop empties that cell.
        std::function<bool(int row, int column)> cleared;
    };
    const Case cases[] = {
        {2, 5, [](int, int column) { return column >= 1 && column <= 3; }},
        {3, 7, [](int row, int) { return row == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        ASSERT_TRUE(build(c.prop));
        // At 1.95 s the lightning strike is at full opacity. The board is examined at 2.55 s, and
        // by 3.25 s all tiles are back.
        ht::advance(1.95);
        if (c.prop == 3) {
            ASSERT_NE(part(HelpPropDemo::kStrikeTag), nullptr);
            EXPECT_EQ(part(HelpPropDemo::kStrikeTag)->getOpacity(), 255);
        }
        ht::advance(0.6);
        std::vector<ColorBlock*> all = tiles();
        ASSERT_EQ(all.size(), static_cast<size_t>(3 * c.columns));
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < c.columns; ++j) {
                // Tiles are stored row by row, so row 1, column 3 of the 7-column board is index
                // 10. The lightning empties indices 7 to 13, the bomb nine of its fifteen tiles.
                EXPECT_EQ(all[i * c.columns + j]->getOpacity(), c.cleared(i, j) ? 0 : 255) << i << "," << j;
            }
        }
        if (c.prop == 3) {
            EXPECT_EQ(part(HelpPropDemo::kStrikeTag)->getOpacity(), 0);
        }
        ht::advance(0.7);
        for (ColorBlock* tile : all) EXPECT_EQ(tile->getOpacity(), 255);
        demo->removeFromParent();
        ht::advance(1.0);
    }
}

// ---- tiles ----

TEST_F(HelpPanelTest, TheTilesPageExplainsTheUnitLetters) {
    ASSERT_TRUE(open());
    engine::Node* content = pageContent(2);
    const float Q = content->getContentSize().height;
    std::vector<ColorBlock*> samples = childrenOf<ColorBlock>(content);
    std::vector<engine::Label*> lines = childrenOf<engine::Label>(content);
    ASSERT_EQ(samples.size(), 12u);
    ASSERT_EQ(lines.size(), 12u);
    // The table covers five of the twelve rows. `face` is the text on the tile itself, which keeps
    // its digits at 2^10 = 1024 but has changed to a letter at 2^20.
    struct Row {
        int index;
        int level;
        const char* face;
        const char* line;
    };
    const Row rows[] = {
        {0, 8, "256", "Every tile is a power of two"},
        {1, 10, "1024", "1K = 2^10 = 1,024"},
        {2, 20, "1M", "1M = 2^20"},
        {10, 100, "1N", "1N = 2^100"},
        {11, ColorBlock::kInfinityLevel, "", "From 2^110 on, a tile shows \u221e"},
    };
    // Tiles are 0.075 Q high and rows 0.078 Q apart, which leaves 0.003 Q between them. The first
    // centre lies at 0.98 Q - 0.0375 Q = 0.9425 Q, the twelfth at 0.0845 Q.
    const float s = 0.075f * Q;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        ColorBlock* tile = samples[row.index];
        EXPECT_EQ(tile->getBlockLevel(), row.level);
        EXPECT_EQ(HelpPanel::sampleTileLevel(row.index), row.level);
        EXPECT_TRUE(tile->getUseShader());
        EXPECT_FLOAT_EQ(tile->getBlockWidth(), s);
        EXPECT_EQ(tile->getNumLabel()->getString(), row.face);
        EXPECT_EQ(lines[row.index]->getString(), row.line);
        EXPECT_NEAR(tile->getPositionY(), 0.98f * Q - 0.5f * s - 0.078f * Q * row.index, 0.01f);
        EXPECT_NEAR(lines[row.index]->getPositionY(), tile->getPositionY(), 0.01f);
    }
    // The infinity tile has an empty number label and shows an icon in its place.
    ASSERT_NE(samples[11]->getInfinityIcon(), nullptr);
    EXPECT_EQ(samples[11]->getInfinityIcon()->getOpacity(), 255);
}

// ---- closing and the first-game guide ----

TEST_F(HelpPanelTest, TheCloseButtonAndBackCloseItAndItsDemonstrationsStop) {
    // This layer counts the Back presses that reach it; the zero checked at the end means the open
    // panel kept the key to itself.
    addLayer(true);
    for (bool useBack : {false, true}) {
        SCOPED_TRACE(useBack);
        ASSERT_TRUE(open());
        // The box gets a reference of its own, so its actions can still be counted once the panel
        // has left the scene.
        engine::RefPtr<engine::Node> box = childrenOf<engine::Scale9Sprite>(pageContent(0))[2];
        EXPECT_GT(box->getNumberOfRunningActions(), 0u);
        if (useBack) {
            ht::keyBack();
        } else {
            uitest::tap(uitest::worldCentre(panel->getCloseBtn()));
        }
        ht::advance(0.3);
        EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
        EXPECT_FALSE(uitest::inScene(panel.get()));
        EXPECT_EQ(box->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(layer->backs, 0);
}

TEST_F(HelpPanelTest, TheFirstGameGuideOpensOnceAndReportsItsClosing) {
    ASSERT_TRUE(GameData::getInstance()->getIsNeedGuide());
    // Cleared by the callback, which has to run before the profile drops its need for the guide.
    // The check inside the callback and the one after closing pin that order.
    bool paused = true;
    engine::RefPtr<HelpPanel> guide = HelpPanel::showFirstGameGuide([&paused] {
        // The profile still asks for the guide while the game resumes.
        EXPECT_TRUE(GameData::getInstance()->getIsNeedGuide());
        paused = false;
    });
    ASSERT_TRUE(guide);
    EXPECT_TRUE(uitest::inScene(guide.get()));
    // Five idle seconds show that the guide does not close by itself.
    ht::advance(5.0);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(GameData::getInstance()->getIsNeedGuide());

    uitest::tap(uitest::worldCentre(guide->getCloseBtn()));
    ht::advance(0.1);
    EXPECT_TRUE(paused);  // still shrinking
    ht::advance(0.1);
    EXPECT_FALSE(paused);
    EXPECT_FALSE(GameData::getInstance()->getIsNeedGuide());
    EXPECT_FALSE(uitest::inScene(guide.get()));

    bool called = false;
    // With the guide already seen, the request opens nothing, returns an empty reference and does
    // not run the callback. A caller has to look at the result instead of waiting for the
    // callback.
    EXPECT_FALSE(HelpPanel::showFirstGameGuide([&called] { called = true; }));
    EXPECT_TRUE(menutest::openPanels<HelpPanel>().empty());
    EXPECT_FALSE(called);
}

class HelpPanelPictureTest : public HelpPanelTest {
protected:
    // Replaces the inherited SetUp() instead of adding to it, so the scene is started once.
    void SetUp() override { startScene(true); }
};

TEST_F(HelpPanelPictureTest, EachPageAsDrawn) {
    ASSERT_TRUE(open());
    // Both arrays are indexed by page and need an entry for each one up to PAGE_COUNT.
    const char* names[] = {"help_how_to_play.png", "help_props.png", "help_tiles.png"};
    const char* titles[] = {"How to Play", "Props", "Tiles"};
    for (int page = 0; page < HelpPanel::PAGE_COUNT; ++page) {
        SCOPED_TRACE(page);
        if (page > 0) uitest::tap(uitest::worldCentre(panel->getNextBtn()));
        // Mid-cycle: the hands of the prop demonstrations are on their targets.
        ht::advance(1.3);
        EXPECT_EQ(title(), titles[page]);
        // The picture is just written to the build directory; the checks below read the frame's
        // pixels themselves.
        ASSERT_TRUE(ht::screenshot(std::string(VANTOR_TEST_BINARY_DIR) + "/" + names[page]));
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(engine::FrameRenderer::readPixels(px, w, h));
        // The selected page's dot is white, the others dark.
        engine::Node* indicator = panel->getPageView()->getIndicator();
        ASSERT_NE(indicator, nullptr);
        ASSERT_EQ(indicator->getChildrenCount(), 3u);
        const engine::Size win = ht::windowSize();
        for (int dot = 0; dot < 3; ++dot) {
            const engine::Vec2 c = uitest::worldCentre(indicator->getChildren()[dot]);
            // World y grows upwards while pixel rows count from the top, hence the flip. If a
            // world 1125 wide is drawn 1080 pixels wide, x = 562.5 falls on column 540, and y = 0
            // falls on the last row, h - 1.
            const int ix = static_cast<int>(c.x * w / win.width), iy = h - 1 - static_cast<int>(c.y * h / win.height);
            // Four bytes make a pixel and rows follow each other without gaps. p[0] is the pixel's
            // first channel.
            const uint8_t* p = &px[(static_cast<size_t>(iy) * w + ix) * 4];
            if (dot == page) {
                EXPECT_GT(p[0], 230) << dot;
            } else {
                EXPECT_LT(p[0], 60) << dot;
            }
        }
    }
}

}  // namespace
