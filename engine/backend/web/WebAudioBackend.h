#pragma once
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound in the browser through the page's Web Audio player (web/audio.js): the same MP3 and WAV
// files, read through FileUtils as every asset is and handed to the page once each, which decodes
// them. The page starts sound on the first touch or key, as browsers require; effects asked for
// before that are not heard, music asked for starts then.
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
    bool hand(const std::string& name);   // the file's bytes to the page, once; false when unreadable

    unsigned nextId_ = 1;
    std::set<std::string> handed_, unreadable_;
};

}  // namespace engine
