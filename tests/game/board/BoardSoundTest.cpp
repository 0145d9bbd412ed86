#include "BoardLookSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

using Sounds = std::vector<std::string>;

const char kFall[] = "sounds/effect_fall.wav";
const char kLand[] = "sounds/move_end.mp3";
const char kMerge[] = "sounds/effect_merge.wav";
const char kNewNum[] = "sounds/effect_newnum.wav";
const char kRecord[] = "sounds/effect_newrecord.wav";
const char kCombo[] = "sounds/effect_combo.wav";
const char* const kPraise[] = {"sounds/good.mp3", "sounds/great.mp3", "sounds/excellent.wav", "sounds/amazing.mp3"};

class BoardSoundTest : public BoardLookFixture {
protected:
    static int praiseCount(const Sounds& played) {
        int n = 0;
        for (const char* p : kPraise) n += count(played, p);
        return n;
    }

    // Column 1 holds [n-1, ..., 2, 1, 1] from the bottom, column 0 [n, ..., 2] and column 2 [n]: a 1
    // dropped on column 1 sets off exactly n merges, each one row lower. For one merge: [1, 1] alone.
    static void buildChain(GridPanel* board, int n) {
        if (n == 1) {
            stack(board, 1, {1, 1});
            return;
        }
        std::vector<int> middle, left;
        for (int level = n - 1; level >= 1; --level) middle.push_back(level);
        middle.push_back(1);
        for (int level = n; level >= 2; --level) left.push_back(level);
        stack(board, 1, middle);
        stack(board, 0, left);
        stack(board, 2, {n});
    }

    // Columns 5-7 hold what two drops merge with, so that a streak is running: the first drop gives
    // 1 + 1 + 1 at the bottom, the second 2 + 2 + 2.
    static void buildWarmUps(GridPanel* board) {
        stack(board, 6, {1, 2});
        stack(board, 7, {1});
    }

    static void warmUp(GridPanel* board, int drops) {
        if (drops >= 1) drop(board, single(1), 5);
        if (drops >= 2) drop(board, single(2), 7);
    }
};

TEST_F(BoardSoundTest, ADropSoundsOnceAndItsTilesLandWithOneSound) {
    engine::RefPtr<GridPanel> board = makeBoard();
    board->fallABlockGroup(horizontal(1, 2), 0);  // both tiles land in the same frame
    EXPECT_EQ(sounds(), (Sounds{kFall}));
    engine::testing::advance(1.1);
    EXPECT_EQ(sounds(), (Sounds{kLand}));
}

TEST_F(BoardSoundTest, LandingSoundsAreAtLeast200MillisecondsApart) {
    struct Case {
        int stackHeight;  // tiles already in column 1, where the second tile lands 0.5 s after the first drop
        int landingSounds;  // the first tile falls from row 12 to row 0 of column 0 in 1 s
    };
    // On 5 tiles the second lands after 7/12 s, 83 ms after the first; on 3 after 9/12 s, 250 ms after.
    const Case cases[] = {{5, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stackHeight);
        engine::testing::stop();
        startEngine(false);
        engine::RefPtr<GridPanel> board = makeBoard();
        const std::vector<int> levels = {10, 11, 10, 11, 10};
        stack(board, 1, std::vector<int>(levels.begin(), levels.begin() + c.stackHeight));
        engine::testing::advance(1.0);
        sounds();
        board->fallABlockGroup(single(7), 0);
        engine::testing::advance(0.5);
        board->fallABlockGroup(single(8), 1);
        engine::testing::advance(1.5);
        EXPECT_EQ(count(sounds(), kLand), c.landingSounds);
    }
}

TEST_F(BoardSoundTest, MergeSoundsAndTheNewRecordSound) {
    engine::RefPtr<GridPanel> board = makeBoard();
    record()->resetLevelData();
    stack(board, 0, {1});
    stack(board, 1, {1});
    sounds();
    drop(board, single(1), 2);  // 2 + 2 + 2: a 4, the game's maximum level already
    Sounds played = sounds();
    EXPECT_EQ(count(played, kMerge), 2);
    EXPECT_EQ(count(played, kNewNum), 1);
    EXPECT_EQ(count(played, kRecord), 0);

    stack(board, 3, {2});
    sounds();
    drop(board, single(2), 4);  // a first 8: above the record
    played = sounds();
    EXPECT_EQ(count(played, kRecord), 1);
    EXPECT_EQ(record()->getMaxNumLevel(), 3);
}

TEST_F(BoardSoundTest, PraiseAfterADropFollowsTheStreakAndTheMergesItBrought) {
    struct Case {
        int warmUps;  // merging drops before the last one
        int merges;  // merges the last drop sets off
        const char* praise;
    };
    const Case cases[] = {
        {0, 3, nullptr},    {1, 1, kPraise[0]}, {1, 2, kPraise[1]}, {1, 3, kPraise[1]},
        {1, 4, kPraise[2]}, {1, 5, kPraise[2]}, {1, 6, kPraise[3]}, {1, 7, kPraise[3]},
        {2, 1, kPraise[1]}, {2, 2, kPraise[1]}, {2, 3, kPraise[1]}, {2, 4, kPraise[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.warmUps << " warm-ups, " << c.merges << " merges");
        engine::testing::stop();
        startEngine(false);
        engine::RefPtr<GridPanel> board = makeBoard(8, 12, 100.0f);
        buildChain(board, c.merges);
        buildWarmUps(board);
        warmUp(board, c.warmUps);
        ASSERT_EQ(board->getMergeCount(), c.warmUps);
        sounds();
        const int before = board->getMergeCount();
        drop(board, single(1), 1);
        ASSERT_EQ(board->getMergeCount() - before, c.merges);
        ASSERT_EQ(board->getMergeStreak(), c.warmUps);
        Sounds played = sounds();
        EXPECT_EQ(praiseCount(played), c.praise ? 1 : 0);
        if (c.praise) {
            EXPECT_EQ(count(played, c.praise), 1);
        }
        EXPECT_EQ(board->getPraisePlayed(), c.praise != nullptr);
        // Once per drop: a further check with nothing to merge stays quiet.
        board->checkBlockMerge();
        EXPECT_EQ(praiseCount(sounds()), 0);
    }
}

TEST_F(BoardSoundTest, ADropWithoutMergesIsNotPraised) {
    engine::RefPtr<GridPanel> board = makeBoard(8, 12, 100.0f);
    buildWarmUps(board);
    warmUp(board, 2);
    sounds();
    drop(board, single(9), 3);
    EXPECT_EQ(praiseCount(sounds()), 0);
}

TEST_F(BoardSoundTest, ComboLabelFromTheSecondMergeOfAStreak) {
    engine::RefPtr<GridPanel> board = makeBoard(8, 12, 100.0f);
    buildChain(board, 3);
    sounds();
    board->fallABlockGroup(single(1), 1);
    // The chain: three merges, the combo label from the second on.
    std::vector<std::string> texts;
    std::vector<engine::Vec2> places;
    int combos = 0;
    for (int frame = 0; frame < 600 && loopStep(board); ++frame) {
        combos += count(sounds(), kCombo);
        for (engine::Label* label : comboLabels(board)) {
            if (label->getNumberOfRunningActions() == 0) continue;
            bool known = false;
            for (const std::string& t : texts) known = known || t == label->getString();
            if (known) continue;
            texts.push_back(label->getString());
            places.push_back(label->getPosition());
        }
    }
    EXPECT_EQ(board->getMergeCount(), 3);
    EXPECT_EQ(combos, 2);
    EXPECT_EQ(texts, (std::vector<std::string>{"Combo \xC3\x97"
                                               "2",
                                               "Combo \xC3\x97"
                                               "3"}));
}

TEST_F(BoardSoundTest, ComboLabelRisesFromTheCellAndGoes) {
    engine::RefPtr<GridPanel> board = makeBoard(7, 12, 100.0f);
    board->showCombo(2, 3);  // the first merge of a streak: nothing
    EXPECT_TRUE(comboLabels(board).empty());
    EXPECT_TRUE(sounds().empty());

    buildChain(board, 2);
    drop(board, single(1), 1);
    ASSERT_EQ(board->getMergeCount(), 2);
    engine::testing::advance(1.1);  // the chain's own label is gone
    ASSERT_TRUE(comboLabels(board).empty());
    sounds();

    board->showCombo(2, 3);
    EXPECT_EQ(sounds(), (Sounds{kCombo}));
    std::vector<engine::Label*> labels = comboLabels(board);
    ASSERT_EQ(labels.size(), 1u);
    engine::RefPtr<engine::Label> label(labels[0]);
    EXPECT_EQ(label->getString(),
              "Combo \xC3\x97"
              "2");
    EXPECT_FLOAT_EQ(label->getFontSize(), 80.0f);
    EXPECT_EQ(label->getOutlineSize(), 4);
    EXPECT_EQ(label->getTextColor(), engine::Color4B::WHITE);
    EXPECT_FLOAT_EQ(label->getPositionX(), 250.0f);
    EXPECT_FLOAT_EQ(label->getPositionY(), 350.0f);
    engine::testing::advance(0.5);
    EXPECT_NEAR(label->getPositionY(), 425.0f, 0.5f);
    engine::testing::advance(0.5 + 1.0 / 30.0);
    EXPECT_EQ(label->getParent(), nullptr);
}

// A board across the whole window: the label over a merge in the first or last column moves in just
// far enough to stay inside the window, all the way up its rise; one in a middle column stays put.
TEST_F(BoardSoundTest, ComboLabelsStayInsideTheWindow) {
    const engine::Size win = engine::testing::windowSize();
    const float cell = win.width / 7;
    engine::RefPtr<GridPanel> board = makeBoard(7, 12, cell);
    buildChain(board, 2);
    drop(board, single(1), 1);
    ASSERT_EQ(board->getMergeCount(), 2);
    engine::testing::advance(1.1);
    for (int column : {0, 3, 6}) {
        SCOPED_TRACE(column);
        board->showCombo(column, 11);  // the top row: the rise ends 1.5 cells above the board
        std::vector<engine::Label*> labels = comboLabels(board);
        ASSERT_EQ(labels.size(), 1u);
        engine::RefPtr<engine::Label> label(labels[0]);
        const float centre = (column + 0.5f) * cell;
        const float half = 0.5f * label->getContentSize().width;
        ASSERT_GT(half, 0.5f * cell);  // wider than its cell: at an edge it would be cut
        if (column == 3) {
            EXPECT_FLOAT_EQ(label->getPositionX(), centre);
        } else {
            EXPECT_FLOAT_EQ(label->getPositionX(), column == 0 ? half : win.width - half);
        }
        for (int step = 0; step < 3; ++step) {
            const engine::Vec2 low = label->convertToWorldSpace({0, 0});
            const engine::Size& size = label->getContentSize();
            const engine::Vec2 high = label->convertToWorldSpace({size.width, size.height});
            EXPECT_GE(low.x, -0.01f);
            EXPECT_LE(high.x, win.width + 0.01f);
            EXPECT_LE(high.y, win.height + 0.01f);
            engine::testing::advance(0.45);
        }
        ASSERT_EQ(label->getParent(), nullptr);
    }
}

TEST_F(BoardSoundTest, ComboLabelInTheDeviceLanguage) {
    engine::testing::stop();
    engine::testing::HeadlessOptions options;
    options.language = "zh";
    engine::testing::start(options);
    engine::RefPtr<GridPanel> board = makeBoard(7, 12, 100.0f);
    buildChain(board, 2);
    drop(board, single(1), 1);
    ASSERT_EQ(board->getMergeCount(), 2);
    board->showCombo(0, 0);
    std::vector<engine::Label*> labels = comboLabels(board);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back()->getString(),
              "\xE8\xBF\x9E\xE5\x87\xBB \xC3\x97"
              "2");
    EXPECT_EQ(labels.back()->getFontFile(), "fonts/font_fzcyt.ttf");
}

// A text table whose combo template does not take a number must not reach the formatter as it
// stands: the label shows the count alone and the log says why.
TEST_F(BoardSoundTest, ARefusedComboTemplateShowsTheCountAlone) {
    engine::FileUtils::getInstance()->addSearchPath(std::string(VANTOR_SOURCE_DIR) + "/tests/game/board/fixtures",
                                                    true);
    std::vector<std::string> lines;
    engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    engine::RefPtr<GridPanel> board = makeBoard(7, 12, 100.0f);
    buildChain(board, 2);
    drop(board, single(1), 1);
    engine::setLogSink(previous);
    ASSERT_EQ(board->getMergeCount(), 2);
    std::vector<engine::Label*> labels = comboLabels(board);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(),
              "\xC3\x97"
              "2");
    bool logged = false;
    for (const std::string& line : lines) logged = logged || line.find("combo text") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
