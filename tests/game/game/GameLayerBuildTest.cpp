// The game screen's build: the board sized to the window, the band, the bar and the prop bar.
#include <cmath>
#include <ostream>
#include <string>

#include "data/GameData.h"
#include "engine/scene/Label.h"
#include "engine/ui/MenuItem.h"
#include "game/game/GameLayerTestSupport.h"
#include "host/DesktopHost.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTools.h"
#include "ui/CurrencyNode.h"

using gametest::GameScreenTest;

namespace {

struct ScreenCase {
    const char* name;
    float screenW, screenH;   // device pixels
    float winH;               // design height that follows
    int columns;
    float divisor;            // the cell is W / divisor
    int rows;
};

// icon_pause.png is 100 points high, so the bar is 0.08 W + 100 + 0.048 W = 244 points.
const ScreenCase kScreens[] = {
    {"phone_19_5_by_9", 1080, 2340, 2438, 7, 7.2f, 10},
    {"phone_16_by_9", 1080, 1920, 2000, 7, 8.2f, 9},       // 12.5 W / A above 7.2: the smaller cell
    {"tablet_4_by_3", 1536, 2048, 1500, 8, 8.8f, 6},
    {"tall_21_by_9", 1080, 2520, 2625, 6, 6.2f, 9},
    {"ratio_exactly_0_45", 1080, 2400, 2500, 7, 7.2f, 10},  // 11 rows fit, but with little spare: one given up
};

// The case by its name, so that its tests are named alike on every build (the default prints the
// struct's bytes, pointers included).
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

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
    EXPECT_EQ(layer->getGeometry().rows, sc.rows);
    EXPECT_EQ(layer->getSpawnRowCount(), 2);
    EXPECT_FLOAT_EQ(layer->getBarHeight(), 244.0f);

    const GameBoardGeometry& g = layer->getGeometry();
    // From the top: bar, gap, band (2 c), grid; below it 1.3 c + 2 g for the prop bar.
    EXPECT_NEAR(g.top, win.height - 244.0f - g.gap - 2 * c, 0.01);
    EXPECT_NEAR(g.bottom, 1.3f * c + 2 * g.gap, 0.05);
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
    EXPECT_NEAR(touch.size.height, c * (sc.rows + 2), 0.01);

    engine::Node* band = layer->getSpawnBand();
    ASSERT_NE(band, nullptr);
    EXPECT_NEAR(band->getPositionY(), g.top + c, 0.01);
    EXPECT_NEAR(band->getContentSize().height, 2 * c, 0.01);

    ASSERT_NE(layer->getPropMenu(), nullptr);
    EXPECT_NEAR(layer->getPropMenu()->getPositionY(), 0.8f * c + g.gap, 0.01);

    // The first piece is centred over the grid: columns 2-3 on 6 or 7 columns, 3-4 on 8.
    ASSERT_NE(piece(), nullptr);
    EXPECT_EQ(layer->getCurGroupPosX(), sc.columns == 8 ? 3 : 2);
    EXPECT_FALSE(piece()->isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Screens, GameLayerLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST_F(GameScreenTest, GeometryOfTheFourColumnRules) {
    struct Case {
        float w, h, bar;
        int columns;
        float divisor;
    } cases[] = {
        {1125, 1700, 244, 8, 8.8f},   // r above 0.65
        {1125, 2600, 244, 6, 6.2f},   // r below 0.45
        {1125, 2438, 244, 7, 7.2f},   // 12.5 W / A = 6.4
        {1125, 2000, 244, 7, 8.2f},   // 12.5 W / A = 8.0
    };
    for (const Case& k : cases) {
        const GameBoardGeometry g = GameLayer::computeGeometry({k.w, k.h}, k.bar);
        EXPECT_EQ(g.gridCountX, k.columns) << k.h;
        EXPECT_FLOAT_EQ(g.gridWidth, k.w / k.divisor) << k.h;
        EXPECT_GE(g.rows, 1);
        EXPECT_NEAR(g.bottom, 1.3f * g.gridWidth + 2 * g.gap, 0.05) << k.h;
    }
}

TEST_F(GameScreenTest, NotchedScreenHasATallerBarAndFewerRowsOfRoom) {
    DesktopHost::configure("notch", "1");
    startGame();
    const float H = engine::testing::windowSize().height;
    EXPECT_NEAR(layer->getBarHeight(), 244.0f + 0.03f * H, 0.01);
    const GameBoardGeometry plain = GameLayer::computeGeometry({1125, H}, 244.0f);
    EXPECT_LT(layer->getGeometry().top, plain.top);
}

TEST_F(GameScreenTest, DisplaysAreFilledOnEntering) {
    startGame();
    engine::testing::advance(gametest::kFrame);
    ASSERT_NE(layer->getGoldNode(), nullptr);
    ASSERT_NE(layer->getScoreNode(), nullptr);
    const int gold = GameData::getInstance()->getGoldCount();
    EXPECT_EQ(layer->getGoldNode()->getNumLabel()->getString(), KtTools::ktIntToStr(gold, 5));
    EXPECT_EQ(layer->getScoreNode()->getNumLabel()->getString(), "00000");
    // Level 4 until the record reports a new game's maximum, 2.
    ASSERT_NE(layer->getMaxLevelBlock(), nullptr);
    EXPECT_EQ(layer->getMaxLevelBlock()->getBlockLevel(), 2);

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
        EXPECT_EQ(price->getNumLabel()->getString(), prices[i]);
    }
}

TEST_F(GameScreenTest, NewGameResetsTheRecordAndUnfinishedGameCarriesOn) {
    startEngine();
    LevelData* record = LevelData::getInstance();
    record->addScore(300);
    record->setMaxBlockLevel(7);
    record->setBlocksData("");  // nothing unfinished: the build starts afresh
    buildScene();
    EXPECT_EQ(record->getScore(), 0);
    EXPECT_EQ(record->getMaxNumLevel(), 2);
    scene.reset();
    layer = nullptr;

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
    const std::string dump = engine::testing::dumpJson();
    EXPECT_NE(dump.find("\"type\":\"GameScene\""), std::string::npos) << dump.substr(0, 300);
    EXPECT_NE(dump.find("\"gameState\":1"), std::string::npos);
    EXPECT_NE(dump.find("\"isPaused\":false"), std::string::npos);
    EXPECT_NE(dump.find("\"curGroupPosX\":2"), std::string::npos);
}

TEST_F(GameScreenTest, EnteringTheGameSceneStopsTheMusic) {
    startGame();
    engine::testing::advance(gametest::kFrame);
    EXPECT_EQ(scene->getBgm(), "");
    EXPECT_TRUE(KtSoundEngine::getInstance()->getCurrentBgm().empty());
}

}  // namespace
