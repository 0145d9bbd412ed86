/*
 * Holds the player's profile (gold, records, daily counters, claim days and guide flags) in one
 * shared object that mirrors the key-value store. A single table of keys and member pointers
 * drives loading, saving and the test for an existing profile, so these cannot drift apart.
 * Changes are made in memory, then the whole profile is written; where listeners are told, gold
 * and record changes save first, while wheel, advert and daily reward changes notify first.
 * Counters that belong to a day depend on checkLastGameDay running before they are raised.
 */
#include "data/GameData.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Singletons.h"
#include "engine/platform/KeyValueStore.h"
#include "kit/KtTools.h"

namespace {
// Stored profiles rely on these names: never change them.
const char* const kKeyHaveSaveData = "isHaveSaveData";
const char* const kKeyPropGuidePattern = "jahjrtkadhajgghyehejkmn_%d";

// The starting best level, used for the all-time record and for today's, both when a key is
// missing and when a new day begins.
constexpr int32_t kDefaultLevel = 2;

// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are initialised.
engine::RefPtr<GameData>& instanceSlot() {
    static engine::RefPtr<GameData> instance;
    return instance;
}

bool isPropIndex(int prop) { return prop >= 0 && prop < GameData::kPropCount; }

void increment(int32_t& counter) { counter = KtTools::ktSaturatedSum(counter, 1); }

// The wall clock in whole seconds, kept within int32 (a clock past 2038 or a broken one saturates).
int32_t wallSeconds() {
    double now = engine::Clock::wallTime();
    // Tested before the cast, because converting a NaN or an out-of-range double to an integer is
    // undefined. An infinite clock therefore reads as 0, not as the maximum.
    if (!std::isfinite(now) || now <= 0) return 0;
    if (now >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(now);
}
}  // namespace

// One stored value of the profile: an int field, or the guide flag stored as a boolean.
struct GameData::StoredField {
    // One of the two member pointers is set in each row and the other is null; the loops test
    // boolField first. For the boolean, a readDefault other than 0 means true.
    const char* key;
    int32_t GameData::*intField;
    bool GameData::*boolField;
    int32_t readDefault;
};

// A row added here is at once loaded, saved and counted as proof of a stored profile. Changing a
// key cuts the field off from the value already stored under the old one. The prop guide flags are
// kept apart, under keys built from the prop's number.
const GameData::StoredField* GameData::storedFields(size_t& count) {
    // Table order is the order of reading and writing.
    static const StoredField fields[] = {
        {"m8ubr3dhdjjdfdx1qscngdcou2", &GameData::goldCount, nullptr, 0},
        {"dajrtameizgmtapckesthdssd3", &GameData::scoreRecord, nullptr, 0},
        {"dajhfdjadaldakjfajkljkanu4", &GameData::numRecord, nullptr, kDefaultLevel},
        {"datakdkehtekjisnnedguiaww5", nullptr, &GameData::isNeedGuide, 1},
        {"dajkhadkjhrtjkahkwhejfdat6", &GameData::lastFreeWheelDay, nullptr, 0},
        {"datakdajlfkdjtkhhgyuwewgw7", &GameData::lastAdWheelSecond, nullptr, 0},
        {"dajmndmatalasjhgadsemedahj8", &GameData::lastGameDay, nullptr, 0},
        {"ddatagfdgtsghodsayscdournt9", &GameData::todayGameCount, nullptr, 0},
        {"daetatcdojkdaynugymrsecklda", &GameData::todayNumRecord, nullptr, kDefaultLevel},
        {"daetjaskjrufhgvnvklssgdfksco", &GameData::todayScoreRecord, nullptr, 0},
        {"daadjjejdhajekajfhajdhfajkj", &GameData::todayWheelCount, nullptr, 0},
        {"datezatotddajgyrewhklaluntb", &GameData::todayRewardAdCount, nullptr, 0},
        {"daoytradasileylokginrewqjac", &GameData::dailyLoginRewardDay, nullptr, 0},
        {"dazxtadaixclywhecvelrewavbd", &GameData::dailyWheelRewardDay, nullptr, 0},
        {"dastdadailygaedme1rewffarye", &GameData::dailyGame2RewardDay, nullptr, 0},
        {"dasahfdjkagtyeiudajdkjhfadg", &GameData::dailyGame5RewardDay, nullptr, 0},
        {"ajhtrjkdhajkhrktjhjaeddasof", &GameData::dailyNum512RewardDay, nullptr, 0},
        {"eiokdtydsndfghnrthjkvbjkeah", &GameData::dailyNum2048RewardDay, nullptr, 0},
        {"dakashfdhjsahdajfkgjadghufi", &GameData::dailyAd1RewardDay, nullptr, 0},
    };
    count = sizeof fields / sizeof fields[0];
    return fields;
}

GameData* GameData::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = engine::makeRef<GameData>();
        if (!slot) return nullptr;
        engine::registerSingletonRelease(&GameData::releaseInstance);
        // The slot is filled before reading, so a getInstance call reached from readData returns
        // this object instead of creating a second.
        slot->readData();
    }
    return slot.get();
}

// Drops the shared reference; a later getInstance builds a new object and reads the store again.
void GameData::releaseInstance() { instanceSlot().reset(); }

GameData::~GameData() { listeners.clear(); }

std::string GameData::propGuideKey(int prop) {
    char key[64];
    std::snprintf(key, sizeof key, kKeyPropGuidePattern, prop);
    return key;
}

void GameData::readData() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    const bool marked = store->getBoolForKey(kKeyHaveSaveData, false);
    // Both signs must be missing before defaults are written, since saveData overwrites every
    // field.
    if (!marked && !hasStoredProfile()) {
        // First start: a complete profile of the defaults goes to the store at once.
        checkLastGameDay();
        // The day check has already run, so the first profile stored carries today's number. The
        // marker follows once the profile itself is written.
        saveData();
        store->setBoolForKey(kKeyHaveSaveData, true);
        store->flush();
        return;
    }
    // The marker alone lost or unreadable is no first start: the gold and records stored stay.
    if (!marked) engine::log("GameData: the profile marker is missing or unreadable; reading the profile stored");
    size_t count = 0;
    const StoredField* fields = storedFields(count);
    for (size_t i = 0; i < count; ++i) {
        const StoredField& f = fields[i];
        if (f.boolField)
            this->*f.boolField = store->getBoolForKey(f.key, f.readDefault != 0);
        else
            this->*f.intField = readCount(f.key, f.readDefault);
    }
    // Must follow the loop: it compares the stored day with today, and run earlier its resets
    // would be overwritten by the old values. The reset is not written here; until the next
    // saveData the store keeps the old day, and another start would simply reset again.
    checkLastGameDay();
    for (int i = 0; i < kPropCount; ++i) propGuided[i] = readCount(propGuideKey(i), 0);
    if (!marked) {
        store->setBoolForKey(kKeyHaveSaveData, true);
        store->flush();
    }
}

// Looks for the keys, not their values, so a profile full of zeros still counts as one.
bool GameData::hasStoredProfile() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    size_t count = 0;
    const StoredField* fields = storedFields(count);
    for (size_t i = 0; i < count; ++i)
        if (store->hasKey(fields[i].key)) return true;
    for (int i = 0; i < kPropCount; ++i)
        if (store->hasKey(propGuideKey(i))) return true;
    return false;
}

// Gold, records, counters, days and times are never below 0; an edited store's -5 would show as
// "-0005" and spend gold that is not there.
int32_t GameData::readCount(const std::string& key, int32_t readDefault) {
    const int32_t value = engine::KeyValueStore::getInstance()->getIntegerForKey(key, readDefault);
    // The default serves only a missing key: a level record stored as -5 becomes 0, not 2.
    if (value >= 0) return value;
    engine::log("GameData: stored \"%s\" is %d; below 0 reads as 0", key.c_str(), value);
    return 0;
}

// Writes every field whichever one changed, with one flush at the end.
void GameData::saveData() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    size_t count = 0;
    const StoredField* fields = storedFields(count);
    for (size_t i = 0; i < count; ++i) {
        const StoredField& f = fields[i];
        if (f.boolField)
            store->setBoolForKey(f.key, this->*f.boolField);
        else
            store->setIntegerForKey(f.key, this->*f.intField);
    }
    for (int i = 0; i < kPropCount; ++i) store->setIntegerForKey(propGuideKey(i), propGuided[i]);
    store->flush();
}

void GameData::dataChanged() { listeners.notify(KT_DATA_PROFILE); }

void GameData::addAListener(KtDataChangeListener* listener) { listeners.add(listener, KT_DATA_PROFILE); }

void GameData::removeAListener(KtDataChangeListener* listener) { listeners.remove(listener); }

void GameData::checkLastGameDay() {
    int today = KtTools::ktDaysFrom1970();
    // Any difference counts as a new day, a clock set back included.
    if (today == lastGameDay) return;
    // Set before listeners are told, so a call back into this method returns at once. Saving is
    // left to the caller.
    lastGameDay = today;
    // The wheel count and the claim days carry over: the daily tasks compare claim days themselves.
    todayGameCount = 0;
    todayNumRecord = kDefaultLevel;
    todayScoreRecord = 0;
    todayRewardAdCount = 0;
    dataChanged();
}

void GameData::recordLevelData(int maxLevel, int score, bool finishedGame) {
    if (score > scoreRecord) scoreRecord = score;
    if (maxLevel > numRecord) numRecord = maxLevel;
    // Has to come between the all-time and today's records. If yesterday's best was 900 and this
    // score is 300, the reset brings today's record to 0 and the score then sets it to 300;
    // without it 900 would stand as today's. On a new day the listeners are told twice, here and
    // at the end.
    checkLastGameDay();
    // A game still under way can raise the records without being counted as played.
    if (finishedGame) increment(todayGameCount);
    if (maxLevel > todayNumRecord) todayNumRecord = maxLevel;
    if (score > todayScoreRecord) todayScoreRecord = score;
    saveData();
    dataChanged();
}

void GameData::finishedGuideGame() {
    isNeedGuide = false;
    saveData();
}

void GameData::addGoldCoin(int amount) {
    if (amount < 0) return;
    goldCount = KtTools::ktSaturatedSum(goldCount, amount);
    saveData();
    dataChanged();
}

bool GameData::spendGoldCoin(int amount) {
    // A negative amount would add gold, and one above the balance would take it below 0. With 100
    // coins, spending 100 leaves 0 and returns true; asking for 101 returns false with nothing
    // changed, saved or announced.
    if (amount < 0 || amount > goldCount) return false;
    goldCount -= amount;
    saveData();
    dataChanged();
    return true;
}

void GameData::recordWheel(int price) {
    // A price of 0 or less marks a free spin and uses up today's; a paid spin leaves the day
    // alone. The price only tells the two apart: no gold is taken here.
    if (price <= 0) lastFreeWheelDay = KtTools::ktDaysFrom1970();
    increment(todayWheelCount);
    dataChanged();
    saveData();
}

void GameData::recordAdWheelSecond() {
    lastAdWheelSecond = wallSeconds();
    increment(todayWheelCount);
    // The day check must precede the advert count, or the reset would wipe out the advert just
    // watched: a 3 left from yesterday becomes 0, then 1. The wheel count can be raised before it
    // because the reset does not touch it.
    checkLastGameDay();
    increment(todayRewardAdCount);
    dataChanged();
    saveData();
}

void GameData::recordRewardAd() {
    checkLastGameDay();
    increment(todayRewardAdCount);
    dataChanged();
    saveData();
}

// Ties task numbers to claim days; callers read or write through the returned member pointer. The
// numbering is its own and does not follow the table's order. Null means there is no such task.
int32_t GameData::*GameData::claimDayMember(int task) {
    switch (task) {
        case 0: return &GameData::dailyLoginRewardDay;
        case 1: return &GameData::dailyGame2RewardDay;
        case 2: return &GameData::dailyNum512RewardDay;
        case 3: return &GameData::dailyGame5RewardDay;
        case 4: return &GameData::dailyNum2048RewardDay;
        case 5: return &GameData::dailyWheelRewardDay;
        case 6: return &GameData::dailyAd1RewardDay;
        default: return nullptr;
    }
}

int GameData::getDailyRewardDay(int task) const {
    int32_t GameData::*day = claimDayMember(task);
    return day ? this->*day : 0;
}

void GameData::receiveDailyReward(int task, int gold) {
    // A reward never takes gold away: a negative amount pays nothing, the task is still claimed.
    if (gold < 0) {
        engine::log("GameData: daily reward of task %d with negative gold %d pays nothing", task, gold);
    } else {
        goldCount = KtTools::ktSaturatedSum(goldCount, gold);
    }
    // Stamps the day number, not a flag, so a claim lapses by itself when the day changes and
    // needs no reset.
    if (int32_t GameData::*day = claimDayMember(task)) this->*day = KtTools::ktDaysFrom1970();
    dataChanged();
    saveData();
}

// The range test comes first and short-circuits, so the array is never read outside its bounds.
bool GameData::isPropGuided(int prop) const { return isPropIndex(prop) && propGuided[prop] >= 1; }

void GameData::propGuideFinish(int prop) {
    if (!isPropIndex(prop)) return;
    propGuided[prop] = 1;
    saveData();
}

// These values are not in the stored table, so they last only as long as this object; nothing is
// saved and no listener is told.
void GameData::setColorVars(float hStart, float hVar, float s, float v) {
    colorHStart = hStart;
    colorHVar = hVar;
    colorS = s;
    colorV = v;
}
