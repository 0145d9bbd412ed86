/*
 * Turns numbers, levels and durations into text, and converts a translation sheet into one table
 * per language. The number helpers stand alone and clamp odd input instead of failing. The sheet
 * path runs from ktGameInfoHandle() through ktGameInfoTables(), which splits lines and fields with
 * ktSplit() and finds keys through KtTextManager. The text table of the running language must
 * therefore hold the sheet's first-column texts.
 */
#include "kit/KtTools.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "kit/KtTextManager.h"

namespace {

// Every formatted number fits a 64-byte buffer; a clock text a 32-byte one.
constexpr size_t kNumberBuffer = 64;
constexpr size_t kTimeBuffer = 32;
constexpr int kMaxDecimals = 30;

// Zeros go after a leading minus sign, never in front of it.
std::string padded(std::string text, int width) {
    size_t target = width > 0 ? static_cast<size_t>(width) : 0;
    // Caps the width at 63 characters, however large a width the caller asks for.
    if (target > kNumberBuffer - 1) target = kNumberBuffer - 1;
    if (text.size() >= target) return text;
    size_t signLength = !text.empty() && text[0] == '-' ? 1 : 0;
    // For "-5" and width 3, the target is 3 and one zero goes in at position 1, giving "-05".
    text.insert(signLength, target - text.size(), '0');
    return text;
}

// One unit for each ten levels; ktLevelToNumStr() indexes this by level, so the order and the
// count of ten matter.
const char* const kUnits[] = {"K", "M", "G", "T", "P", "E", "Z", "Y", "B", "N"};

}  // namespace

std::string KtTools::ktIntToStr(int value, int width) {
    char buffer[kNumberBuffer];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return padded(buffer, width);
}

std::string KtTools::ktLongToStr(int64_t value, int width) {
    char buffer[kNumberBuffer];
    std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    return padded(buffer, width);
}

int KtTools::ktSaturatedSum(int value, int64_t amount) {
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    // Both halves fit in 64 bits only once the amount is inside the int range's span.
    if (amount > kMax - kMin) return std::numeric_limits<int>::max();
    if (amount < kMin - kMax) return std::numeric_limits<int>::min();
    const int64_t sum = static_cast<int64_t>(value) + amount;
    if (sum > kMax) return std::numeric_limits<int>::max();
    if (sum < kMin) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

std::string KtTools::ktLevelToNumStr(int level) {
    if (level <= 0) return "1";
    if (level <= 13) return std::to_string(1 << level);
    // Each unit restarts the power of two: level 25 gives 1 << 5 = 32 and unit index 25 / 10 - 1 =
    // 1, so "32M".
    int number = 1 << (level % 10);
    if (level >= 110) return std::to_string(number);
    // Levels 14 to 19 would also give index 0 by the formula, and level 109 gives 9, the last
    // unit.
    const char* unit = level < 20 ? kUnits[0] : kUnits[level / 10 - 1];
    return std::to_string(number) + unit;
}

std::string KtTools::ktFloatToStr(float value, int digits) {
    if (digits < 0) digits = 0;
    if (digits > kMaxDecimals) digits = kMaxDecimals;
    char format[16];
    // Builds the real format first: 2 digits give "%.2f". The "%." is passed as an argument so
    // that it is not read as a conversion here.
    std::snprintf(format, sizeof format, "%s%df", "%.", digits);
    char buffer[kNumberBuffer];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return buffer;
}

std::string KtTools::ktTimeToStr(int seconds) {
    if (seconds < 0) seconds = 0;
    int hours = seconds / 3600;
    int minutes = seconds % 3600 / 60;
    int secs = seconds % 60;
    char buffer[kTimeBuffer];
    // 3599 seconds give "59:59" and 3600 give "01:00:00". Hours are not wrapped into days, so they
    // may take more than two digits.
    if (seconds < 3600) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, secs);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, secs);
    }
    return buffer;
}

int KtTools::ktDaysFrom1970() {
    double now = engine::Clock::wallTime();
    // Converting an infinite or NaN double to an integer is undefined, so such a clock reading
    // counts as day 0.
    if (!std::isfinite(now)) return 0;
    auto seconds = static_cast<long long>(now);
    return static_cast<int>(seconds / 86400);
}

float KtTools::ktAngleToRadian(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * 3.1415927 / 180.0);
}

int KtTools::ktDigitCount(int value) {
    int count = 0;
    // Integer division drops one digit a round: 305, 30, 3, then 0 gives 3.
    while (value >= 1) {
        ++count;
        value /= 10;
    }
    return count;
}

std::vector<std::string> KtTools::ktSplit(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    // An empty separator matches everywhere without moving forward, so the text is returned as one
    // piece.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    size_t found = text.find(separator, start);
    while (found != std::string::npos) {
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
        // Drops the empty piece after a final separator: "a,,b," gives "a", "" and "b".
        if (start >= text.size()) return pieces;
        found = text.find(separator, start);
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

const std::vector<std::string>& KtTools::ktGameInfoLanguages() {
    // The order fixes which sheet column goes to which language and which file name each table
    // gets, so changing it changes the sheet layout.
    static const std::vector<std::string> languages = {"zh", "ja", "ko", "de", "fr", "ru", "it"};
    return languages;
}

std::vector<engine::ValueMap> KtTools::ktGameInfoTables(const std::string& sheet) {
    std::vector<engine::ValueMap> tables(ktGameInfoLanguages().size());
    KtTextManager* texts = KtTextManager::getInstance();
    for (std::string line : ktSplit(sheet, "\n")) {
        // Sheets saved with Windows line ends are accepted too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> fields = ktSplit(line, ",");
        if (fields.empty() || fields[0].empty()) continue;
        // Without a text manager the key stays empty, so the line is logged and skipped like an
        // unknown text.
        std::string key = texts ? texts->getStringKey(fields[0]) : std::string();
        if (key.empty()) {
            engine::log("------>%s", fields[0].c_str());
            continue;
        }
        // One column per language; columns past the last language are ignored.
        for (size_t j = 0; j < fields.size() && j < tables.size(); ++j) tables[j][key] = fields[j];
    }
    return tables;
}

void KtTools::ktGameInfoHandle(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return;
    const std::vector<engine::ValueMap> tables = ktGameInfoTables(files->getStringFromFile(path));
    const std::string dir = files->getWritablePath();
    for (size_t i = 0; i < tables.size(); ++i) {
        std::string out = dir + "gameinfo_" + ktGameInfoLanguages()[i] + ".plist";
        // A failed write is logged and the loop goes on, so the other languages are still written.
        if (!engine::Plist::writeToFile(engine::Value(tables[i]), out))
            engine::log("KtTools: cannot write %s", out.c_str());
    }
}
