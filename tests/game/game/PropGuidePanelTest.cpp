/*
 * Checks the guides that introduce the four props, first as panels on their own and then on a live
 * game screen. The panel tests open a guide by prop number and look at its sizes, text, icon and
 * looping demonstration, sampling tiles, hand and dot at chosen moments of the virtual clock. The
 * game tests begin with no guide seen and follow the chain from choosing a prop: the game pauses,
 * the guide opens, and closing it marks the prop as seen, resumes the game and carries out the
 * choice. Within a test the clock steps add up, so changing one of them shifts the later checks.
 */
#include "game/PropGuidePanel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/ColorBlock.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Sprite.h"
#include "game/GameLayer.h"
#include "game/game/GameLayerTestSupport.h"
#include "kit/KtTextManager.h"
#include "menu/HelpPropDemo.h"
#include "tests/game/menu/MenuPanelTestSupport.h"
#include "tests/game/ui/UiTestSupport.h"

namespace ht = engine::testing;

namespace {

// Indexed by prop number, so the order must stay delete 0, hammer 1, bomb 2, lighting 3.
const char* const kTextKeys[] = {"str_prop_delete", "str_prop_hammer", "str_prop_bomb", "str_prop_lighting"};

// The tiles of a demonstration box in the order they were laid out: by row from the top, then by column.
std::vector<ColorBlock*> tilesOf(engine::Node* box) {
    // The cast leaves out the hand, the dot and the strike, which are children of the same box.
    // The order kept here is what the tile indices in the tests below count on.
    std::vector<ColorBlock*> tiles;
    for (engine::Node* child : box->getChildren())
        if (auto* tile = dynamic_cast<ColorBlock*>(child)) tiles.push_back(tile);
    return tiles;
}

// Half a point of slack on each axis absorbs rounding in the layout and the animations.
void expectNear(const engine::Vec2& got, const engine::Vec2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.5f) << what;
    EXPECT_NEAR(got.y, want.y, 0.5f) << what;
}

// The fixture keeps its own reference to the panel, so a test can still ask about it after it has
// left the scene.
class PropGuidePanelTest : public uitest::PanelTest {
protected:
    // A guide on screen with its opening over; the demonstration has run for 0.2 s.
    PropGuidePanel* show(int type) {
        panel = PropGuidePanel::create(type);
        if (!panel) return nullptr;
        panel->showPanel();
        ht::advance(0.2);
        return panel.get();
    }
    engine::RefPtr<PropGuidePanel> panel;
};

// ---- the panel ----

TEST_F(PropGuidePanelTest, SizesOnTheStandardWindow) {
    // The plain numbers below hold only for this width: the panel is 0.8 of it wide (900) and 0.5
    // of it high (562.5).
    ASSERT_NEAR(uitest::winSize().width, 1125.0f, 0.01f);
    ASSERT_NE(show(1), nullptr);
    EXPECT_NEAR(panel->getPanelSize().width, 900.0f, 0.01f);
    EXPECT_NEAR(panel->getPanelSize().height, 562.5f, 0.01f);
    // The box takes 0.88 of the panel's width, 792, and its height is 0.4 of that same width, 360.
    const engine::Size box = PropGuidePanel::guideBoxSize(panel->getPanelSize());
    EXPECT_NEAR(box.width, 792.0f, 0.01f);  // 0.88 / 0.4 = 2.2: the 2.25 limit does not bite
    EXPECT_NEAR(box.height, 360.0f, 0.01f);
    ASSERT_NE(panel->getDemo(), nullptr);
    EXPECT_NEAR(panel->getDemo()->getContentSize().width, 792.0f, 0.01f);
    const std::vector<ColorBlock*> tiles = tilesOf(panel->getDemo());
    ASSERT_FALSE(tiles.empty());
    // A tile's side is the box width divided by 7.2, so 792 gives 110.
    EXPECT_NEAR(tiles[0]->getBlockWidth(), 110.0f, 0.01f);
    expectNear(panel->getDemo()->getPosition(), {450.0f, 0.35f * 562.5f}, "box centre");
}

TEST_F(PropGuidePanelTest, EachPropShowsItsIconTextAndDemonstration) {
    // The hand demonstrations have three rows of 3, 5 and 7 columns, which makes 9, 15 and 21
    // tiles. Delete shows just a pair and needs no hand, as it has no target to tap.
    const struct {
        int type;
        size_t tiles;
        bool hand;
    } cases[] = {{0, 2, false}, {1, 9, true}, {2, 15, true}, {3, 21, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_NE(show(c.type), nullptr);
        EXPECT_EQ(panel->getBgType(), PANEL_BG_CORNER);
        EXPECT_NE(panel->getCloseBtn(), nullptr);
        const engine::Size size = panel->getPanelSize();
        const std::string text = KtTextManager::getInstance()->getStringByName(kTextKeys[c.type]);
        ASSERT_FALSE(text.empty());
        // The label is looked up by its text, so a wrong or missing caption leaves this null and
        // stops the test at the assertion.
        engine::Label* label = nullptr;
        for (engine::Label* l : menutest::findAll<engine::Label>(panel->getBgNode()))
            if (l->getString() == text) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->getMaxLineWidth(), 0.6f * size.width, 0.01f);
        expectNear(label->getPosition(), {0.26f * size.width, 0.85f * size.height}, "text");
        // Any sprite within half a point of the expected place counts as the icon; which picture
        // it shows is not checked.
        bool icon = false;
        for (engine::Node* child : panel->getBgNode()->getChildren())
            if (dynamic_cast<engine::Sprite*>(child) &&
                child->getPosition().distance({0.16f * size.width, 0.85f * size.height}) < 0.5f)
                icon = true;
        EXPECT_TRUE(icon);
        ASSERT_NE(panel->getDemo(), nullptr);
        EXPECT_EQ(tilesOf(panel->getDemo()).size(), c.tiles);
        EXPECT_EQ(panel->getDemo()->getChildByTag(HelpPropDemo::kHandTag) != nullptr, c.hand);
        // The closing has to play out before the next guide opens, or two panels would be on
        // screen together.
        panel->removePanel();
        ht::advance(0.2);
    }
}

TEST_F(PropGuidePanelTest, AnUnknownPropGetsAnEmptyGuideThatCloses) {
    // The numbers just outside the valid range 0 to 3. The panel is still created, but without a
    // demonstration, so getDemo() can be null on a panel that is otherwise usable.
    for (int type : {-1, 4}) {
        ASSERT_NE(show(type), nullptr);
        EXPECT_EQ(panel->getDemo(), nullptr);
        uitest::tap(uitest::worldCentre(panel->getCloseBtn()));
        ht::advance(0.2);
        EXPECT_FALSE(uitest::inScene(panel.get()));
    }
}

TEST_F(PropGuidePanelTest, TheBuildersMatchTheHelpPages) {
    // The builders are called directly, without a panel, and must keep the width they are given.
    const engine::Size size(500, 200);
    const engine::RefPtr<engine::Node> boxes[] = {
        PropGuidePanel::createDeletePropGuide(size), PropGuidePanel::createHammerPropGuide(size),
        PropGuidePanel::createBombPropGuide(size), PropGuidePanel::createLightingPropGuide(size)};
    const size_t tiles[] = {2, 9, 15, 21};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(boxes[i]) << i;
        EXPECT_NEAR(boxes[i]->getContentSize().width, 500.0f, 0.01f);
        EXPECT_EQ(tilesOf(boxes[i].get()).size(), tiles[i]) << i;
    }
}

// ---- the storyboards on the virtual clock ----

TEST_F(PropGuidePanelTest, HandDemonstrationsTapActAndResetEachCycle) {
    // A tile's index is row times columns plus column, with row 0 on top. The bomb's target 7 is
    // row 1, column 2 of 5, and the nine tiles around and under it go; lighting's target 10 is row
    // 1, column 3 of 7, and the whole middle row, 7 to 13, goes.
    const struct {
        int type, columns;
        int target;  // index of the tapped tile
        std::set<int> gone;  // the tiles the prop takes away
    } cases[] = {
        {1, 3, 4, {4}},
        {2, 5, 7, {1, 2, 3, 6, 7, 8, 11, 12, 13}},
        {3, 7, 10, {7, 8, 9, 10, 11, 12, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Created here and not through show(), which would already have spent 0.2 s of the
        // demonstration and put the sample times below off.
        panel = PropGuidePanel::create(c.type);
        ASSERT_TRUE(panel);
        engine::Node* box = panel->getDemo();
        ASSERT_NE(box, nullptr);
        const engine::Size size = box->getContentSize();
        const float t = size.width / 7.2f;
        engine::Node* hand = box->getChildByTag(HelpPropDemo::kHandTag);
        engine::Node* dot = box->getChildByTag(HelpPropDemo::kDotTag);
        engine::Node* strike = box->getChildByTag(HelpPropDemo::kStrikeTag);
        ASSERT_NE(hand, nullptr);
        ASSERT_NE(dot, nullptr);
        ASSERT_EQ(strike != nullptr, c.type == 3);
        const std::vector<ColorBlock*> tiles = tilesOf(box);
        const engine::Vec2 target = tiles[c.target]->getPosition();
        // The rows are centred in the box and the target is in the middle column; columns / 2 is a
        // whole-number division. With a box of 792, tiles of 110 and 3 columns: 231 + 55 + 110 =
        // 396, half the box width.
        EXPECT_NEAR(target.x, (size.width - c.columns * t) / 2 + t / 2 + (c.columns / 2) * t, 0.5f);

        panel->showPanel();
        // The second pass repeats the same checks to prove that hand, dot and tiles really return
        // to their starting state. The steps of one pass add up to 3.12 s.
        for (int cycle = 0; cycle < 2; ++cycle) {
            SCOPED_TRACE(cycle);
            expectNear(hand->getPosition(), {size.width, 0}, "hand starts at the lower-right corner");
            EXPECT_EQ(hand->getOpacity(), 255);
            ht::advance(1.02);
            // The hand's position is half a tile to the right of the target's centre and half a
            // tile below it, 55 points each way for a tile of 110, so that it does not cover the
            // tile.
            expectNear(hand->getPosition(), target + engine::Vec2(0.5f * t, -0.5f * t), "hand on the target");
            EXPECT_EQ(dot->getOpacity(), 0);
            ht::advance(0.5);  // 1.52 s: the tap
            EXPECT_EQ(hand->getOpacity(), 0);
            // Only a lower bound, so the dot's exact opacity at this moment is left open. The
            // tiles must still be untouched: the tap comes before the effect.
            EXPECT_GT(dot->getOpacity(), 150);
            for (ColorBlock* tile : tiles) EXPECT_EQ(tile->getOpacity(), 255);
            ht::advance(0.48);  // 2.0 s: the prop acts
            if (strike) {
                EXPECT_EQ(strike->getOpacity(), 255);
            }
            ht::advance(0.5);  // 2.5 s
            EXPECT_EQ(dot->getOpacity(), 0);
            // Checks both sides of the effect: the listed tiles have faded out completely and
            // their neighbours are fully opaque.
            for (size_t i = 0; i < tiles.size(); ++i)
                EXPECT_EQ(tiles[i]->getOpacity(), c.gone.count(static_cast<int>(i)) ? 0 : 255) << "tile " << i;
            if (strike) {
                EXPECT_EQ(strike->getOpacity(), 0);
            }
            ht::advance(0.62);  // 3.12 s: reset, the next cycle begins
            for (ColorBlock* tile : tiles) EXPECT_EQ(tile->getOpacity(), 255);
        }
        panel->removePanel();
        ht::advance(0.2);
    }
}

TEST_F(PropGuidePanelTest, DeleteThrowsThePairToTheCornersEveryOneAndAHalfSeconds) {
    // Assigns and tests in one step; a failed creation leaves a null reference, which fails the
    // assertion.
    ASSERT_TRUE(panel = PropGuidePanel::create(0));
    engine::Node* box = panel->getDemo();
    ASSERT_NE(box, nullptr);
    const std::vector<ColorBlock*> tiles = tilesOf(box);
    ASSERT_EQ(tiles.size(), 2u);
    const engine::Size size = box->getContentSize();
    const float t = size.width / 7.2f;
    EXPECT_EQ(tiles[0]->getBlockLevel(), 2);
    EXPECT_EQ(tiles[1]->getBlockLevel(), 4);
    // The pair stands side by side about the centre line, 0.8 of a tile below the top. With a box
    // of 792 by 360 and tiles of 110 that is x 341 and 451, y 272.
    const engine::Vec2 starts[] = {{size.width / 2 - t / 2, size.height - 0.8f * t},
                                   {size.width / 2 + t / 2, size.height - 0.8f * t}};
    const engine::Vec2 corners[] = {{0, 0}, {size.width, 0}};
    const float angles[] = {-66, 66};
    panel->showPanel();
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        for (int i = 0; i < 2; ++i) expectNear(tiles[i]->getPosition(), starts[i], "start");
        // By now the flight is over: each tile is in its lower corner, turned 66 degrees in
        // mirrored directions and faded out.
        ht::advance(1.02);
        for (int i = 0; i < 2; ++i) {
            expectNear(tiles[i]->getPosition(), corners[i], "corner");
            EXPECT_NEAR(tiles[i]->getRotation(), angles[i], 0.5f);
            EXPECT_EQ(tiles[i]->getOpacity(), 0);
        }
        // Just past the 1.5 s cycle both tiles are visible and upright again; the next pass of the
        // loop checks that they are back in place as well.
        ht::advance(0.5);  // 1.52 s
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(tiles[i]->getOpacity(), 255);
            EXPECT_NEAR(tiles[i]->getRotation(), 0, 0.01f);
        }
    }
}

// ---- the first use of a prop on the game screen ----

class PropGuideGameTest : public gametest::GameScreenTest {
protected:
    // A game past the first-game help whose player has seen none of the prop guides.
    void startGame() {
        // Hides the base fixture's startGame so the profile can be prepared between starting the
        // engine and building the screen. The first-game help must count as finished by then,
        // while the four prop guides must still be unseen.
        startEngine();
        GameData* profile = GameData::getInstance();
        profile->finishedGuideGame();
        for (int prop = 0; prop < 4; ++prop) ASSERT_FALSE(profile->isPropGuided(prop));
        buildScene();
    }
    PropGuidePanel* openGuide() {
        // Gives the last of the open guides, or nullptr when none is open, which the tests use to
        // show that a guide has closed.
        std::vector<PropGuidePanel*> open = menutest::openPanels<PropGuidePanel>();
        return open.empty() ? nullptr : open.back();
    }
};

TEST_F(PropGuideGameTest, FirstUseOpensTheGuideAndTheGameWaitsUntilItCloses) {
    startGame();
    for (int prop = 0; prop < 4; ++prop) {
        SCOPED_TRACE(prop);
        if (prop > 0) buildScene();  // a fresh screen: the last prop may still be waiting for its target
        ht::advance(gametest::kFrame);
        ASSERT_FALSE(GameData::getInstance()->isPropGuided(prop));
        // The first choice of a prop only opens its guide; the prop itself waits until that has
        // closed.
        layer->onPropHandler(prop);  // the prop's button
        PropGuidePanel* guide = openGuide();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->getType(), prop);
        EXPECT_TRUE(layer->getIsPaused());
        const float stateTime = layer->getStateTime();
        ht::advance(3.0);  // the loop stands still; the demonstration plays
        EXPECT_EQ(layer->getStateTime(), stateTime);
        // Opening the guide is not enough to count as seen. The mark is set on closing, so a guide
        // that was never closed would be shown again.
        EXPECT_FALSE(GameData::getInstance()->isPropGuided(prop));

        uitest::tap(uitest::worldCentre(guide->getCloseBtn()));
        ht::advance(0.2);
        EXPECT_EQ(openGuide(), nullptr);
        EXPECT_TRUE(GameData::getInstance()->isPropGuided(prop));
        EXPECT_FALSE(layer->getIsPaused());

        // Seen once: the next choice of the prop goes straight on.
        bool called = false;
        // False tells the caller that no guide was opened and that neither call-back will run, so
        // it has to go on with the prop itself.
        EXPECT_FALSE(PropGuidePanel::showFirstUseGuide(
            prop, [&] { called = true; }, [&] { called = true; }));
        EXPECT_EQ(openGuide(), nullptr);
        EXPECT_FALSE(called);
        EXPECT_FALSE(layer->getIsPaused());
    }
}

TEST_F(PropGuideGameTest, ClosingTheGuideChoosesThePropAgain) {
    startGame();
    ht::advance(gametest::kFrame);
    ASSERT_GT(waitForPiece(), 0);
    setPiece(3, 5);
    // Remembered to show that the price is not taken while the guide is open and is taken exactly
    // once after it closes, without a second press of the button.
    const int gold = GameData::getInstance()->getGoldCount();
    layer->onPropHandler(PROP_DELETE);  // the delete button
    ASSERT_NE(openGuide(), nullptr);
    EXPECT_FALSE(piece()->isEmpty());
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), gold);
    openGuide()->removePanel();
    ht::advance(0.2);
    // The delete goes ahead as soon as the guide is gone.
    EXPECT_TRUE(piece()->isEmpty());
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), gold - GameLayer::PROP_PRICES[PROP_DELETE]);
    EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(PROP_DELETE), 1);
}

TEST_F(PropGuideGameTest, NothingForAStrangeProp) {
    startGame();
    bool called = false;
    for (int prop : {-1, 4}) {
        // A number outside 0 to 3 gets the same answer as a prop already seen: false, no panel, no
        // call-back and no pause.
        EXPECT_FALSE(PropGuidePanel::showFirstUseGuide(
            prop, [&] { called = true; }, [&] { called = true; }))
            << prop;
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(openGuide(), nullptr);
    EXPECT_FALSE(layer->getIsPaused());
}

// The guide runs its caller's call-backs: one as it opens, the other once it is closed, after the
// prop is marked as seen; without them it still opens and closes.
TEST_F(PropGuideGameTest, TheCallBacksRunAroundTheGuide) {
    startGame();
    std::vector<std::string> seen;
    // The first call-back runs before the function returns, as the check right after shows without
    // moving the clock. The second one reads the seen mark at the moment it runs, so the recorded
    // text proves that the mark is set before the caller is told.
    ASSERT_TRUE(PropGuidePanel::showFirstUseGuide(
        PROP_BOMB, [&] { seen.push_back("before"); },
        [&] { seen.push_back(GameData::getInstance()->isPropGuided(PROP_BOMB) ? "after, seen" : "after, unseen"); }));
    EXPECT_EQ(seen, std::vector<std::string>{"before"});
    openGuide()->removePanel();
    ht::advance(0.2);
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "after, seen"}));
    // Empty call-backs are allowed: the guide has to skip them and still mark the prop when it
    // closes.
    ASSERT_TRUE(PropGuidePanel::showFirstUseGuide(PROP_HAMMER, {}, {}));
    openGuide()->removePanel();
    ht::advance(0.2);
    EXPECT_TRUE(GameData::getInstance()->isPropGuided(PROP_HAMMER));
}

TEST_F(PropGuidePanelTest, Screenshot) {
    // The fixture's engine is already running, so it is stopped and started again for drawing. The
    // scene is released first, while the engine it lives in is still up.
    scene.reset();
    ht::stop();
    startScene(true);
    // The low z-order keeps the gradient behind the panel.
    scene->addChild(engine::LayerGradient::create({40, 90, 160, 255}, {20, 30, 60, 255}).get(), -10);
    ASSERT_NE(show(3), nullptr);
    // show() has already used 0.2 s. The strike becomes visible at 2.0 s and is gone by 2.5 s, so
    // the picture has to fall between the two.
    ht::advance(1.85);  // 2.05 s: the strike is on the middle row
    const std::string shot = std::string(VANTOR_TEST_BINARY_DIR) + "/prop_guide_panel.png";
    ASSERT_TRUE(ht::screenshot(shot));
}

}  // namespace
