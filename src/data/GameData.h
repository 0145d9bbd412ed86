#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/KtDataChangeListener.h"
#include "data/ListenerList.h"
#include "engine/base/Ref.h"

// The player profile: gold, the all-time and today's records, the daily task counters and claim
// days, the lucky wheel's time stamps, the first-game guide flag and the prop-guide flags. Written
// to the settings store after every change; listeners are told with code 1.
class GameData : public engine::Ref {
public:
    static constexpr int kPropCount = 4;
    static constexpr int kDailyTaskCount = 7;

    static GameData* getInstance();
    static void releaseInstance();

    GameData() = default;
    ~GameData() override;

    virtual void dataChanged();
    virtual int getGoldCount() const { return goldCount; }
    virtual int getScoreRecord() const { return scoreRecord; }
    virtual int getNumRecord() const { return numRecord; }
    virtual bool getIsNeedGuide() const { return isNeedGuide; }
    virtual int getLastFreeWheelDay() const { return lastFreeWheelDay; }
    virtual int getLastAdWheelSecond() const { return lastAdWheelSecond; }
    virtual int getLastGameDay() const { return lastGameDay; }
    virtual int getTodayGameCount() const { return todayGameCount; }
    virtual int getTodayNumRecord() const { return todayNumRecord; }
    virtual int getTodayScoreRecord() const { return todayScoreRecord; }
    virtual int getTodayWheelCount() const { return todayWheelCount; }
    virtual int getTodayRewardAdCount() const { return todayRewardAdCount; }
    virtual int getDailyLoginRewardDay() const { return dailyLoginRewardDay; }
    virtual int getDailyWheelRewardDay() const { return dailyWheelRewardDay; }
    virtual int getDailyGame2RewardDay() const { return dailyGame2RewardDay; }
    virtual int getDailyGame5RewardDay() const { return dailyGame5RewardDay; }
    virtual int getDailyNum512RewardDay() const { return dailyNum512RewardDay; }
    virtual int getDailyNum2048RewardDay() const { return dailyNum2048RewardDay; }
    virtual int getDailyAd1RewardDay() const { return dailyAd1RewardDay; }
    virtual float getColorHStart() const { return colorHStart; }
    virtual float getColorHVar() const { return colorHVar; }
    virtual float getColorS() const { return colorS; }
    virtual float getColorV() const { return colorV; }

    void readData();
    void saveData();

    void addAListener(KtDataChangeListener* listener);
    void removeAListener(KtDataChangeListener* listener);

    // Brings the today fields to the current UTC day; tells the listeners when the day changed.
    void checkLastGameDay();
    void recordLevelData(int maxLevel, int score, bool finishedGame);
    void finishedGuideGame();
    // A negative amount is refused.
    void addGoldCoin(int amount);
    // False, changing nothing, for a negative amount or more than the balance.
    bool spendGoldCoin(int amount);
    // One wheel spin paid with gold; a price of 0 or less is the day's free spin.
    void recordWheel(int price);
    void recordAdWheelSecond();
    void recordRewardAd();
    // Task 0 login, 1 two games, 2 level 9, 3 five games, 4 level 12, 5 wheel, 6 advertisement.
    void receiveDailyReward(int task, int gold);
    bool isPropGuided(int prop) const;
    void propGuideFinish(int prop);
    void setColorVars(float hStart, float hVar, float s, float v);

    // The claim day of a daily task, 0 for a task outside 0-6.
    int getDailyRewardDay(int task) const;
    size_t listenerCount() const { return listeners.size(); }

    // The store key of prop i's guide flag.
    static std::string propGuideKey(int prop);

private:
    struct StoredField;
    static const StoredField* storedFields(size_t& count);
    // Any of the profile's own values is in the store.
    static bool hasStoredProfile();
    static int32_t readCount(const std::string& key, int32_t readDefault);
    static int32_t GameData::*claimDayMember(int task);

    int32_t goldCount = 600;
    int32_t scoreRecord = 0;
    int32_t numRecord = 2;
    bool isNeedGuide = true;
    int32_t lastFreeWheelDay = 0;
    int32_t lastAdWheelSecond = 0;
    int32_t lastGameDay = 0;
    int32_t todayGameCount = 0;
    int32_t todayNumRecord = 2;
    int32_t todayScoreRecord = 0;
    int32_t todayWheelCount = 0;
    int32_t todayRewardAdCount = 0;
    int32_t dailyLoginRewardDay = 0;
    int32_t dailyWheelRewardDay = 0;
    int32_t dailyGame2RewardDay = 0;
    int32_t dailyGame5RewardDay = 0;
    int32_t dailyNum512RewardDay = 0;
    int32_t dailyNum2048RewardDay = 0;
    int32_t dailyAd1RewardDay = 0;
    float colorHStart = 0.244f;
    float colorHVar = 0.61f;
    float colorS = 0.6f;
    float colorV = 0.9f;
    int32_t propGuided[kPropCount] = {0, 0, 0, 0};
    ListenerList listeners;
};
