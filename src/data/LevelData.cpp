/*
 * Holds the running game in memory and moves it to and from the key-value store. The board text
 * decides what counts: an empty text means no game to resume, so readData stops there and
 * writeRecord stores nothing beside it. getInstance reads the store when it creates the object;
 * from then on play changes memory, and addScore, revive and the like tell the listeners through
 * dataChanged. Both saveData and setBlocksData end in writeRecord, so a change in memory reaches
 * the store with the next such call.
 */
#include "data/LevelData.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Singletons.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/LenientValue.h"
#include "kit/KtTools.h"

namespace {
// Stored data relies on these names: never change them.
const char* const kKeyBlocksData = "datkajtabycegamedkleskdd";
const char* const kKeyScore = "daalelvdkjtldaascore0dj";
const char* const kKeyMaxNumLevel = "dladkjkemaxdhjflaenum3h";
const char* const kKeyLastRewardLevel = "kdalkdk3hdkajfhjakjehz";
const char* const kKeyIsRevived = "daejhapldjehashdndswxshq2";
const char* const kKeyPropUsedPattern = "uahdnkddkflkgljehgsjdf_%d";

constexpr int kDefaultLevel = 2;

// A static inside a function is built at its first use, so getInstance does not depend on the
// order in which other globals are constructed.
engine::RefPtr<LevelData>& instanceSlot() {
    static engine::RefPtr<LevelData> instance;
    return instance;
}

bool isPropIndex(int prop) { return prop >= 0 && prop < LevelData::kPropCount; }
}  // namespace

// The slot holds the reference and callers get a plain pointer, which must not be kept past
// releaseInstance. A later call would build a new object and read the store again.
LevelData* LevelData::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = engine::makeRef<LevelData>();
        if (!slot) return nullptr;
        engine::registerSingletonRelease(&LevelData::releaseInstance);
        slot->readData();
    }
    return slot.get();
}

void LevelData::releaseInstance() { instanceSlot().reset(); }

LevelData::~LevelData() = default;

// The index replaces %d, so prop 2 gives a key ending in _2. readData, storedRecordIsWhole and
// writeRecord all build the key here and so agree on it.
std::string LevelData::propKey(int prop) {
    char key[128];
    std::snprintf(key, sizeof key, kKeyPropUsedPattern, prop);
    return key;
}

// Each early return leaves the other fields as they were, which for a newly made object means the
// defaults from the header.
void LevelData::readData() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    blocksData = store->getStringForKey(kKeyBlocksData, "");
    // Without a saved board there is no game to go on with: the rest is stale.
    if (blocksData.empty()) return;
    if (!storedRecordIsWhole()) {
        engine::logLevel(engine::LogLevel::Warning,
                         "LevelData: the saved game's record was damaged; there is no game to resume");
        // With the text gone from memory isExistUnfinishedGame is false. The store itself is not
        // written here.
        blocksData.clear();
        return;
    }
    score = readCount(kKeyScore, 0);
    maxNumLevel = readCount(kKeyMaxNumLevel, kDefaultLevel);
    lastRewardLevel = readCount(kKeyLastRewardLevel, kDefaultLevel);
    isRevived = store->getBoolForKey(kKeyIsRevived, false);
    for (int i = 0; i < kPropCount; ++i) propUsedCount[i] = readCount(propKey(i), 0);
}

// A saved game goes on only as it was saved: a value of its record that does not read as its type,
// or one missing from a file that was read in part (it may have been lost with the damage), would
// resume the board with another score, level or use count. A record that merely lacks keys in a
// whole file takes their defaults.
bool LevelData::storedRecordIsWhole() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    const engine::ValueMap& values = store->values();
    std::vector<std::string> numbers = {kKeyScore, kKeyMaxNumLevel, kKeyLastRewardLevel};
    for (int i = 0; i < kPropCount; ++i) numbers.push_back(propKey(i));
    auto readable = [&](const std::string& key, bool flag) {
        const engine::Value& v = engine::valueAt(values, key);
        // A missing key is judged by the whole file: if it was read completely the key passes and
        // readData uses the default, but after a partial read it fails the record.
        if (v.isNull()) return !store->wasSalvaged();
        int number = 0;
        bool on = false;
        const auto reading = flag ? engine::LenientValue::toBool(v, on) : engine::LenientValue::toInt(v, number);
        return reading != engine::LenientValue::Reading::Unreadable;
    };
    for (const std::string& key : numbers) {
        if (!readable(key, false)) return false;
    }
    return readable(kKeyIsRevived, true);
}

// The score, levels and use counts are never below 0 (an edited store's are read as 0).
int LevelData::readCount(const std::string& key, int readDefault) {
    const int value = engine::KeyValueStore::getInstance()->getIntegerForKey(key, readDefault);
    if (value >= 0) return value;
    engine::log("LevelData: stored \"%s\" is %d; below 0 reads as 0", key.c_str(), value);
    return 0;
}

void LevelData::saveData() { writeRecord(0, 0); }

void LevelData::writeRecord(int pendingPoints, int pendingTopLevel) {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    store->setStringForKey(kKeyBlocksData, blocksData);
    // With no board the older score, level and prop keys stay in the store untouched; readData
    // never gets to them, because it returns on the empty text.
    if (!blocksData.empty()) {
        // Pending values go to the store alone. With a score of 100 and 8 points pending, 108 is
        // stored while the member stays 100, so the merges can add their 8 later without counting
        // them twice.
        store->setIntegerForKey(kKeyScore, KtTools::ktSaturatedSum(score, pendingPoints));
        store->setIntegerForKey(kKeyMaxNumLevel, std::max(maxNumLevel, pendingTopLevel));
        store->setIntegerForKey(kKeyLastRewardLevel, lastRewardLevel);
        store->setBoolForKey(kKeyIsRevived, isRevived);
        for (int i = 0; i < kPropCount; ++i) store->setIntegerForKey(propKey(i), propUsedCount[i]);
    }
    store->flush();
}

void LevelData::resetLevelData() {
    isRevived = false;
    lastRewardLevel = kDefaultLevel;
    score = 0;
    maxNumLevel = kDefaultLevel;
    blocksData.clear();
    for (int& count : propUsedCount) count = 0;
    // The fields are reset before saving and the listeners told last, so a listener that reads
    // this object sees the new game.
    saveData();
    dataChanged();
}

void LevelData::revive() {
    isRevived = true;
    dataChanged();
}

void LevelData::addScore(int points) {
    score = KtTools::ktSaturatedSum(score, points);
    dataChanged();
}

void LevelData::setMaxBlockLevel(int level) {
    // Lower or equal levels return before dataChanged, so listeners hear of a new best tile once,
    // not at every merge.
    if (level <= maxNumLevel) return;
    maxNumLevel = level;
    dataChanged();
}

// The mark only rises and no listener is told; it is stored with the next board.
void LevelData::recordRewardLevel(int level) {
    if (level > lastRewardLevel) lastRewardLevel = level;
}

void LevelData::setBlocksData(const std::string& text) { setBlocksData(text, 0, 0); }

void LevelData::setBlocksData(const std::string& text, int pendingPoints, int pendingTopLevel) {
    blocksData = text;
    writeRecord(pendingPoints, pendingTopLevel);
}

// A prop outside 0 to 3 reads as 0 here and is ignored by propUsed, so neither touches memory
// beyond the array.
int LevelData::getPropUsedCount(int prop) const { return isPropIndex(prop) ? propUsedCount[prop] : 0; }

void LevelData::propUsed(int prop) {
    if (!isPropIndex(prop)) return;
    propUsedCount[prop] = KtTools::ktSaturatedSum(propUsedCount[prop], 1);
    dataChanged();
}

void LevelData::dataChanged() { listeners.notify(KT_DATA_LEVEL); }

void LevelData::addAListener(KtDataChangeListener* listener) { listeners.add(listener, KT_DATA_LEVEL); }

void LevelData::removeAListener(KtDataChangeListener* listener) { listeners.remove(listener); }
