/*
 * Checks the helpers that turn numbers, levels and seconds into text, add without overflow, count
 * days, split strings and turn a translation sheet into tables. Most are plain calls run over rows
 * of input and expected result, with no engine started. The day count reads the engine's wall
 * clock, so its test starts an engine for each time zone. The sheet tests make a round trip
 * through the writable path: a sheet is written, converted, and the tables are read back from
 * disk.
 */
#include "kit/KtTools.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <climits>
#include <cmath>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformTestSupport.h"
#include "engine/platform/Plist.h"
#include "game/kit/KitTestSupport.h"
#include "kit/KtTextManager.h"

namespace {

// Width is the least length of the whole text, minus sign included, and zeros go between the sign
// and the digits: -5 at width 3 gives "-05", at width 2 just "-5". A width of zero or less, or one
// below the natural length, changes nothing.
TEST(KtToolsNumbers, IntAndLongWithAndWithoutWidth) {
    struct Case {
        int64_t value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {5, 2, "05"},
        {123, 2, "123"},
        {5, -1, "5"},
        {5, 0, "5"},
        {7, 3, "007"},
        {-5, 3, "-05"},
        {-5, 2, "-5"},
        {-5, 1, "-5"},
        {-123, 5, "-0123"},
        {0, 4, "0000"},
        {0, -1, "0"},
        {INT_MAX, -1, "2147483647"},
        {INT_MIN, 12, "-02147483648"},
        {7, 1000, "000000000000000000000000000000000000000000000000000000000000007"},  // 63 characters at most
    };
    for (const Case& c : cases) {
        // The rows share one 64-bit value so that both functions face the same cases. Each value
        // fits an int, so the cast loses nothing; wider ones follow after the loop.
        EXPECT_EQ(KtTools::ktIntToStr(static_cast<int>(c.value), c.width), c.text) << c.value << " " << c.width;
        EXPECT_EQ(KtTools::ktLongToStr(c.value, c.width), c.text) << c.value << " " << c.width;
    }
    // The magnitude of INT64_MIN does not fit int64_t, so it cannot simply be negated. Its 19
    // digits plus the sign make 20 characters, and width 22 adds two zeros.
    EXPECT_EQ(KtTools::ktLongToStr(INT64_MIN, 22), "-009223372036854775808");
    EXPECT_EQ(KtTools::ktLongToStr(INT64_MAX, -1), "9223372036854775807");
    EXPECT_EQ(KtTools::ktLongToStr(5000000000LL, 12), "005000000000");
}

// The label is two to the power of the level. Up to level 13 it is written out; from 14 on, each
// ten levels share a suffix and the last digit of the level gives the power: 14 is 2^4 with K, 29
// is 2^9 with M. From 110 on there is no suffix left, so INT_MAX, ending in 7, reads "128". Levels
// below zero read as level 0.
TEST(KtToolsNumbers, EveryLevelLabelBoundary) {
    struct Case {
        int level;
        const char* label;
    };
    const Case cases[] = {
        {INT_MIN, "1"}, {-1, "1"},    {0, "1"},     {1, "2"},     {2, "4"},     {9, "512"},       {10, "1024"},
        {13, "8192"},   {14, "16K"},  {19, "512K"}, {20, "1M"},   {29, "512M"}, {30, "1G"},       {39, "512G"},
        {40, "1T"},     {45, "32T"},  {49, "512T"}, {50, "1P"},   {59, "512P"}, {60, "1E"},       {69, "512E"},
        {70, "1Z"},     {79, "512Z"}, {80, "1Y"},   {89, "512Y"}, {90, "1B"},   {99, "512B"},     {100, "1N"},
        {109, "512N"},  {110, "1"},   {115, "32"},  {119, "512"}, {120, "1"},   {INT_MAX, "128"},
    };
    for (const Case& c : cases) EXPECT_EQ(KtTools::ktLevelToNumStr(c.level), c.label) << c.level;
}

TEST(KtToolsNumbers, FloatsWithFixedDecimals) {
    struct Case {
        float value;
        int digits;
        const char* text;
    };
    // The values are exact in binary, so the expected decimals are exact too. 1.5 without decimals
    // is a tie and goes to the even 2.
    const Case cases[] = {
        {1.5f, 2, "1.50"},
        {0.125f, 0, "0"},
        {2.5f, 1, "2.5"},
        {-3.25f, 2, "-3.25"},
        {1.5f, -4, "2"},  // negative counts read as no decimals
        {0.5f, 40, "0.500000000000000000000000000000"},  // at most 30 decimals
    };
    for (const Case& c : cases) EXPECT_EQ(KtTools::ktFloatToStr(c.value, c.digits), c.text) << c.value;
    // 3.0e38 has 39 digits before the point; with the point and 30 decimals it would take 70
    // characters.
    EXPECT_EQ(KtTools::ktFloatToStr(3.0e38f, 30).size(), 63u);  // cut to the buffer
}

// Hours appear only from 3600 seconds on and are not wrapped into days. INT_MAX is 596523 hours
// with 847 seconds left, which is 14:07. Negative times read as zero.
TEST(KtToolsNumbers, ClockTexts) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00"},       {5, "00:05"},          {545, "09:05"}, {3599, "59:59"},           {3600, "01:00:00"},
        {3661, "01:01:01"}, {360000, "100:00:00"}, {-30, "00:00"}, {INT_MAX, "596523:14:07"},
    };
    for (const Case& c : cases) EXPECT_EQ(KtTools::ktTimeToStr(c.seconds), c.text) << c.seconds;
}

// This is not the length of the printed number: zero and negative values count no digits at all.
TEST(KtToolsNumbers, DigitCountsAndAngles) {
    const std::pair<int, int> digits[] = {{INT_MIN, 0}, {-5, 0}, {0, 0},   {1, 1},       {9, 1},
                                          {10, 2},      {99, 2}, {100, 3}, {INT_MAX, 10}};
    for (auto [value, count] : digits) EXPECT_EQ(KtTools::ktDigitCount(value), count) << value;
    EXPECT_FLOAT_EQ(KtTools::ktAngleToRadian(180.f), 3.1415927f);
    EXPECT_FLOAT_EQ(KtTools::ktAngleToRadian(90.f), static_cast<float>(90.0 * 3.1415927 / 180.0));
    EXPECT_FLOAT_EQ(KtTools::ktAngleToRadian(-45.f), static_cast<float>(-45.0 * 3.1415927 / 180.0));
    EXPECT_EQ(KtTools::ktAngleToRadian(0.f), 0.f);
}

// The amount is 64 bits wide, so the sum must not be narrowed before it is clamped. INT_MIN plus
// INT64_MAX is 9223372034707292159, which still fits 64 bits and ends at INT_MAX.
TEST(KtToolsNumbers, SumsStopAtTheEndsOfTheIntRange) {
    const struct {
        int value;
        int64_t amount;
        int sum;
    } cases[] = {
        {1, 2, 3},
        {INT_MAX - 5, 15, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MIN + 1, -2, INT_MIN},
        {0, INT64_MAX, INT_MAX},
        {0, INT64_MIN, INT_MIN},
        {INT_MIN, INT64_MAX, INT_MAX},
        {INT_MAX, -static_cast<int64_t>(INT_MAX), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KtTools::ktSaturatedSum(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
}

TEST(KtToolsDays, DayNumberChangesAtUtcMidnightInEveryTimeZone) {
    struct Case {
        double wallClock;
        int day;
    };
    const Case cases[] = {
        {0, 0},
        {86399.999, 0},
        {86400, 1},
        {86400 * 2 - 1, 1},
        {86400 * 2, 2},
        {1.7e9, 19675},
        {19676.0 * 86400 - 0.5, 19675},
        {19676.0 * 86400, 19676},
    };
    platformtest::EnvGuard tz({"TZ"});
    // One zone is 14 hours ahead of UTC and one is behind it, so a count taken from local time
    // would change day too early in the one and too late in the other.
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles"}) {
        platformtest::EnvGuard::set("TZ", zone);
        // The C library keeps its own copy of the zone; changing the variable does not reliably
        // reach it until tzset() runs.
        tzset();
        engine::testing::start();
        for (const Case& c : cases) {
            engine::testing::setWallClock(c.wallClock);
            EXPECT_EQ(KtTools::ktDaysFrom1970(), c.day) << zone << " " << c.wallClock;
        }
        engine::testing::advance(0.5);  // the wall clock moves with the frames
        EXPECT_EQ(KtTools::ktDaysFrom1970(), 19676) << zone;
        engine::testing::stop();
    }
    tzset();
}

// Leading and doubled separators give empty pieces, but one at the very end adds none: "a,b," has
// two pieces and "," has a single empty one. Empty text gives no pieces, not one empty piece.
TEST(KtToolsSplit, PiecesAndSeparators) {
    using Pieces = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* separator;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,b,", ",", {"a", "b"}},
        {",", ",", {""}},
        {",,", ",", {"", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"1-2-3#", "#", {"1-2-3"}},
        {"1-2-3#4-5-6", "#", {"1-2-3", "4-5-6"}},
        {"18#196#248#255", "#", {"18", "196", "248", "255"}},
        {"l1\nl2\n\nl3", "\n", {"l1", "l2", "", "l3"}},
        {"aXYbXYXYc", "XY", {"a", "b", "", "c"}},
        {"aaa", "aa", {"", "a"}},  // non-overlapping, left to right
        {"aBc", "b", {"aBc"}},  // case-sensitive
        {"abc", "", {"abc"}},  // an empty separator splits nothing
    };
    for (const Case& c : cases) EXPECT_EQ(KtTools::ktSplit(c.text, c.separator), c.pieces) << c.text;
}

class KtGameInfoTest : public kittest::HeadlessKitTest {
protected:
    std::string writeSheet(const std::string& contents) {
        std::string path = engine::FileUtils::getInstance()->getWritablePath() + "sheet.csv";
        // Binary mode keeps "\r\n" and "\n" as the test wrote them. The temporary stream closes at
        // the end of the statement, so the sheet is complete on disk before its path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    static engine::ValueMap table(const char* language) {
        return engine::Plist::readMapFromFile(engine::FileUtils::getInstance()->getWritablePath() + "gameinfo_" +
                                              language + ".plist");
    }
    // In column order: index i is both the cell of a sheet row and the table it ends up in. The
    // bare pointer carries no length, so callers have to stop at seven.
    static const char* const* languages() {
        static const char* const l[] = {"zh", "ja", "ko", "de", "fr", "ru", "it"};
        return l;
    }
};

TEST_F(KtGameInfoTest, SheetBecomesSevenTables) {
    // Column 0 is the text of the loaded table and goes to the Chinese table; then ja ... it.
    platformtest::LogCapture logs;
    // The rows cover an eighth cell, a blank line, a Windows line ending on a short row, a text
    // the loaded table does not have, and an empty first cell.
    KtTools::ktGameInfoHandle(
        writeSheet("OK,ja-ok,ko-ok,de-ok,fr-ok,ru-ok,it-ok,past-the-seventh\n"
                   "\n"
                   "Cancel,ja-cancel,ko-cancel\r\n"
                   "Nobody,x,y\n"
                   ",orphan\n"));
    EXPECT_TRUE(logs.has("------>Nobody"));
    const char* okTexts[] = {"OK", "ja-ok", "ko-ok", "de-ok", "fr-ok", "ru-ok", "it-ok"};
    for (int i = 0; i < 7; ++i) {
        engine::ValueMap t = table(languages()[i]);
        EXPECT_EQ(engine::valueAt(t, "str_ok").asString(), okTexts[i]) << languages()[i];
        // The "Cancel" row has three cells, so only the first three tables get the key; the others
        // leave it out and do not store an empty text.
        EXPECT_EQ(t.count("str_cancel"), i < 3 ? 1u : 0u) << languages()[i];
        // Only str_ok and str_cancel may appear, so neither the unmatched rows nor the extra cell
        // added an entry.
        EXPECT_LE(t.size(), 2u);
    }
    EXPECT_EQ(engine::valueAt(table("zh"), "str_cancel").asString(), "Cancel");
    // This is the last cell before "\r\n", so the carriage return must have been taken off.
    EXPECT_EQ(engine::valueAt(table("ko"), "str_cancel").asString(), "ko-cancel");
}

// No row matches a known text, yet all seven files are still expected, each with an empty map.
TEST_F(KtGameInfoTest, EveryTableIsWrittenEvenWhenEmpty) {
    KtTools::ktGameInfoHandle(writeSheet("Nobody,a,b\n"));
    for (int i = 0; i < 7; ++i) {
        std::string path =
            engine::FileUtils::getInstance()->getWritablePath() + "gameinfo_" + languages()[i] + ".plist";
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(path)) << path;
        EXPECT_TRUE(table(languages()[i]).empty());
    }
}

TEST_F(KtGameInfoTest, MissingSheetWritesNothing) {
    KtTools::ktGameInfoHandle("no/such/sheet.csv");
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + "gameinfo_zh.plist";
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(path));
}

}  // namespace
