#pragma once
#include <map>
#include <string>

#include "engine/base/Ref.h"

// Stored sound switches; stored data relies on these exact key texts.
inline constexpr char data_IsSoundEnable[] = "dalfkalkdga1dlenable";
inline constexpr char data_IsBGMEnable[] = "datdajfkladhbe2kjahgyuenable";
inline constexpr char data_IsEffectEnable[] = "datebfakkedh3dgeldenable";

// The one way the game plays music and effects. It keeps the three stored switches (master,
// music, effects), remembers the current music so that switching sound back on restarts it, and
// keeps the ids of looping effects so they can be paused, resumed and stopped by name.
class KtSoundEngine : public engine::Ref {
public:
    // What every button's action plays first.
    static constexpr char BUTTON_SOUND[] = "sounds/effect_button.wav";

    static KtSoundEngine* getInstance();
    static void releaseInstance();

    void readData();
    void saveData();

    void playBgm(const std::string& name, bool loop);
    void stopBgm();
    void playEffect(const std::string& name);
    void playButtonSound() { playEffect(BUTTON_SOUND); }
    void playLoopEffect(const std::string& name);
    void stopLoopEffect(const std::string& name);

    void setSoundEnable(bool on);
    bool isSoundEnable() const { return soundEnable; }
    void setBGMEnable(bool on);
    bool isBGMEnable() const { return bgmEnable; }
    // Not stored: a caller that wants the change kept calls saveData().
    void setEffectEnable(bool on);
    bool isEffectEnable() const { return effectEnable; }
    void setBgmVolume(float volume);

    const std::string& getCurrentBgm() const { return currentBgm; }
    bool isCurrentBgmLoop() const { return currentBgmLoop; }
    const std::map<std::string, unsigned>& getLoopEffects() const { return loopEffects; }

private:
    KtSoundEngine() = default;
    void pauseLoopEffects();
    void resumeLoopEffects();

    bool soundEnable = true;
    bool bgmEnable = true;
    bool effectEnable = true;
    std::string currentBgm;
    bool currentBgmLoop = false;
    std::map<std::string, unsigned> loopEffects;
};
