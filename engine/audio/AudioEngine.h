#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Background music and sound effects by asset name ("sounds/effect_button.wav"). Names are
// resolved through FileUtils; a missing file logs once and plays nothing. The names of the sounds
// that start are noted, in order, for the readers that ask for them (tests, the runner's dump).
class AudioEngine {
public:
    static AudioEngine* getInstance();  // with a recording backend until one is set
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

    // A reader of the names started from now on. Nothing is noted while no reader is open, and
    // a reader holds only what it has not taken yet, at most kMaxHeldNames (the oldest go first),
    // so a game played for hours holds no growing list.
    using PlayedReader = unsigned;
    static constexpr size_t kMaxHeldNames = 10000;
    PlayedReader openPlayedReader();
    void closePlayedReader(PlayedReader reader);
    // The names started since the reader's previous take (or its opening), in order.
    std::vector<std::string> takePlayed(PlayedReader reader);
    // Names held for all open readers together.
    size_t heldPlayedCount() const;

private:
    AudioEngine();
    std::string resolve(const std::string& name);
    void note(const std::string& name);

    std::unique_ptr<AudioBackend> backend_;
    std::map<PlayedReader, std::deque<std::string>> readers_;
    PlayedReader nextReader_ = 1;
    std::map<std::string, std::string> resolved_;  // sound name -> full path, "" when missing
    float musicVolume_ = 1;
};

}  // namespace engine
