// The game screen's build: the board sized to the window, the band, the bar and the prop bar.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/scene/Label.h"
#include "engine/ui/MenuItem.h"
#include "game/game/GameLayerTestSupport.h"
#include "host/DesktopHost.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTools.h"
#include "tests/game/layout/PinnedLayout.h"
#include "ui/CurrencyNode.h"
#include "widgets/KtShaderNode.h"

using gametest::GameScreenTest;

namespace {

// One window and the board expected from it. The design width is 1125 on each screen, so the
// height follows from the pixel ratio: 1125 x 2340 / 1080 = 2437.5, rounded up to 2438. The cell
// is the width over the divisor, 1125 / 7.2 = 156.25 on that phone; the divisor exceeds the column
// count, which leaves margins at the sides.
struct ScreenCase {
    const char* name;
    float screenW, screenH;  // device pixels
    float winH;  // design height that follows
    int columns;
    float divisor;  // the cell is W / divisor
    int rows;
};

// icon_pause.png is 100 points high, so the bar is 0.08 W + 100 + 0.048 W = 244 points.
const ScreenCase kScreens[] = {
    {"phone_19_5_by_9", 1080, 2340, 2438, 7, 7.2f, 10},
    {"phone_16_by_9", 1080, 1920, 2000, 7, 8.2f, 9},  // 12.5 W / A above 7.2: the smaller cell
    {"tablet_4_by_3", 1536, 2048, 1500, 8, 8.8f, 6},
    {"tall_21_by_9", 1080, 2520, 2625, 6, 6.2f, 9},
    {"ratio_exactly_0_45", 1080, 2400, 2500, 7, 7.2f, 10},  // 11 rows fit, but with little spare: one given up
};

// The case by its name, so that its tests are named alike on every build (the default prints the
// struct's bytes, pointers included).
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

// Joins the game fixture with the table above, so each window gets a game of its own.
class GameLayerLayoutTest : public GameScreenTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(GameLayerLayoutTest, BoardFitsTheWindow) {
    const ScreenCase& sc = GetParam();
    startGame(sc.screenW, sc.screenH);
    const engine::Size win = engine::testing::windowSize();
    ASSERT_FLOAT_EQ(win.width, 1125.0f);
    ASSERT_FLOAT_EQ(win.height, sc.winH);

    const float c = 1125.0f / sc.divisor;
    EXPECT_EQ(layer->getGridCountX(), sc.columns);
    EXPECT_FLOAT_EQ(layer->getGridWidth(), c);
    // On the 0.45 screen 2500 - 244 = 2256 points lie below the bar. Eleven rows with the band and
    // the prop bar take 14.3 cells, 2234.4 points, and would leave only 21.6 to share out; ten
    // rows leave 177.9.
    EXPECT_EQ(layer->getGeometry().rows, sc.rows);
    EXPECT_EQ(layer->getSpawnRowCount(), 2);
    EXPECT_FLOAT_EQ(layer->getBarHeight(), 244.0f);

    const GameBoardGeometry& g = layer->getGeometry();
    // From the top: bar, gap, band (2 c), grid; below it 1.3 c + 2 g for the prop bar.
    EXPECT_NEAR(g.top, win.height - 244.0f - g.gap - 2 * c, 0.01);
    EXPECT_NEAR(g.bottom, 1.3f * c + 2 * g.gap, 0.05);
    // The gap is a third of what the rows leave over. On the first phone 2438 - 244 - 13.3 x
    // 156.25 = 115.875, so 38.625: one gap under the bar and two around the prop bar.
    EXPECT_GE(g.gap, 0.0f);
    EXPECT_LT(g.gap, c / 2);  // at most a cell and a half spare, in thirds
    EXPECT_NEAR(g.left + c * sc.columns / 2, win.width / 2, 0.01);  // centred

    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(board()->getGridCountX(), sc.columns);
    EXPECT_EQ(board()->getGridCountY(), sc.rows);
    EXPECT_FLOAT_EQ(board()->getPositionX(), g.left);
    EXPECT_FLOAT_EQ(board()->getPositionY(), g.bottom);

    const engine::Rect& touch = layer->getTouchRect();
    EXPECT_FLOAT_EQ(touch.origin.x, g.left);
    EXPECT_FLOAT_EQ(touch.origin.y, g.bottom);
    EXPECT_NEAR(touch.size.width, c * sc.columns, 0.01);
    // The touch area reaches past the grid's top over the two rows of the band, so a touch on the
    // band counts as one on the board area.
    EXPECT_NEAR(touch.size.height, c * (sc.rows + 2), 0.01);

    engine::Node* band = layer->getSpawnBand();
    ASSERT_NE(band, nullptr);
    // The band is placed by its centre, one cell above the grid's top, because it is two cells
    // high.
    EXPECT_NEAR(band->getPositionY(), g.top + c, 0.01);
    EXPECT_NEAR(band->getContentSize().height, 2 * c, 0.01);

    ASSERT_NE(layer->getPropMenu(), nullptr);
    // On the first phone 0.8 x 156.25 + 38.625 = 163.625, the height the pinned table below gives
    // for the prop bar.
    EXPECT_NEAR(layer->getPropMenu()->getPositionY(), 0.8f * c + g.gap, 0.01);

    // The first piece is centred over the grid: columns 2-3 on 6 or 7 columns, 3-4 on 8.
    ASSERT_NE(piece(), nullptr);
    // The piece is two columns wide, and half of the free columns, rounded down, gives the left
    // one: (7 - 2) / 2 = 2 and (8 - 2) / 2 = 3.
    EXPECT_EQ(layer->getCurGroupPosX(), sc.columns == 8 ? 3 : 2);
    EXPECT_FALSE(piece()->isEmpty());
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Screens, GameLayerLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

// Every element of the bars and the board where the layout puts it, on three windows. Worked out by
// hand from W = 1125, iconH = 100, m = 0.016 W = 18, barH = 0.08 W + iconH + 3 m = 244 and the
// board's rows, cell c and gap g of each window (c = W / G, g = c x frac / 3).
const pinned::Screen kPinnedScreens[] = {
    // 1125 x 2438: 7 columns, c = 156.25, 10 rows, g = 38.625, N = 280.375, L = 15.625.
    {"phone_19_5_by_9",
     1080,
     2340,
     {{"gold", 22.5f, 2375, 315, 90},
      {"score", 787.5f, 2375, 315, 90},
      {"crown circle", 562.5f, 2316, 214.72f, 214.72f},
      {"preview box", 22.5f, 2262, 200, 100},
      {"pause", 1102.5f, 2262},
      {"theme", 945, 2262},
      {"band", 562.5f, 1999.125f, 1093.75f, 312.5f},
      {"frame", 562.5f, 1217.875f, 1109.375f, 1890.625f},
      {"board", 15.625f, 280.375f},
      {"prop bar", 562.5f, 163.625f},
      {"delete", 243.75f, 163.625f, 156.25f, 156.25f},
      {"hammer", 456.25f, 163.625f, 156.25f, 156.25f},
      {"bomb", 668.75f, 163.625f, 156.25f, 156.25f},
      {"lightning", 881.25f, 163.625f, 156.25f, 156.25f}}},
    // 1125 x 2000: 7 columns of W / 8.2, c = 137.195, 9 rows, g = 22.833, N = 224.020, L = 82.317.
    {"phone_16_by_9",
     1080,
     1920,
     {{"gold", 22.5f, 1937, 315, 90},
      {"score", 787.5f, 1937, 315, 90},
      {"crown circle", 562.5f, 1878, 214.72f, 214.72f},
      {"preview box", 22.5f, 1824, 200, 100},
      {"pause", 1102.5f, 1824},
      {"theme", 945, 1824},
      {"band", 562.5f, 1595.971f, 960.366f, 274.390f},
      {"frame", 562.5f, 978.594f, 974.085f, 1522.866f},
      {"board", 82.317f, 224.020f},
      {"prop bar", 562.5f, 132.589f},
      {"delete", 272.332f, 132.589f, 137.195f, 137.195f},
      {"hammer", 465.777f, 132.589f, 137.195f, 137.195f},
      {"bomb", 659.223f, 132.589f, 137.195f, 137.195f},
      {"lightning", 852.668f, 132.589f, 137.195f, 137.195f}}},
    // 1125 x 1500: 8 columns of W / 8.8, c = 127.841, 6 rows, g = 22.360, N = 210.913, L = 51.136.
    {"tablet_4_by_3",
     1536,
     2048,
     {{"gold", 22.5f, 1437, 315, 90},
      {"score", 787.5f, 1437, 315, 90},
      {"crown circle", 562.5f, 1378, 214.72f, 214.72f},
      {"preview box", 22.5f, 1324, 200, 100},
      {"pause", 1102.5f, 1324},
      {"theme", 945, 1324},
      {"band", 562.5f, 1105.799f, 1022.727f, 255.682f},
      {"frame", 562.5f, 722.277f, 1035.511f, 1035.511f},
      {"board", 51.136f, 210.913f},
      {"prop bar", 562.5f, 124.633f},
      {"delete", 286.364f, 124.633f, 127.841f, 127.841f},
      {"hammer", 470.455f, 124.633f, 127.841f, 127.841f},
      {"bomb", 654.545f, 124.633f, 127.841f, 127.841f},
      {"lightning", 838.636f, 124.633f, 127.841f, 127.841f}}},
};

// Runs the hand-worked tables above against the real screen. Unlike the layout test, which repeats
// the formulas, this one compares finished numbers, so a change to a formula shows up here.
class GameScreenPinnedTest : public GameScreenTest, public ::testing::WithParamInterface<pinned::Screen> {
protected:
    // Turns a name from the tables into the live node. An unknown name or an element that was not
    // built gives null, so a new pin needs a branch here as well.
    engine::Node* element(const std::string& name) const {
        const char* const props[] = {"delete", "hammer", "bomb", "lightning"};
        for (int i = 0; i < 4; ++i)
            if (name == props[i]) return layer->getPropMenu() ? layer->getPropMenu()->getChildByTag(i) : nullptr;
        if (name == "gold") return layer->getGoldNode();
        if (name == "score") return layer->getScoreNode();
        // The circle is reached through the block it holds, so this relies on the block being its
        // direct child; the preview box below works the same way.
        if (name == "crown circle") return layer->getMaxLevelBlock() ? layer->getMaxLevelBlock()->getParent() : nullptr;
        if (name == "preview box") return layer->getNextGroup() ? layer->getNextGroup()->getParent() : nullptr;
        if (name == "pause" || name == "theme") {
            engine::Menu* menu = layer->getButtonMenu();
            // Pause is the first child of the button menu and theme the second. The count is
            // checked before the index is used.
            const size_t i = name == "pause" ? 0 : 1;
            return menu && menu->getChildrenCount() > i ? menu->getChildren()[i] : nullptr;
        }
        if (name == "band") return layer->getSpawnBand();
        if (name == "board") return layer->getGridPanel();
        if (name == "prop bar") return layer->getPropMenu();
        if (name == "frame") {
            // The frame is picked out from the layer's children by its fragment shader. If no
            // child uses that shader the loop falls through to null.
            for (engine::Node* child : layer->getChildren()) {
                auto* shader = dynamic_cast<KtShaderNode*>(child);
                if (shader && shader->getFragmentFile() == "shaders/hollow_border.frag") return shader;
            }
        }
        return nullptr;
    }
};

TEST_P(GameScreenPinnedTest, EachElementIsWhereTheLayoutPutsIt) {
    startGame(GetParam().screenW, GetParam().screenH);
    for (const pinned::Pin& pin : GetParam().pins) pinned::expectAt(element(pin.name), pin);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameScreenPinnedTest, ::testing::ValuesIn(kPinnedScreens), pinned::screenName);

// Here r is width over height and A the height less the bar. 1125 / 1700 = 0.66 gives eight
// columns, 1125 / 2600 = 0.43 gives six. In between there are seven, and 12.5 W / A picks the
// cell: 14062.5 / 2194 = 6.4 keeps the larger one, 14062.5 / 1756 = 8.0 is above 7.2 and takes the
// smaller.
TEST_F(GameScreenTest, GeometryOfTheFourColumnRules) {
    struct Case {
        float w, h, bar;
        int columns;
        float divisor;
    } cases[] = {
        {1125, 1700, 244, 8, 8.8f},  // r above 0.65
        {1125, 2600, 244, 6, 6.2f},  // r below 0.45
        {1125, 2438, 244, 7, 7.2f},  // 12.5 W / A = 6.4
        {1125, 2000, 244, 7, 8.2f},  // 12.5 W / A = 8.0
    };
    for (const Case& k : cases) {
        // The geometry is a plain function of window size and bar height, so the rules are tried
        // without building a screen.
        const GameBoardGeometry g = GameLayer::computeGeometry({k.w, k.h}, k.bar);
        EXPECT_EQ(g.gridCountX, k.columns) << k.h;
        EXPECT_FLOAT_EQ(g.gridWidth, k.w / k.divisor) << k.h;
        EXPECT_GE(g.rows, 1);
        EXPECT_NEAR(g.bottom, 1.3f * g.gridWidth + 2 * g.gap, 0.05) << k.h;
    }
}

TEST_F(GameScreenTest, NotchedScreenHasATallerBarAndFewerRowsOfRoom) {
    // Has to come before the game starts, because the bar's height is settled while the screen is
    // built.
    DesktopHost::configure("notch", "1");
    startGame();
    const float H = engine::testing::windowSize().height;
    EXPECT_NEAR(layer->getBarHeight(), 244.0f + 0.03f * H, 0.01);
    // The same window with the ordinary bar, for comparison: the taller bar must push the top of
    // the grid down.
    const GameBoardGeometry plain = GameLayer::computeGeometry({1125, H}, 244.0f);
    EXPECT_LT(layer->getGeometry().top, plain.top);
}

TEST_F(GameScreenTest, DisplaysAreFilledOnEntering) {
    startGame();
    engine::testing::advance(gametest::kFrame);
    ASSERT_NE(layer->getGoldNode(), nullptr);
    ASSERT_NE(layer->getScoreNode(), nullptr);
    const int gold = GameData::getInstance()->getGoldCount();
    // The starting balance is not fixed here, so the expected text is made with the same
    // five-digit formatting; the score of a new game is known and written out.
    EXPECT_EQ(layer->getGoldNode()->getNumLabel()->getString(), KtTools::ktIntToStr(gold, 5));
    EXPECT_EQ(layer->getScoreNode()->getNumLabel()->getString(), "00000");
    // Level 4 until the record reports a new game's maximum, 2.
    ASSERT_NE(layer->getMaxLevelBlock(), nullptr);
    EXPECT_EQ(layer->getMaxLevelBlock()->getBlockLevel(), 2);

    // No frame passes between the change and the check, so the displays must follow the profile
    // and the record at once.
    GameData::getInstance()->addGoldCoin(25);
    EXPECT_EQ(layer->getGoldNode()->getNumLabel()->getString(), KtTools::ktIntToStr(gold + 25, 5));
    LevelData::getInstance()->addScore(120);
    EXPECT_EQ(layer->getScoreNode()->getNumLabel()->getString(), "00120");
}

TEST_F(GameScreenTest, PropButtonsShowTheirPricesWithoutPadding) {
    startGame();
    engine::Menu* props = layer->getPropMenu();
    ASSERT_EQ(props->getChildrenCount(), 4u);
    const char* prices[] = {"20", "50", "100", "100"};
    // Starts far to the left of any button, so that the first comparison holds.
    float lastX = -1e9f;
    for (int i = 0; i < 4; ++i) {
        engine::Node* button = props->getChildByTag(i);
        ASSERT_NE(button, nullptr);
        EXPECT_GT(button->getPositionX(), lastX);  // left to right in prop order
        lastX = button->getPositionX();
        CurrencyNode* price = nullptr;
        for (engine::Node* child : button->getChildren())
            if (auto* p = dynamic_cast<CurrencyNode*>(child)) price = p;
        ASSERT_NE(price, nullptr);
        // Prices are shown as they are, 20 and not 00020, unlike the gold and score displays in
        // the bar.
        EXPECT_EQ(price->getNumLabel()->getString(), prices[i]);
    }
}

// The same record goes through two builds. Without a saved board its score and best level are
// wiped; with one they are kept and shown.
TEST_F(GameScreenTest, NewGameResetsTheRecordAndUnfinishedGameCarriesOn) {
    startEngine();
    LevelData* record = LevelData::getInstance();
    record->addScore(300);
    record->setMaxBlockLevel(7);
    record->setBlocksData("");  // nothing unfinished: the build starts afresh
    buildScene();
    EXPECT_EQ(record->getScore(), 0);
    EXPECT_EQ(record->getMaxNumLevel(), 2);
    // The layer belongs to the scene, so the bare pointer is cleared along with it before a second
    // screen is built.
    scene.reset();
    layer = nullptr;

    // The first build set the score back to 0, so this brings it to exactly 450 and not 750.
    record->addScore(450);
    record->setMaxBlockLevel(8);
    record->setBlocksData("3-0-0#4-1-0");
    buildScene();
    engine::testing::advance(gametest::kFrame);
    EXPECT_EQ(record->getScore(), 450);
    EXPECT_EQ(record->getMaxNumLevel(), 8);
    EXPECT_EQ(layer->getScoreNode()->getNumLabel()->getString(), "00450");
    EXPECT_EQ(layer->getMaxLevelBlock()->getBlockLevel(), 8);
}

TEST_F(GameScreenTest, DumpCarriesTheScreenState) {
    startGame();
    engine::testing::advance(gametest::kFrame);
    // The dump is searched as text, so these checks depend on the exact key names and on there
    // being no spaces after the colons.
    const std::string dump = engine::testing::dumpJson();
    EXPECT_NE(dump.find("\"type\":\"GameScene\""), std::string::npos) << dump.substr(0, 300);
    EXPECT_NE(dump.find("\"gameState\":1"), std::string::npos);
    EXPECT_NE(dump.find("\"isPaused\":false"), std::string::npos);
    EXPECT_NE(dump.find("\"curGroupPosX\":2"), std::string::npos);
}

// Looks at both the scene's own setting and the track the sound engine holds, after one frame so
// that the scene has been entered.
TEST_F(GameScreenTest, EnteringTheGameSceneStopsTheMusic) {
    startGame();
    engine::testing::advance(gametest::kFrame);
    EXPECT_EQ(scene->getBgm(), "");
    EXPECT_TRUE(KtSoundEngine::getInstance()->getCurrentBgm().empty());
}

}  // namespace
