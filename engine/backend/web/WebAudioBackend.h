#pragma once
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound in the browser through the page's Web Audio player (web/audio.js), by the game's names:
// the page fetches the sound files itself after the first frame (as MP3) and decodes them. The
// page starts sound on the first touch or key, as browsers require; an effect asked for before
// that, or before its file has arrived, is not heard; music asked for starts then.
class WebAudioBackend : public AudioBackend {
public:
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

private:
    unsigned nextId_ = 1;
};

}  // namespace engine
