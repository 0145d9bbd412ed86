#pragma once
#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing and remembers the state a real device would have; the headless backend and the
// tests use it.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Effect {
        std::string name;
        bool loop = false;
        bool paused = false;
    };

    bool playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override { volume_ = volume; }
    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override { effects_.clear(); }

    const std::string& musicName() const { return musicName_; }
    bool musicLoops() const { return musicLoop_; }
    float musicVolume() const { return volume_; }
    // Looping effects still sounding (one-shot effects end at once here).
    const std::map<unsigned, Effect>& activeEffects() const { return effects_; }

private:
    std::string musicName_;
    bool musicPlaying_ = false;
    bool musicLoop_ = false;
    float volume_ = 1;
    unsigned nextId_ = 1;
    std::map<unsigned, Effect> effects_;
};

}  // namespace engine
