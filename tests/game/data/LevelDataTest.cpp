/*
 * Checks how the saved game record moves between LevelData and the engine's key value store. Tests
 * either write keys straight into the store and have the record read afresh, or change the record
 * and look at what reached the store. Both objects are shared instances that cache their state, so
 * a test that wants to see stored data must drop the cached record first, and the cached store too
 * when it rewrites the file. The stored board decides whether the other keys count at all, and
 * changes stay in memory until the board is set or the record is reset. The last tests cover when
 * listeners are told.
 */
#include "data/LevelData.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Plist.h"
#include "engine/testing/Headless.h"

namespace {

// The stored names are fixed: saved games of earlier versions rely on them.
const char* const kBoard = "datkajtabycegamedkleskdd";
const char* const kScore = "daalelvdkjtldaascore0dj";
const char* const kMaxLevel = "dladkjkemaxdhjflaenum3h";
const char* const kRewardLevel = "kdalkdk3hdkajfhjakjehz";
const char* const kRevived = "daejhapldjehashdndswxshq2";
// The index is the prop number that propUsed() and getPropUsedCount() take, so the order here
// matters.
const char* const kProp[4] = {"uahdnkddkflkgljehgsjdf_0", "uahdnkddkflkgljehgsjdf_1", "uahdnkddkflkgljehgsjdf_2",
                              "uahdnkddkflkgljehgsjdf_3"};

// Keeps the codes it is called with. Listeners that point `order` at one shared vector also add
// their names to it, which shows who was called first; with a null `order` only the codes are
// kept.
struct RecordingListener : KtDataChangeListener {
    std::vector<int> codes;
    std::string name;
    std::vector<std::string>* order = nullptr;
    void dataChangedHandle(int code) override {
        codes.push_back(code);
        if (order) order->push_back(name);
    }
};

engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

// A record read afresh from whatever the store holds now.
LevelData* freshRecord() {
    // Without the release getInstance() would hand back the cached record, and a test would see
    // its memory instead of the store. Changes that were not saved are lost here, so use the
    // returned pointer from now on and not an earlier one.
    LevelData::releaseInstance();
    return LevelData::getInstance();
}

// A copy of the values, so a test can compare them without asking the record again.
struct Snapshot {
    int score, maxLevel, rewardLevel;
    bool revived;
    std::string board;
    int props[4];
};

Snapshot snapshot(const LevelData* d) {
    // The values are matched to the fields by position. Score, maxLevel and rewardLevel are all
    // int, so a swapped pair would still compile; keep the getters in the order of the struct.
    return {d->getScore(),
            d->getMaxNumLevel(),
            d->getLastRewardLevel(),
            d->getIsRevived(),
            d->getBlocksData(),
            {d->getPropUsedCount(0), d->getPropUsedCount(1), d->getPropUsedCount(2), d->getPropUsedCount(3)}};
}

void expectDefaults(const LevelData* d) {
    Snapshot s = snapshot(d);
    EXPECT_EQ(s.score, 0);
    // Both levels start at 2, not 0, so a missing key that was read as a plain 0 would fail here.
    EXPECT_EQ(s.maxLevel, 2);
    EXPECT_EQ(s.rewardLevel, 2);
    EXPECT_FALSE(s.revived);
    EXPECT_EQ(s.board, "");
    for (int p : s.props) EXPECT_EQ(p, 0);
    EXPECT_FALSE(d->isExistUnfinishedGame());
}

// Writes values that all differ from the defaults and from each other, so a key that is skipped or
// mixed up with another shows in the result. The board is left to the caller because an empty one
// changes how the rest is read. A record that already exists does not take these values over; call
// freshRecord() afterwards.
void storeFullRecord(const std::string& board) {
    store()->setStringForKey(kBoard, board);
    store()->setIntegerForKey(kScore, 1234);
    store()->setIntegerForKey(kMaxLevel, 11);
    store()->setIntegerForKey(kRewardLevel, 10);
    store()->setBoolForKey(kRevived, true);
    for (int i = 0; i < 4; ++i) store()->setIntegerForKey(kProp[i], i + 1);
}

class LevelDataTest : public ::testing::Test {
protected:
    // Each test runs between its own start and stop, so that it begins with an empty store and no
    // record from the test before.
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
};

TEST_F(LevelDataTest, FirstStartHasTheDefaults) { expectDefaults(LevelData::getInstance()); }

TEST_F(LevelDataTest, IsOneInstanceUntilReleased) {
    LevelData* a = LevelData::getInstance();
    EXPECT_EQ(a, LevelData::getInstance());
    // Changes the record in memory only; the release inside freshRecord() then throws the 5 points
    // away.
    a->addScore(5);
    EXPECT_EQ(freshRecord()->getScore(), 0);  // the score was never saved
}

// A stored score near the int limit (an edited store, or a very long game) stays at the limit.
TEST_F(LevelDataTest, ScoresAndUseCountsStopAtTheIntLimit) {
    // The board must not be empty, or the score and the counts below would not be read.
    storeFullRecord("3-0-0");
    // Adding 15 to this would pass the limit by 10, so the sum has to be held at INT_MAX and must
    // not wrap to a negative score.
    store()->setIntegerForKey(kScore, INT_MAX - 5);
    store()->setIntegerForKey(kProp[2], INT_MAX);
    LevelData* d = freshRecord();
    d->addScore(15);
    EXPECT_EQ(d->getScore(), INT_MAX);
    // Counts down from the held value: INT_MAX - 20. Had the excess of 10 been remembered, the
    // result would be INT_MAX - 10.
    d->addScore(-20);
    EXPECT_EQ(d->getScore(), INT_MAX - 20);
    d->propUsed(2);
    EXPECT_EQ(d->getPropUsedCount(2), INT_MAX);
}

TEST_F(LevelDataTest, ReadsEveryFieldByItsKeyWhenABoardIsStored) {
    storeFullRecord("3-0-0");
    LevelData* d = freshRecord();
    EXPECT_EQ(d->getBlocksData(), "3-0-0");
    EXPECT_TRUE(d->isExistUnfinishedGame());
    EXPECT_EQ(d->getScore(), 1234);
    EXPECT_EQ(d->getMaxNumLevel(), 11);
    EXPECT_EQ(d->getLastRewardLevel(), 10);
    EXPECT_TRUE(d->getIsRevived());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d->getPropUsedCount(i), i + 1) << "prop " << i;
}

TEST_F(LevelDataTest, AnEmptyStoredBoardMeansTheOtherKeysAreNotRead) {
    // The score of 1234 and the other values are in the store, yet the empty board alone makes the
    // record start with its defaults.
    storeFullRecord("");
    expectDefaults(freshRecord());
}

TEST_F(LevelDataTest, ABoardAloneGivesDefaultsForTheRest) {
    store()->setStringForKey(kBoard, "5-1-0#6-2-0");
    LevelData* d = freshRecord();
    EXPECT_TRUE(d->isExistUnfinishedGame());
    Snapshot s = snapshot(d);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.maxLevel, 2);
    EXPECT_EQ(s.rewardLevel, 2);
    EXPECT_FALSE(s.revived);
    for (int p : s.props) EXPECT_EQ(p, 0);
}

// Another type reads leniently where the meaning is plain; counts below 0 read as 0.
TEST_F(LevelDataTest, OddValuesReadLenientlyWhereTheirMeaningIsPlain) {
    // A board is needed for the odd values below to be read at all.
    store()->setStringForKey(kBoard, "1-0-0");
    store()->setIntegerForKey(kRevived, 7);
    // Text that is wholly a number counts as that number, so "11" gives level 11.
    store()->setStringForKey(kMaxLevel, "11");
    store()->setIntegerForKey(kProp[1], -4);
    LevelData* d = freshRecord();
    EXPECT_TRUE(d->isExistUnfinishedGame());
    EXPECT_TRUE(d->getIsRevived());  // a number other than 0 is a plain "yes"
    EXPECT_EQ(d->getMaxNumLevel(), 11);
    EXPECT_EQ(d->getPropUsedCount(1), 0);
}

// The saved game is kept only whole: one value of its record that does not read as its type, and
// there is no game to resume (its board would go on with another score, level or count).
TEST_F(LevelDataTest, AnUnreadableValueOfTheRecordMeansNoGameToResume) {
    // Each entry spoils one value of a complete record: text without a number, a number far
    // outside the range of int, text that starts with a letter, a word that is neither yes nor no,
    // and a map in place of a count.
    const std::vector<std::pair<const char*, engine::Value>> unreadable = {
        {kScore, engine::Value("lots")},
        {kMaxLevel, engine::Value(1e300)},
        {kRewardLevel, engine::Value("x1")},
        {kRevived, engine::Value("perhaps")},
        {kProp[2], engine::Value(engine::ValueMap{{"a", engine::Value(1)}})},
    };
    for (const auto& [key, value] : unreadable) {
        SCOPED_TRACE(key);
        // Writes all keys again, which also replaces the value the previous case spoiled; each
        // case thus has exactly one bad value.
        storeFullRecord("5-1-0#6-2-0");
        // Only the file form can hold another type; the store's setters write the asked one.
        engine::ValueMap values = store()->values();
        values[key] = value;
        // Asked for while the store still exists, because store() after the next line would create
        // a new one.
        const std::string path = store()->filePath();
        // The live store has to go before the file is written. Otherwise freshRecord() would get
        // the cached good values and never read the changed file.
        engine::KeyValueStore::destroyInstance();
        ASSERT_TRUE(engine::Plist::writeToFile(engine::Value(values), path));
        expectDefaults(freshRecord());
    }
}

// From a damaged file the saved game is taken only whole: a value of its record lost with the
// damage means there is no game to resume; damage elsewhere leaves the game as it was saved.
TEST_F(LevelDataTest, FromADamagedFileTheSavedGameIsTakenOnlyWhole) {
    storeFullRecord("5-1-0#6-2-0");
    // A key that is not part of the record. The last case cuts the file at this entry and expects
    // a whole record before it, so the entry has to be written after the record's keys.
    store()->setIntegerForKey("zz.other", 5);
    // The file is read directly below, so the values must be on disk by now.
    ASSERT_TRUE(store()->flush());
    const std::string path = store()->filePath();
    std::string whole;
    {
        std::ifstream in(path, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Gives the offset of the opening tag of a key's entry.
    auto entryOf = [&](const std::string& key) { return whole.find("<key>" + key + "</key>"); };
    auto nulAfter = [&](const std::string& key) {
        std::string s = whole;
        // The tags around the key name take 5 + 6 characters, so adding 20 to the length of the
        // name lands 9 past the first character after the closing tag, where the value is written.
        // Only the copy is damaged; `whole` stays as it was for the other cases.
        s[entryOf(key) + key.size() + 20] = '\0';
        return s;
    };
    struct Case {
        const char* label;
        std::string contents;
        bool resumes;
    };
    // A cut at offset 8 keeps the 5 characters of the opening tag and 3 of the key name. That
    // entry and what follows it are lost, while the entries before it stay complete.
    const Case cases[] = {
        {"a NUL in the score", nulAfter(kScore), false},
        {"a NUL in a use count", nulAfter(kProp[2]), false},
        {"cut short in the use counts", whole.substr(0, entryOf(kProp[2]) + 8), false},
        {"a NUL in another value", nulAfter("zz.other"), true},
        {"cut short after the record", whole.substr(0, entryOf("zz.other") + 8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both cached objects are dropped before the file is replaced, so that the next read has
        // to come from the new contents.
        LevelData::releaseInstance();
        engine::KeyValueStore::destroyInstance();
        // The stream is a temporary and closes at the end of this statement, so the bytes are
        // written before the store opens the file. The string is written by its length, which
        // carries a NUL through.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.contents;
        LevelData* d = freshRecord();
        // Makes sure the store did see the file as damaged; without this a case could pass by the
        // ordinary way of reading.
        ASSERT_TRUE(store()->wasSalvaged());
        if (!c.resumes) {
            expectDefaults(d);
            continue;
        }
        const Snapshot s = snapshot(d);
        EXPECT_EQ(s.board, "5-1-0#6-2-0");
        EXPECT_EQ(s.score, 1234);
        EXPECT_EQ(s.maxLevel, 11);
        EXPECT_EQ(s.rewardLevel, 10);
        EXPECT_TRUE(s.revived);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.props[i], i + 1);
    }
}

TEST_F(LevelDataTest, SettingTheBoardWritesTheWholeRecordAndFlushes) {
    LevelData* d = LevelData::getInstance();
    d->addScore(40);
    d->setMaxBlockLevel(9);
    d->recordRewardLevel(7);
    d->revive();
    d->propUsed(0);
    d->propUsed(3);
    d->propUsed(3);
    // Has to come last: this call saves the record, and the changes above are only in memory until
    // then.
    d->setBlocksData("4-0-0#5-1-0");

    // Looks at the flushed values as well as the current ones, because a value that was set but
    // not flushed could be lost with the app.
    const engine::ValueMap& flushed = store()->flushedValues();
    ASSERT_TRUE(flushed.count(kBoard));
    EXPECT_EQ(store()->getStringForKey(kBoard), "4-0-0#5-1-0");
    EXPECT_EQ(store()->getIntegerForKey(kScore), 40);
    EXPECT_EQ(store()->getIntegerForKey(kMaxLevel), 9);
    EXPECT_EQ(store()->getIntegerForKey(kRewardLevel), 7);
    EXPECT_TRUE(store()->getBoolForKey(kRevived));
    const int props[4] = {1, 0, 0, 2};
    // The default of -1 tells a missing key from a stored 0: props 1 and 2 were never used, and
    // their zeros must be written too.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store()->getIntegerForKey(kProp[i], -1), props[i]) << "prop " << i;
    for (const char* key : {kScore, kMaxLevel, kRewardLevel, kRevived}) EXPECT_TRUE(flushed.count(key)) << key;
}

TEST_F(LevelDataTest, AnEmptyBoardLeavesTheOtherStoredKeysAlone) {
    storeFullRecord("1-0-0");
    LevelData* d = freshRecord();
    d->addScore(100);
    d->setBlocksData("");
    // The default "x" would come back if the key were missing, so this proves that an empty board
    // was stored and the key not just removed.
    EXPECT_EQ(store()->getStringForKey(kBoard, "x"), "");
    EXPECT_EQ(store()->getIntegerForKey(kScore), 1234);  // the old value, not 1334
    EXPECT_EQ(store()->getIntegerForKey(kMaxLevel), 11);
    // After a game over the next start sees a new game although the old score is still stored.
    expectDefaults(freshRecord());
}

TEST_F(LevelDataTest, TheRecordSurvivesARestartOfTheApp) {
    std::string dir = (std::filesystem::temp_directory_path() / "vantor-leveldata-test").string();
    // Clears what an interrupted earlier run may have left, which would otherwise be read as a
    // saved game.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::testing::HeadlessOptions options;
    options.dataDir = dir;
    // SetUp() has started the engine already; this start gives it the directory that both runs of
    // the test share.
    engine::testing::start(options);
    LevelData* d = LevelData::getInstance();
    d->addScore(55);
    d->setMaxBlockLevel(6);
    d->propUsed(2);
    d->setBlocksData("6-3-0");
    engine::testing::stop();

    // The same options lead to the same directory, so the values can only come from the file of
    // the first run.
    engine::testing::start(options);
    Snapshot s = snapshot(LevelData::getInstance());
    EXPECT_EQ(s.board, "6-3-0");
    EXPECT_EQ(s.score, 55);
    EXPECT_EQ(s.maxLevel, 6);
    EXPECT_EQ(s.props[2], 1);
    engine::testing::stop();
    std::filesystem::remove_all(dir);
    // TearDown() stops the engine once more, so one has to be running again when the test ends.
    engine::testing::start();
}

TEST_F(LevelDataTest, ResetRestoresTheDefaultsWritesAndNotifiesOnce) {
    storeFullRecord("1-0-0");
    LevelData* d = freshRecord();
    RecordingListener l;
    d->addAListener(&l);
    // Adding a listener calls it at once; that call is dropped here so that only the reset is
    // counted.
    l.codes.clear();
    d->resetLevelData();
    expectDefaults(d);
    // One call in all, although the reset changes many values.
    EXPECT_EQ(l.codes, std::vector<int>{4});
    EXPECT_EQ(store()->getStringForKey(kBoard, "x"), "");
    EXPECT_TRUE(store()->flushedValues().count(kBoard));
    // The listener lives on this function's stack and the record outlives it, so it must be taken
    // off the list before the function returns.
    d->removeAListener(&l);
}

// One change made to a freshly reset record: `act` makes it, `notifications` is the number of
// calls it may cause, and `holds` checks the value afterwards.
struct ChangeCase {
    const char* name;
    std::function<void(LevelData*)> act;
    int notifications;
    std::function<bool(const LevelData*)> holds;
};

TEST_F(LevelDataTest, ChangesNotifyOnlyWhenAShownValueChanges) {
    // Levels start at 2, so 3 is a rise while 2 and 1 must change nothing. A higher reward level
    // and a new board are taken over without a call. Props -1 and 4 lie just outside the range 0
    // to 3: using them does nothing and their count reads as 0.
    const std::vector<ChangeCase> cases = {
        {"addScore", [](LevelData* d) { d->addScore(15); }, 1, [](const LevelData* d) { return d->getScore() == 15; }},
        {"addScore twice",
         [](LevelData* d) {
             d->addScore(15);
             d->addScore(20);
         },
         2, [](const LevelData* d) { return d->getScore() == 35; }},
        {"higher max level", [](LevelData* d) { d->setMaxBlockLevel(3); }, 1,
         [](const LevelData* d) { return d->getMaxNumLevel() == 3; }},
        {"equal max level", [](LevelData* d) { d->setMaxBlockLevel(2); }, 0,
         [](const LevelData* d) { return d->getMaxNumLevel() == 2; }},
        {"lower max level", [](LevelData* d) { d->setMaxBlockLevel(1); }, 0,
         [](const LevelData* d) { return d->getMaxNumLevel() == 2; }},
        {"revive", [](LevelData* d) { d->revive(); }, 1, [](const LevelData* d) { return d->getIsRevived(); }},
        {"higher reward level", [](LevelData* d) { d->recordRewardLevel(10); }, 0,
         [](const LevelData* d) { return d->getLastRewardLevel() == 10; }},
        {"lower reward level", [](LevelData* d) { d->recordRewardLevel(1); }, 0,
         [](const LevelData* d) { return d->getLastRewardLevel() == 2; }},
        {"prop 1 used", [](LevelData* d) { d->propUsed(1); }, 1,
         [](const LevelData* d) { return d->getPropUsedCount(1) == 1 && d->getPropUsedCount(0) == 0; }},
        {"prop -1 ignored", [](LevelData* d) { d->propUsed(-1); }, 0,
         [](const LevelData* d) { return d->getPropUsedCount(-1) == 0; }},
        {"prop 4 ignored", [](LevelData* d) { d->propUsed(4); }, 0,
         [](const LevelData* d) { return d->getPropUsedCount(4) == 0; }},
        {"board set", [](LevelData* d) { d->setBlocksData("2-0-0"); }, 0,
         [](const LevelData* d) { return d->isExistUnfinishedGame(); }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LevelData* d = LevelData::getInstance();
        // The cases share one record, so each starts from the defaults. The reset notifies too and
        // therefore comes before the listener is added.
        d->resetLevelData();
        RecordingListener l;
        d->addAListener(&l);
        l.codes.clear();
        c.act(d);
        EXPECT_EQ(l.codes.size(), static_cast<size_t>(c.notifications));
        for (int code : l.codes) EXPECT_EQ(code, 4);
        EXPECT_TRUE(c.holds(d));
        d->removeAListener(&l);
    }
}

TEST_F(LevelDataTest, RevivingIsLostWithoutASave) {
    // With a board stored the keys are really read, so the final false comes from the flag not
    // being saved and not from the defaults of an empty board.
    store()->setStringForKey(kBoard, "1-0-0");
    freshRecord()->revive();
    EXPECT_FALSE(freshRecord()->getIsRevived());
}

TEST_F(LevelDataTest, ListenersAreToldAtOnceThenInOrderUntilRemoved) {
    LevelData* d = LevelData::getInstance();
    std::vector<std::string> order;
    RecordingListener a, b;
    a.name = "a";
    b.name = "b";
    a.order = b.order = &order;
    d->addAListener(&a);
    EXPECT_EQ(a.codes, std::vector<int>{4});
    d->addAListener(&b);
    // Drops the entries made while the two were added, so that only the calls for the score
    // remain.
    order.clear();
    d->addScore(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    d->removeAListener(&a);
    order.clear();
    d->addScore(1);
    EXPECT_EQ(order, std::vector<std::string>{"b"});
    d->removeAListener(&b);
    d->removeAListener(&b);  // not in the list any more: nothing happens
    order.clear();
    d->addScore(1);
    EXPECT_TRUE(order.empty());
}

TEST_F(LevelDataTest, PropKeysFollowTheStoredPattern) {
    // A key that differed from the fixed names would lose the use counts of games already saved.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LevelData::propKey(i), kProp[i]);
}

}  // namespace
