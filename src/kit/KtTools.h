#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Value.h"

// Stateless helpers: numbers and tile levels as text, clock texts, the UTC day number, the text
// splitter, and the developer tool that turns a translation sheet into text tables.
class KtTools {
public:
    // Decimal text; with width > 0, zeros after the sign up to `width` characters (-5, 3 -> "-05").
    static std::string ktIntToStr(int value, int width);
    static std::string ktLongToStr(int64_t value, int width);
    // The label of a tile of level n (value 2^n): 2 ... 8192, then 16K, 32K, ..., 512N.
    static std::string ktLevelToNumStr(int level);
    // Fixed-point text with `digits` decimals (0 to 30).
    static std::string ktFloatToStr(float value, int digits);
    // "mm:ss" below an hour, "hh:mm:ss" from then on; negative durations read as zero.
    static std::string ktTimeToStr(int seconds);
    // Whole days since 1970-01-01 00:00 UTC on the engine's wall clock; no time zone applies.
    static int ktDaysFrom1970();
    static float ktAngleToRadian(float degrees);
    // value + amount, stopping at the ends of the int range instead of wrapping: gold, scores and
    // counters are stored ints that an edited or long-played profile can bring near the limit.
    static int ktSaturatedSum(int value, int64_t amount);
    // Decimal digits of value >= 1; 0 for value <= 0.
    static int ktDigitCount(int value);
    // Pieces between the separators; empty pieces are kept except after a final separator.
    static std::vector<std::string> ktSplit(const std::string& text, const std::string& separator);
    // Developer tool: reads a comma-separated sheet (first column = a text of the loaded table) and
    // writes gameinfo_{zh,ja,ko,de,fr,ru,it}.plist into the writable folder.
    static void ktGameInfoHandle(const std::string& path);
    // The tool's reading: the sheet's texts by their keys, one table a language, in the order of
    // ktGameInfoLanguages(); lines whose first text the loaded table does not know are logged.
    static std::vector<engine::ValueMap> ktGameInfoTables(const std::string& sheet);
    static const std::vector<std::string>& ktGameInfoLanguages();
};
