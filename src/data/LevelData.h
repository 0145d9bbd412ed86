#pragma once
#include <string>

#include "data/KtDataChangeListener.h"
#include "data/ListenerList.h"
#include "engine/base/Ref.h"

// The game in progress: score, best tile of this game, second-chance flag, saved board, the level up
// to which goal rewards were paid and the prop uses. Lives in memory during play and is written to
// the settings store only when the board is saved, a game ends or a new game starts.
class LevelData : public engine::Ref {
public:
    static constexpr int kPropCount = 4;

    static LevelData* getInstance();
    static void releaseInstance();

    LevelData() = default;
    ~LevelData() override;

    virtual void dataChanged();
    virtual int getScore() const { return score; }
    virtual int getMaxNumLevel() const { return maxNumLevel; }
    virtual bool getIsRevived() const { return isRevived; }
    virtual std::string getBlocksData() const { return blocksData; }
    virtual int getLastRewardLevel() const { return lastRewardLevel; }

    void readData();
    void saveData();
    bool isExistUnfinishedGame() const { return !blocksData.empty(); }
    void resetLevelData();
    void revive();
    void addScore(int points);
    void setMaxBlockLevel(int level);
    void recordRewardLevel(int level);
    void setBlocksData(const std::string& text);
    // The same for a board whose merges are still under way: their points and top level are
    // stored with its text, while memory gets them from the merges themselves when they end.
    void setBlocksData(const std::string& text, int pendingPoints, int pendingTopLevel);
    int getPropUsedCount(int prop) const;
    void propUsed(int prop);

    void addAListener(KtDataChangeListener* listener);
    void removeAListener(KtDataChangeListener* listener);

    // The store key of prop i's use count.
    static std::string propKey(int prop);

private:
    void writeRecord(int pendingPoints, int pendingTopLevel);
    static int readCount(const std::string& key, int readDefault);
    static bool storedRecordIsWhole();

    int score = 0;
    int maxNumLevel = 2;
    bool isRevived = false;
    std::string blocksData;
    int lastRewardLevel = 2;
    ListenerList listeners;
    int propUsedCount[kPropCount] = {0, 0, 0, 0};
};
