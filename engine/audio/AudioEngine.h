#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Background music and sound effects by asset name ("sounds/effect_button.wav"). Names are
// resolved through FileUtils; a missing file logs once and plays nothing. Every sound that starts
// is noted in order, so tests and the runner's dump can see what was played.
class AudioEngine {
public:
    static AudioEngine* getInstance();   // with a recording backend until one is set
    static void destroyInstance();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& name, bool loop);
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void stopAllEffects();

    // Names started so far, in order; a consumer keeps its own position in this list. Kept for
    // the headless runs and tests that read it; a window run turns it off, or it would grow with
    // every sound for as long as the game is played.
    const std::vector<std::string>& playedLog() const { return played_; }
    void setKeepsPlayedLog(bool on) { keepsPlayedLog_ = on; }
    std::vector<std::string> takePlayedSince(size_t& cursor) const;

private:
    AudioEngine();
    std::string resolve(const std::string& name);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::string> played_;
    std::set<std::string> reportedMissing_;
    float musicVolume_ = 1;
    bool keepsPlayedLog_ = true;
};

}  // namespace engine
