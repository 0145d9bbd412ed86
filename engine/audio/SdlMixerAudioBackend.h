#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Sound through SDL2_mixer: one music stream and effects on mixing channels, decoded from the
// bytes FileUtils reads. Effect files are decoded once and kept by name; a file that cannot be
// loaded is reported once and plays nothing.
// Needs SDL's audio subsystem to be initialised before create().
class SdlMixerAudioBackend : public AudioBackend {
public:
    struct Options {
        int frequency = 44100;
        int channels = 16;  // effects that can sound at once
        int chunkSize = 1024;  // samples per mixing buffer
    };

    // Opens the audio device; empty (with a log line) when there is none.
    static std::unique_ptr<SdlMixerAudioBackend> create(const Options& options);
    static std::unique_ptr<SdlMixerAudioBackend> create() { return create(Options{}); }
    ~SdlMixerAudioBackend() override;

    bool playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    // True while the effect with this id is sounding or paused.
    bool isEffectActive(unsigned id);
    bool isEffectPaused(unsigned id);
    size_t cachedEffectCount() const { return chunks_.size(); }

private:
    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& name);
    int channelOf(unsigned id);
    // The mixer's own error unless a reason is given.
    void reportOnce(const std::string& name, const char* what, const char* reason = nullptr);
    bool readSound(const std::string& name, std::string& bytes, const char* what);

    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;
    std::vector<unsigned> channelIds_;  // id now on each channel, 0 for none
    _Mix_Music* music_ = nullptr;
    std::string musicBytes_;  // the mixer streams the music from these while it plays
    unsigned nextId_ = 1;
    bool initialisedFormats_ = false;
};

}  // namespace engine
