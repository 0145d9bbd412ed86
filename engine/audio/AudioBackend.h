#pragma once
#include <string>

namespace engine {

// What a sound device must do. Sounds are named as the app package names them (or by a full
// path of the disk); a device reads their bytes through FileUtils, as every asset is read.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool playMusic(const std::string& name, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Answers an id > 0, or 0 when nothing could be played.
    virtual unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
};

}  // namespace engine
