// Fuzzes the typed readers of the player's data: the profile (GameData), the game in progress
// (LevelData), the colour themes (ColorThemeData) and the sound switches (KtSoundEngine), each
// reading a settings store whose file is the input.
//
// Properties checked on every input:
// - reading never crashes (the sanitizers watch), whatever the file holds;
// - gold, records, counters, days, the score and the use counts read as 0 or more, the theme is
//   a theme (0-9);
// - a gold or best score stored as a number of 0 or more is what the profile reads: the
//   fresh-install step never writes its defaults over values already there;
// - what the readers then store reads back, by new readers, as the very same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/platform/KeyValueStore.h"
#include "kit/KtSoundEngine.h"
#include "tests/fuzz/QuietLog.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

const char* const kGold = "m8ubr3dhdjjdfdx1qscngdcou2";
const char* const kScoreRecord = "dajrtameizgmtapckesthdssd3";

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_profile: property broken: %s\n", what);
        std::abort();
    }
}

struct Snapshot {
    int profile[19];
    bool needGuide;
    bool guided[4];
    int score, maxLevel, rewardLevel, props[4];
    bool revived;
    std::string board;
    int theme, themeState[ColorThemeData::THEME_COUNT];
    bool sound, music, effects;

    bool operator==(const Snapshot& o) const {
        for (int i = 0; i < 19; ++i)
            if (profile[i] != o.profile[i]) return false;
        for (int i = 0; i < 4; ++i)
            if (guided[i] != o.guided[i] || props[i] != o.props[i]) return false;
        for (int i = 0; i < ColorThemeData::THEME_COUNT; ++i)
            if (themeState[i] != o.themeState[i]) return false;
        return needGuide == o.needGuide && score == o.score && maxLevel == o.maxLevel && rewardLevel == o.rewardLevel &&
               revived == o.revived && board == o.board && theme == o.theme && sound == o.sound && music == o.music &&
               effects == o.effects;
    }
};

void releaseReaders() {
    GameData::releaseInstance();
    LevelData::releaseInstance();
    ColorThemeData::releaseInstance();
    KtSoundEngine::releaseInstance();
}

// A new run on `contents`: the store opened on it, the readers made afresh when first asked. The
// store writes nothing (each flush would write the whole file again, a dozen times an input): what
// the readers store stays in its memory, where new readers read it back.
void start(const std::string& dir, const char* contents, size_t size) {
    writeScratchFile(dir + "settings.plist", contents, size);
    engine::KeyValueStore::getInstance()->setReadOnly("fuzzing");
}

// Everything the run made goes with it, so that a run frees what it took: the fuzzer looks for a
// leak (running the input again) after every run that did not.
void finish() {
    releaseReaders();
    engine::KeyValueStore::destroyInstance();
}

Snapshot read() {
    Snapshot s{};
    GameData* g = GameData::getInstance();
    const int profile[19] = {g->getGoldCount(),
                             g->getScoreRecord(),
                             g->getNumRecord(),
                             g->getLastFreeWheelDay(),
                             g->getLastAdWheelSecond(),
                             g->getLastGameDay(),
                             g->getTodayGameCount(),
                             g->getTodayNumRecord(),
                             g->getTodayScoreRecord(),
                             g->getTodayWheelCount(),
                             g->getTodayRewardAdCount(),
                             g->getDailyLoginRewardDay(),
                             g->getDailyWheelRewardDay(),
                             g->getDailyGame2RewardDay(),
                             g->getDailyGame5RewardDay(),
                             g->getDailyNum512RewardDay(),
                             g->getDailyNum2048RewardDay(),
                             g->getDailyAd1RewardDay(),
                             0};
    for (int i = 0; i < 19; ++i) s.profile[i] = profile[i];
    s.needGuide = g->getIsNeedGuide();
    for (int i = 0; i < 4; ++i) s.guided[i] = g->isPropGuided(i);
    LevelData* l = LevelData::getInstance();
    s.score = l->getScore();
    s.maxLevel = l->getMaxNumLevel();
    s.rewardLevel = l->getLastRewardLevel();
    s.revived = l->getIsRevived();
    s.board = l->getBlocksData();
    for (int i = 0; i < 4; ++i) s.props[i] = l->getPropUsedCount(i);
    ColorThemeData* t = ColorThemeData::getInstance();
    s.theme = t->getThemeIndex();
    for (int i = 0; i < ColorThemeData::THEME_COUNT; ++i) s.themeState[i] = t->getThemeState(i);
    KtSoundEngine* k = KtSoundEngine::getInstance();
    s.sound = k->isSoundEnable();
    s.music = k->isBGMEnable();
    s.effects = k->isEffectEnable();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    const std::string dir = writableScratchFolder();
    start(dir, reinterpret_cast<const char*>(data), size);
    // The values as the store holds them before any reader has looked.
    const engine::ValueMap stored = engine::KeyValueStore::getInstance()->values();
    const Snapshot first = read();

    for (int v : first.profile) check(v >= 0, "a profile number below 0");
    check(first.score >= 0 && first.maxLevel >= 0 && first.rewardLevel >= 0, "a record number below 0");
    for (int v : first.props) check(v >= 0, "a use count below 0");
    check(first.theme >= 0 && first.theme <= ColorThemeData::CUSTOM_THEME, "no such theme");
    for (auto [key, getter] : {std::make_pair(kGold, 0), std::make_pair(kScoreRecord, 1)}) {
        const engine::Value& v = engine::valueAt(stored, key);
        if (v.getType() == engine::Value::Type::Integer && v.asInt64() >= 0 && v.asInt64() <= INT32_MAX)
            check(first.profile[getter] == v.asInt64(), "a stored gold or record was not what was read");
    }

    // What the readers write reads back the same.
    GameData::getInstance()->saveData();
    LevelData::getInstance()->saveData();
    ColorThemeData::getInstance()->saveData();
    KtSoundEngine::getInstance()->saveData();
    // Read again by new readers from what the old ones stored (the file form of it is the plist
    // target's round trip).
    releaseReaders();
    check(read() == first, "the data written does not read back the same");
    finish();
    return 0;
}
