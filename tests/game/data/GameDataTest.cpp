/*
 * Checks the player's profile: gold, records, today's counters, claim days, guide flags and
 * listeners. Most tests act on the GameData singleton and compare three views of it: its getters,
 * the values flushed to the key-value store, and the notifications a listener recorded. Others
 * plant keys or a whole settings file first and then build a new instance, because stored data is
 * read when the instance is made. The harness clock decides which day it is, so moving it stands
 * in for the passing of days, and stopping and starting the engine gives a clean profile for each
 * case.
 */
#include "data/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Plist.h"
#include "engine/testing/Headless.h"

namespace {

// Stored profiles of earlier versions rely on these exact names.
const char* const kMarker = "isHaveSaveData";
const char* const kGold = "m8ubr3dhdjjdfdx1qscngdcou2";
const char* const kGuide = "datakdkehtekjisnnedguiaww5";
const char* const kLastGameDay = "dajmndmatalasjhgadsemedahj8";
const char* const kTodayWheel = "daadjjejdhajekajfhajdhfajkj";
const char* const kTodayAds = "datezatotddajgyrewhklaluntb";
const char* const kTodayGames = "ddatagfdgtsghodsayscdournt9";
const char* const kScoreRecord = "dajrtameizgmtapckesthdssd3";
const char* const kFreeWheelDay = "dajkhadkjhrtjkahkwhejfdat6";
const char* const kAdWheelSecond = "datakdajlfkdjtkhhgyuwewgw7";
const char* const kLoginDay = "daoytradasileylokginrewqjac";
// The index is the prop number taken by propGuideFinish() and isPropGuided().
const char* const kPropGuide[4] = {"jahjrtkadhajgghyehejkmn_0", "jahjrtkadhajgghyehejkmn_1",
                                   "jahjrtkadhajgghyehejkmn_2", "jahjrtkadhajgghyehejkmn_3"};

constexpr double kStartClock = 1.7e9;  // the harness's default wall clock
// 1.7e9 / 86400 = 19675.93, cut to whole days. The start time is thus 80000 s into the day, and
// the next day begins 6400 s later.
constexpr int kToday = 19675;  // 1.7e9 s / 86400 s
constexpr double kDay = 86400;

using Getter = int (GameData::*)() const;

// Every stored integer in the order of the profile's table, with its fresh and its read default.
struct IntField {
    const char* key;
    Getter get;
    // What a getter answers when there was no profile at all.
    int freshDefault;
    // What it answers when a profile exists but this key is missing or unusable. Gold is the one
    // field where the two differ: 600 for a new player, 0 for a lost value.
    int readDefault;
};
// Tests number the fields by their place in this list, starting at 100, so gold gets 100 and the
// score record 101. Moving an entry changes those numbers, and the damaged-file test searches for
// the gold as 100.
const std::vector<IntField>& intFields() {
    static const std::vector<IntField> fields = {
        {kGold, &GameData::getGoldCount, 600, 0},
        {kScoreRecord, &GameData::getScoreRecord, 0, 0},
        {"dajhfdjadaldakjfajkljkanu4", &GameData::getNumRecord, 2, 2},
        {kFreeWheelDay, &GameData::getLastFreeWheelDay, 0, 0},
        {kAdWheelSecond, &GameData::getLastAdWheelSecond, 0, 0},
        {kLastGameDay, &GameData::getLastGameDay, kToday, kToday},  // the rollover sets it on reading
        {kTodayGames, &GameData::getTodayGameCount, 0, 0},
        {"daetatcdojkdaynugymrsecklda", &GameData::getTodayNumRecord, 2, 2},
        {"daetjaskjrufhgvnvklssgdfksco", &GameData::getTodayScoreRecord, 0, 0},
        {kTodayWheel, &GameData::getTodayWheelCount, 0, 0},
        {kTodayAds, &GameData::getTodayRewardAdCount, 0, 0},
        {kLoginDay, &GameData::getDailyLoginRewardDay, 0, 0},
        {"dazxtadaixclywhecvelrewavbd", &GameData::getDailyWheelRewardDay, 0, 0},
        {"dastdadailygaedme1rewffarye", &GameData::getDailyGame2RewardDay, 0, 0},
        {"dasahfdjkagtyeiudajdkjhfadg", &GameData::getDailyGame5RewardDay, 0, 0},
        {"ajhtrjkdhajkhrktjhjaeddasof", &GameData::getDailyNum512RewardDay, 0, 0},
        {"eiokdtydsndfghnrthjkvbjkeah", &GameData::getDailyNum2048RewardDay, 0, 0},
        {"dakashfdhjsahdajfkgjadghufi", &GameData::getDailyAd1RewardDay, 0, 0},
    };
    return fields;
}

engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

// A profile read afresh from whatever the store holds now.
GameData* freshProfile() {
    // Pointers to the earlier instance must not be used after this call; callers take the returned
    // one instead.
    GameData::releaseInstance();
    return GameData::getInstance();
}

int flushedInt(const char* key) { return engine::valueAt(store()->flushedValues(), key).asInt(); }

// Has no reference count, so a test that registers one from its stack must remove it before the
// object goes out of scope. The hook runs inside the notification, which lets a test look at the
// store at that very moment.
struct RecordingListener : KtDataChangeListener {
    std::vector<int> codes;
    std::function<void()> onChange;
    void dataChangedHandle(int code) override {
        codes.push_back(code);
        if (onChange) onChange();
    }
};

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
};

TEST_F(GameDataTest, AFreshInstallWritesACompleteProfile) {
    // Creating the instance writes the fresh profile, so this has to come before the flushed
    // values are examined.
    GameData* d = GameData::getInstance();
    const engine::ValueMap& flushed = store()->flushedValues();
    for (const IntField& f : intFields()) {
        SCOPED_TRACE(f.key);
        EXPECT_EQ((d->*f.get)(), f.freshDefault);
        const engine::Value& v = engine::valueAt(flushed, f.key);
        // The type is checked apart from the number, because a value stored as text could give the
        // same number through asInt().
        EXPECT_EQ(v.getType(), engine::Value::Type::Integer);
        EXPECT_EQ(v.asInt(), f.freshDefault);
    }
    EXPECT_TRUE(d->getIsNeedGuide());
    EXPECT_EQ(engine::valueAt(flushed, kGuide).getType(), engine::Value::Type::Boolean);
    EXPECT_TRUE(engine::valueAt(flushed, kGuide).asBool());
    for (const char* key : kPropGuide) {
        // The prop flags are stored as integers 0 and 1, unlike the game guide flag above, which
        // is a boolean.
        EXPECT_EQ(engine::valueAt(flushed, key).getType(), engine::Value::Type::Integer) << key;
        EXPECT_EQ(flushedInt(key), 0) << key;
    }
    EXPECT_EQ(engine::valueAt(flushed, kMarker).getType(), engine::Value::Type::Boolean);
    EXPECT_TRUE(engine::valueAt(flushed, kMarker).asBool());
    // 18 integers from the table, the guide flag and four prop flags make 23. The colour tuning
    // values checked next are not among them.
    EXPECT_EQ(flushed.size(), 24u);  // 23 values and the marker
    EXPECT_FLOAT_EQ(d->getColorHStart(), 0.244f);
    EXPECT_FLOAT_EQ(d->getColorHVar(), 0.61f);
    EXPECT_FLOAT_EQ(d->getColorS(), 0.6f);
    EXPECT_FLOAT_EQ(d->getColorV(), 0.9f);
}

TEST_F(GameDataTest, IsOneInstanceUntilReleased) {
    GameData* a = GameData::getInstance();
    EXPECT_EQ(a, GameData::getInstance());
    a->addGoldCoin(5);
    // 600 + 5, read by a second instance, so the addition had reached the store.
    EXPECT_EQ(freshProfile()->getGoldCount(), 605);
}

TEST_F(GameDataTest, ReadsEveryStoredFieldByItsKey) {
    store()->setBoolForKey(kMarker, true);
    int value = 100;
    // Each field gets a different number, so a getter wired to a neighbour's key gives a wrong
    // answer instead of passing by chance.
    for (const IntField& f : intFields()) store()->setIntegerForKey(f.key, value++);
    // Replaces the 105 given by the loop. With an old day stored, reading would start the rollover
    // and wipe the today fields this test wants to see.
    store()->setIntegerForKey(kLastGameDay, kToday);  // no rollover
    store()->setBoolForKey(kGuide, false);
    // Props 1 and 3 are stored as 3, which shows that a flag counts as set from 1 upwards and not
    // only at exactly 1.
    for (int i = 0; i < 4; ++i) store()->setIntegerForKey(kPropGuide[i], i % 2 ? 3 : 0);

    GameData* d = freshProfile();
    value = 100;
    for (const IntField& f : intFields()) {
        // The counter moves on for the last game day too, which keeps the later fields in step
        // with the numbers stored above.
        int expected = value++;
        if (std::string(f.key) == kLastGameDay) expected = kToday;
        EXPECT_EQ((d->*f.get)(), expected) << f.key;
    }
    EXPECT_FALSE(d->getIsNeedGuide());
    const bool guided[4] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d->isPropGuided(i), guided[i]) << "prop " << i;
}

TEST_F(GameDataTest, AProfileWithLostKeysReadsTheReadDefaults) {
    // Only the marker is left: the gold is gone and reads 0, not a fresh 600.
    store()->setBoolForKey(kMarker, true);
    GameData* d = freshProfile();
    for (const IntField& f : intFields()) EXPECT_EQ((d->*f.get)(), f.readDefault) << f.key;
    EXPECT_TRUE(d->getIsNeedGuide());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(d->isPropGuided(i));
}

// A value stored as another type reads leniently where its meaning is plain, as its read default
// where it has none, and gold and counters below 0 read as 0; the rest of the profile is kept.
TEST_F(GameDataTest, OddValuesCostOnlyThemselves) {
    struct Case {
        const char* label;
        engine::Value gold;
        int goldRead;
    };
    // Reals lose their fraction, so 3700.5 reads as 3700. The value past the int range must read
    // as 0: keeping just its low 32 bits would give 1215752192 gold.
    const Case cases[] = {
        {"gold as text", engine::Value("3700"), 3700},
        {"gold as a real", engine::Value(3700.5), 3700},
        {"gold that is no number", engine::Value("lots"), 0},
        {"negative gold", engine::Value(-5), 0},
        {"gold past the int range", engine::Value(int64_t{100000000000}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the store so that it holds nothing from the previous case when the new file is
        // written.
        engine::KeyValueStore::destroyInstance();
        engine::ValueMap stored{{kMarker, engine::Value(true)},        {kGold, c.gold},
                                {kScoreRecord, engine::Value(900)},    {kGuide, engine::Value(0)},
                                {kPropGuide[2], engine::Value("yes")}, {kTodayWheel, engine::Value(-3)}};
        ASSERT_TRUE(engine::Plist::writeToFile(engine::Value(stored), store()->filePath()));
        // Asking for the file path above created the store again, before the new file existed. It
        // has to go once more so that the next access loads what was just written.
        engine::KeyValueStore::destroyInstance();
        GameData* d = freshProfile();
        EXPECT_EQ(d->getGoldCount(), c.goldRead);
        EXPECT_EQ(d->getScoreRecord(), 900);
        EXPECT_FALSE(d->getIsNeedGuide());  // 0 is a plain "no"
        // The flag goes through a number, and "yes" has none, so it counts as 0.
        EXPECT_FALSE(d->isPropGuided(2));  // a flag of 1 or more, and "yes" is no number
        // The file holds no last game day, so loading sets today's date and resets the daily
        // fields. The wheel count is not one of those, so this 0 comes from raising -3 to the
        // lower limit.
        EXPECT_EQ(d->getTodayWheelCount(), 0);  // below 0
    }
}

// The fresh-install step writes the defaults only where there is no profile at all: a marker that
// is lost or stored as another type no longer resets gold, records and the saved game.
TEST_F(GameDataTest, AProfileWhoseMarkerIsLostOrOddIsKept) {
    // The saved board has no getter in these tests. It is followed through the store alone, to
    // show that loading a profile does not wipe keys beside the ones checked above.
    const char* const kBoard = "datkajtabycegamedkleskdd";
    struct Case {
        const char* label;
        engine::Value marker;  // Null: missing
    };
    const Case cases[] = {
        {"missing", engine::Value()},      {"as text", engine::Value("true")}, {"as an integer", engine::Value(1)},
        {"as a real", engine::Value(1.0)}, {"as junk", engine::Value("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::KeyValueStore::destroyInstance();
        engine::ValueMap stored{
            {kGold, engine::Value(3700)}, {kScoreRecord, engine::Value(1234)}, {kBoard, engine::Value("3-0-0#4-1-0")}};
        // A null marker is left out of the file altogether, which is different from storing an
        // empty value.
        if (!c.marker.isNull()) stored[kMarker] = c.marker;
        ASSERT_TRUE(engine::Plist::writeToFile(engine::Value(stored), store()->filePath()));
        engine::KeyValueStore::destroyInstance();
        GameData* d = freshProfile();
        EXPECT_EQ(d->getGoldCount(), 3700);
        EXPECT_EQ(d->getScoreRecord(), 1234);
        EXPECT_EQ(flushedInt(kGold), 3700);
        // The text must come through unchanged, since a fresh-install reset would cost the player
        // the game in progress.
        EXPECT_EQ(engine::valueAt(store()->flushedValues(), kBoard).asString(), "3-0-0#4-1-0");
        // Whatever form the marker had, loading leaves it as a boolean true, so the next start
        // finds an ordinary profile.
        EXPECT_TRUE(store()->getBoolForKey(kMarker, false));
    }
}

// A damaged settings file (cut short, a NUL, one broken element) keeps every profile value that
// can still be read; only the damaged ones take their read defaults, instead of the whole profile
// starting again at 600 gold.
TEST_F(GameDataTest, ADamagedFileKeepsEveryProfileValueThatReads) {
    // Making the instance writes a complete fresh profile, which the loop then overwrites with
    // recognisable numbers. The file on disk becomes the undamaged text from which the cases are
    // cut.
    GameData* d = GameData::getInstance();
    int value = 100;
    for (const IntField& f : intFields()) store()->setIntegerForKey(f.key, value++);
    store()->setIntegerForKey(kLastGameDay, kToday);
    ASSERT_TRUE(store()->flush());
    const std::string path = store()->filePath();
    const std::string whole = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // Finds where a key stands in the file. The searches below start from there because the
    // integer tags repeat for each field, and an unanchored search would hit some other entry.
    auto entryOf = [&](const char* key) { return whole.find(std::string("<key>") + key + "</key>"); };
    const std::string goldText = "<integer>100</integer>";
    struct Case {
        const char* label;
        std::string contents;
        std::vector<std::string> lost;
    };
    std::string withNul = whole;
    // The opening tag takes 9 characters, so offset 10 is the second digit: 100 becomes a 1, a NUL
    // and a 0.
    withNul[whole.find(goldText, entryOf(kGold)) + 10] = '\0';
    std::string broken = whole;
    // The 10 is the length of the proper closing tag; the replacement lacks its r and so no longer
    // matches the opening one.
    broken.replace(whole.find("</integer>", entryOf(kTodayWheel)), 10, "</intege>");
    // The cut adds the same 10 to land just behind the closing tag, so the gold itself is still
    // complete.
    const Case cases[] = {
        {"cut short after the gold",
         whole.substr(0, whole.find("</integer>", entryOf(kGold)) + 10),
         {kPropGuide[0], kPropGuide[1], kPropGuide[2], kPropGuide[3]}},
        {"a NUL in the gold", withNul, {kGold}},
        {"one element broken", broken, {kTodayWheel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameData::releaseInstance();
        // Both singletons go before the file is replaced, so that neither brings back undamaged
        // values from memory. The path was copied earlier and does not depend on the destroyed
        // store.
        engine::KeyValueStore::destroyInstance();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the profile is loaded.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.contents;
        d = freshProfile();
        // Guards the rest of the case: without a salvage, the values below would say nothing about
        // damaged files.
        ASSERT_TRUE(store()->wasSalvaged());
        value = 100;
        for (const IntField& f : intFields()) {
            const int stored = value++;
            const bool lost = std::find(c.lost.begin(), c.lost.end(), f.key) != c.lost.end();
            // The last game day was stored as today and would also become today on loading, so it
            // is the same in each case.
            const int expected = std::string(f.key) == kLastGameDay ? kToday : lost ? f.readDefault : stored;
            EXPECT_EQ((d->*f.get)(), expected) << f.key;
        }
    }
}

TEST_F(GameDataTest, TheProfileSurvivesARestartOfTheApp) {
    std::string dir = (std::filesystem::temp_directory_path() / "vantor-gamedata-test").string();
    // Clears what an interrupted earlier run may have left, which would otherwise be read as an
    // existing profile.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::testing::HeadlessOptions options;
    options.dataDir = dir;
    // The fixture has already started an engine with its own options. It is stopped so that the
    // next start can use the directory shared by both halves of this test.
    engine::testing::stop();
    engine::testing::start(options);
    GameData* d = GameData::getInstance();
    d->spendGoldCoin(100);
    d->recordLevelData(9, 2500, true);
    d->finishedGuideGame();
    d->propGuideFinish(3);
    engine::testing::stop();

    // Same directory, new engine: whatever is read from here on came from the file.
    engine::testing::start(options);
    d = GameData::getInstance();
    EXPECT_EQ(d->getGoldCount(), 500);
    EXPECT_EQ(d->getScoreRecord(), 2500);
    EXPECT_EQ(d->getNumRecord(), 9);
    EXPECT_EQ(d->getTodayGameCount(), 1);
    EXPECT_FALSE(d->getIsNeedGuide());
    EXPECT_TRUE(d->isPropGuided(3));
    EXPECT_FALSE(d->isPropGuided(0));
    engine::testing::stop();
    std::filesystem::remove_all(dir);
    // The fixture's teardown stops the engine, so one has to be running again when the test ends.
    engine::testing::start();
}

// A profile with a busy yesterday: games, a wheel spin, an advertisement and a claimed task.
GameData* busyYesterday() {
    // The actions happen on the start day and become yesterday once the caller moves the clock.
    // They leave 650 gold, one finished game, one spin, one advertisement and day 19675 as claim
    // day and free wheel day.
    GameData* d = GameData::getInstance();
    d->recordLevelData(11, 900, true);
    d->recordWheel(0);
    d->recordRewardAd();
    d->receiveDailyReward(0, 50);
    return d;
}

// Expects a profile from busyYesterday() and a move of exactly one day, as the carried-over days
// are compared with day - 1. The count of advertisements is a parameter because the operation that
// caused the rollover may already have added one.
void expectTodayReset(const GameData* d, int day, int adsToday = 0) {
    EXPECT_EQ(d->getLastGameDay(), day);
    EXPECT_EQ(d->getTodayGameCount(), 0);
    // The number record restarts at 2, not at 0, the same value a fresh profile has.
    EXPECT_EQ(d->getTodayNumRecord(), 2);
    EXPECT_EQ(d->getTodayScoreRecord(), 0);
    EXPECT_EQ(d->getTodayRewardAdCount(), adsToday);
    // These carry over into the new day.
    EXPECT_EQ(d->getTodayWheelCount(), 1);
    EXPECT_EQ(d->getDailyLoginRewardDay(), day - 1);
    EXPECT_EQ(d->getLastFreeWheelDay(), day - 1);
    EXPECT_EQ(d->getScoreRecord(), 900);
    EXPECT_EQ(d->getNumRecord(), 11);
}

TEST_F(GameDataTest, TheDayRolloverResetsTheTodayFieldsNotifiesOnceAndDoesNotSave) {
    GameData* d = busyYesterday();
    RecordingListener l;
    d->addAListener(&l);
    // Adding a listener notifies it at once; that code is dropped so that only the rollover is
    // counted.
    l.codes.clear();

    d->checkLastGameDay();  // still the same day
    EXPECT_TRUE(l.codes.empty());
    EXPECT_EQ(d->getTodayGameCount(), 1);

    engine::testing::setWallClock(kStartClock + kDay);
    d->checkLastGameDay();
    expectTodayReset(d, kToday + 1);
    EXPECT_EQ(l.codes, std::vector<int>{1});
    EXPECT_EQ(flushedInt(kLastGameDay), kToday);  // reaches the store with the next save
    EXPECT_EQ(flushedInt(kTodayGames), 1);
    // The second call finds the day already current and stays silent.
    d->checkLastGameDay();
    EXPECT_EQ(l.codes.size(), 1u);
    d->removeAListener(&l);
}

TEST_F(GameDataTest, TheDayRolloverFollowsTheUtcMidnight) {
    // 19676 * 86400 = 1700006400. One second earlier the whole-day division still gives 19675, so
    // the counters must stay.
    const double midnight = (kToday + 1) * kDay;
    GameData* d = busyYesterday();
    engine::testing::setWallClock(midnight - 1);
    d->checkLastGameDay();
    EXPECT_EQ(d->getTodayGameCount(), 1);
    engine::testing::setWallClock(midnight);
    d->checkLastGameDay();
    EXPECT_EQ(d->getLastGameDay(), kToday + 1);
    EXPECT_EQ(d->getTodayGameCount(), 0);
}

struct DayCase {
    const char* name;
    std::function<void(GameData*)> act;
    // Says whether the operation brings the day up to date by itself. Where it is false, the old
    // counters stay until one of the others runs.
    bool rollsOver;
    int adsToday;  // after a rollover
};

TEST_F(GameDataTest, OnlyTheOperationsOfTheRolloverBringTheTodayFieldsToANewDay) {
    // The game result uses number 1, score 0 and an unfinished game, so it leaves the freshly
    // reset fields at 2, 0 and 0. The advertisement is counted after the reset, hence the 1 in its
    // row.
    const std::vector<DayCase> cases = {
        {"checkLastGameDay", [](GameData* d) { d->checkLastGameDay(); }, true, 0},
        {"recordLevelData", [](GameData* d) { d->recordLevelData(1, 0, false); }, true, 0},
        {"recordRewardAd", [](GameData* d) { d->recordRewardAd(); }, true, 1},
        {"readData on start", [](GameData*) { freshProfile(); }, true, 0},
        {"addGoldCoin", [](GameData* d) { d->addGoldCoin(1); }, false, 0},
        {"spendGoldCoin", [](GameData* d) { d->spendGoldCoin(1); }, false, 0},
        {"receiveDailyReward", [](GameData* d) { d->receiveDailyReward(3, 1); }, false, 0},
        {"propGuideFinish", [](GameData* d) { d->propGuideFinish(0); }, false, 0},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine gives each case a fresh profile and puts the clock back to the start day.
        engine::testing::stop();
        engine::testing::start();
        busyYesterday();
        engine::testing::setWallClock(kStartClock + kDay);
        c.act(GameData::getInstance());
        // Fetched again because the restart case replaces the instance during the action.
        GameData* d = GameData::getInstance();
        if (c.rollsOver) {
            expectTodayReset(d, kToday + 1, c.adsToday);
        } else {
            EXPECT_EQ(d->getLastGameDay(), kToday);
            EXPECT_EQ(d->getTodayGameCount(), 1);
            EXPECT_EQ(d->getTodayNumRecord(), 11);
            EXPECT_EQ(d->getTodayScoreRecord(), 900);
            EXPECT_EQ(d->getTodayRewardAdCount(), 1);
        }
    }
}

TEST_F(GameDataTest, AnAdvertisementSpinOnANewDayCountsAfterTheRollover) {
    GameData* d = busyYesterday();
    // The extra 0.9 s checks that the stored second is cut to a whole number: 1700086400.
    engine::testing::setWallClock(kStartClock + kDay + 0.9);
    d->recordAdWheelSecond();
    EXPECT_EQ(d->getLastGameDay(), kToday + 1);
    // The order matters here. Counting first would give 2 and the reset would then wipe it, losing
    // the advertisement just watched.
    EXPECT_EQ(d->getTodayRewardAdCount(), 1);  // reset, then this one
    EXPECT_EQ(d->getTodayWheelCount(), 2);  // never reset
    EXPECT_EQ(d->getLastAdWheelSecond(), static_cast<int>(kStartClock + kDay));
    EXPECT_EQ(flushedInt(kAdWheelSecond), static_cast<int>(kStartClock + kDay));
}

TEST_F(GameDataTest, AGameResultRaisesTheRecordsAndCountsOnlyFinishedGames) {
    GameData* d = GameData::getInstance();
    // An unfinished game still raises the four records but leaves the game count at 0.
    d->recordLevelData(5, 100, false);
    EXPECT_EQ(d->getScoreRecord(), 100);
    EXPECT_EQ(d->getNumRecord(), 5);
    EXPECT_EQ(d->getTodayNumRecord(), 5);
    EXPECT_EQ(d->getTodayScoreRecord(), 100);
    EXPECT_EQ(d->getTodayGameCount(), 0);

    d->recordLevelData(4, 60, true);  // lower: the records stay
    EXPECT_EQ(d->getScoreRecord(), 100);
    EXPECT_EQ(d->getNumRecord(), 5);
    EXPECT_EQ(d->getTodayNumRecord(), 5);
    EXPECT_EQ(d->getTodayScoreRecord(), 100);
    EXPECT_EQ(d->getTodayGameCount(), 1);

    // A new day: today's records start again below the all-time ones.
    engine::testing::setWallClock(kStartClock + kDay);
    // 3 and 40 beat the day's starting values of 2 and 0, though not the all-time 5 and 100, so
    // the two pairs part here.
    d->recordLevelData(3, 40, true);
    EXPECT_EQ(d->getScoreRecord(), 100);
    EXPECT_EQ(d->getNumRecord(), 5);
    EXPECT_EQ(d->getTodayNumRecord(), 3);
    EXPECT_EQ(d->getTodayScoreRecord(), 40);
    EXPECT_EQ(d->getTodayGameCount(), 1);
    EXPECT_EQ(flushedInt(kScoreRecord), 100);
}

struct GoldCase {
    const char* name;
    std::function<bool(GameData*)> act;  // the operation's answer (true for those without one)
    bool answer;
    int gold;
    // Also tells whether the operation saved: in these cases a refused one does neither, an
    // accepted one does both.
    int notifications;
};

TEST_F(GameDataTest, GoldIsAddedAndSpentOnlyWithinTheRules) {
    // The edges of the rules starting from 600 gold: spending exactly 600 is allowed and 601 is
    // refused whole, with no part payment. Adding or spending 0 is accepted, so it notifies
    // although the gold stays the same. INT_MAX + 600 would overflow, so the sum stops at INT_MAX.
    // A negative reward pays nothing, yet the claim itself goes through and is announced.
    const std::vector<GoldCase> cases = {
        {"add 50",
         [](GameData* d) {
             d->addGoldCoin(50);
             return true;
         },
         true, 650, 1},
        {"add 0",
         [](GameData* d) {
             d->addGoldCoin(0);
             return true;
         },
         true, 600, 1},
        {"add -1 refused",
         [](GameData* d) {
             d->addGoldCoin(-1);
             return true;
         },
         true, 600, 0},
        {"spend 0", [](GameData* d) { return d->spendGoldCoin(0); }, true, 600, 1},
        {"spend 250", [](GameData* d) { return d->spendGoldCoin(250); }, true, 350, 1},
        {"spend everything", [](GameData* d) { return d->spendGoldCoin(600); }, true, 0, 1},
        {"spend more than held", [](GameData* d) { return d->spendGoldCoin(601); }, false, 600, 0},
        {"spend -1", [](GameData* d) { return d->spendGoldCoin(-1); }, false, 600, 0},
        {"add saturates",
         [](GameData* d) {
             d->addGoldCoin(INT_MAX);
             return true;
         },
         true, INT_MAX, 1},
        {"reward 30",
         [](GameData* d) {
             d->receiveDailyReward(0, 30);
             return true;
         },
         true, 630, 1},
        {"negative reward pays nothing",
         [](GameData* d) {
             d->receiveDailyReward(0, -30);
             return true;
         },
         true, 600, 1},
    };
    for (const GoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::stop();
        engine::testing::start();
        GameData* d = GameData::getInstance();
        RecordingListener l;
        d->addAListener(&l);
        l.codes.clear();
        // The profile keeps its gold in memory, so this changes only the store. A save overwrites
        // the -7, even when the gold itself did not change.
        store()->setIntegerForKey(kGold, -7);  // shows whether the operation saved
        EXPECT_EQ(c.act(d), c.answer);
        EXPECT_EQ(d->getGoldCount(), c.gold);
        EXPECT_EQ(l.codes.size(), static_cast<size_t>(c.notifications));
        if (c.notifications > 0)
            EXPECT_EQ(flushedInt(kGold), c.gold);
        else
            EXPECT_EQ(store()->getIntegerForKey(kGold), -7);  // untouched: nothing was saved
        d->removeAListener(&l);
    }
}

struct OrderCase {
    const char* name;
    std::function<void(GameData*)> act;
    const char* key;
    int newValue;
    // When true, a listener that looks in the store during the notification finds the new value;
    // when false, it still finds the old one.
    bool savedBeforeNotify;
};

TEST_F(GameDataTest, EachRecordOperationSavesAndNotifiesInItsOrder) {
    // Each new value differs from the fresh one under the same key, such as 610 against 600 gold.
    // Without that difference the order could not be told from the store.
    const std::vector<OrderCase> cases = {
        {"recordLevelData", [](GameData* d) { d->recordLevelData(3, 77, false); }, kScoreRecord, 77, true},
        {"addGoldCoin", [](GameData* d) { d->addGoldCoin(10); }, kGold, 610, true},
        {"spendGoldCoin", [](GameData* d) { d->spendGoldCoin(10); }, kGold, 590, true},
        {"recordWheel", [](GameData* d) { d->recordWheel(0); }, kTodayWheel, 1, false},
        {"recordAdWheelSecond", [](GameData* d) { d->recordAdWheelSecond(); }, kTodayAds, 1, false},
        {"recordRewardAd", [](GameData* d) { d->recordRewardAd(); }, kTodayAds, 1, false},
        {"receiveDailyReward", [](GameData* d) { d->receiveDailyReward(0, 10); }, kLoginDay, kToday, false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::stop();
        engine::testing::start();
        GameData* d = GameData::getInstance();
        RecordingListener l;
        d->addAListener(&l);
        l.codes.clear();
        std::vector<int> flushedAtNotify;
        // Notes what is stored while the notification is running, before the operation returns.
        l.onChange = [&] { flushedAtNotify.push_back(flushedInt(c.key)); };
        c.act(d);
        // Asserted rather than expected, because the next line needs the first recorded value to
        // exist.
        ASSERT_EQ(l.codes, std::vector<int>{1});
        // Compares two truths: whether the new value was already flushed, and whether it should
        // have been.
        EXPECT_EQ(flushedAtNotify[0] == c.newValue, c.savedBeforeNotify);
        EXPECT_EQ(flushedInt(c.key), c.newValue);  // saved in the end either way
        d->removeAListener(&l);
    }
}

TEST_F(GameDataTest, WheelSpinsMarkTheFreeDayOnlyWhenFreeAndNeverSpendGold) {
    GameData* d = GameData::getInstance();
    // The argument is the price of the spin. A paid one is counted but does not use up the day's
    // free spin.
    d->recordWheel(100);
    EXPECT_EQ(d->getLastFreeWheelDay(), 0);
    EXPECT_EQ(d->getTodayWheelCount(), 1);
    EXPECT_EQ(d->getGoldCount(), 600);  // the caller pays with spendGoldCoin
    d->recordWheel(0);
    EXPECT_EQ(d->getLastFreeWheelDay(), kToday);
    EXPECT_EQ(d->getTodayWheelCount(), 2);
    engine::testing::setWallClock(kStartClock + 3 * kDay);
    // A price below 0 counts as free as well. The count goes on from 2 to 3 although three days
    // have passed, since the wheel count is not reset by the day.
    d->recordWheel(-5);
    EXPECT_EQ(d->getLastFreeWheelDay(), kToday + 3);
    EXPECT_EQ(d->getTodayWheelCount(), 3);
    EXPECT_EQ(flushedInt(kFreeWheelDay), kToday + 3);
}

TEST_F(GameDataTest, EachDailyTaskHasItsOwnClaimDay) {
    using DayGetter = int (GameData::*)() const;
    // The position is the task number given to receiveDailyReward(). It differs from the order of
    // the stored fields, so exchanging two entries would mark the wrong task as claimed.
    const DayGetter days[7] = {&GameData::getDailyLoginRewardDay,   &GameData::getDailyGame2RewardDay,
                               &GameData::getDailyNum512RewardDay,  &GameData::getDailyGame5RewardDay,
                               &GameData::getDailyNum2048RewardDay, &GameData::getDailyWheelRewardDay,
                               &GameData::getDailyAd1RewardDay};
    // Covers one number on either side of the valid 0 to 6. Those pay the 40 gold as well but mark
    // no claim day.
    for (int task = -1; task <= 7; ++task) {
        SCOPED_TRACE(task);
        engine::testing::stop();
        engine::testing::start();
        GameData* d = GameData::getInstance();
        // Moved after the profile was created, so the claim day 19677 differs from the last game
        // day 19675. This shows that the claim takes its day from the clock and not from the
        // profile.
        engine::testing::setWallClock(kStartClock + 2 * kDay);
        d->receiveDailyReward(task, 40);
        EXPECT_EQ(d->getGoldCount(), 640);
        for (int i = 0; i < 7; ++i) {
            int expected = i == task ? kToday + 2 : 0;
            EXPECT_EQ((d->*days[i])(), expected) << "task " << i;
            EXPECT_EQ(d->getDailyRewardDay(i), expected) << "task " << i;
        }
        EXPECT_EQ(d->getLastGameDay(), kToday);  // paying a task runs no rollover
    }
}

TEST_F(GameDataTest, PropGuideFlagsAreSavedWithoutNotification) {
    GameData* d = GameData::getInstance();
    RecordingListener l;
    d->addAListener(&l);
    l.codes.clear();
    // Numbers outside 0 to 3 are ignored on writing and read as not guided.
    for (int prop : {-1, 4, 100}) {
        d->propGuideFinish(prop);
        EXPECT_FALSE(d->isPropGuided(prop)) << prop;
    }
    for (int prop = 0; prop < 4; ++prop) {
        SCOPED_TRACE(prop);
        EXPECT_FALSE(d->isPropGuided(prop));
        d->propGuideFinish(prop);
        EXPECT_TRUE(d->isPropGuided(prop));
        EXPECT_EQ(flushedInt(kPropGuide[prop]), 1);
        // Finishing one prop must not touch the flags of those still to come.
        for (int later = prop + 1; later < 4; ++later) EXPECT_FALSE(d->isPropGuided(later));
    }
    EXPECT_EQ(GameData::propGuideKey(2), kPropGuide[2]);
    d->finishedGuideGame();
    EXPECT_FALSE(d->getIsNeedGuide());
    EXPECT_FALSE(engine::valueAt(store()->flushedValues(), kGuide).asBool());
    // Covers the prop flags and the game guide together: these are saved at once, but listeners
    // are not told.
    EXPECT_TRUE(l.codes.empty());
    d->removeAListener(&l);
}

TEST_F(GameDataTest, TuningValuesLiveInMemoryOnly) {
    GameData* d = GameData::getInstance();
    d->setColorVars(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(d->getColorHStart(), 0.1f);
    EXPECT_FLOAT_EQ(d->getColorHVar(), 0.2f);
    EXPECT_FLOAT_EQ(d->getColorS(), 0.3f);
    EXPECT_FLOAT_EQ(d->getColorV(), 0.4f);
    // The new instance starts at the built-in 0.244 again, so the 0.1 set above was not stored.
    EXPECT_FLOAT_EQ(freshProfile()->getColorHStart(), 0.244f);
}

// A listener that is also an engine object, as every node is.
struct RefListener : engine::Ref, KtDataChangeListener {
    std::vector<int> codes;
    // Points to a log shared by several listeners, which shows the order between them; the codes
    // alone show only what each one received.
    std::vector<std::string>* order = nullptr;
    std::string name;
    void dataChangedHandle(int code) override {
        codes.push_back(code);
        if (order) order->push_back(name);
    }
};

TEST_F(GameDataTest, ListenersAreToldAtOnceThenInOrderAndHeldUntilRemoved) {
    GameData* d = GameData::getInstance();
    // Declared before the listeners that point to it, so it is destroyed after them.
    std::vector<std::string> order;
    engine::RefPtr<RefListener> a = engine::makeRef<RefListener>();
    engine::RefPtr<RefListener> b = engine::makeRef<RefListener>();
    a->name = "a";
    b->name = "b";
    a->order = b->order = &order;
    d->addAListener(a.get());
    EXPECT_EQ(a->codes, std::vector<int>{1});
    // The local pointer holds one reference and the listener list the other, so a registered
    // object stays alive even if its owner lets go.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    d->addAListener(b.get());
    d->addAListener(a.get());  // twice: two entries
    order.clear();
    d->addGoldCoin(1);
    // The list does not filter duplicates: an object added twice is told twice, each time at its
    // own place.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));

    d->removeAListener(a.get());  // the first entry only
    order.clear();
    d->dataChanged();
    // Removing the first a leaves b, a. Taking out the later entry instead would have left a, b.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(d->listenerCount(), 2u);

    // a is still registered once and b once, so each count falls from 2 to the 1 held by its local
    // pointer.
    GameData::releaseInstance();  // drops every held reference
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

}  // namespace
