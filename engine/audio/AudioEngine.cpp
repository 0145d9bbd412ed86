#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
AudioEngine* g_audio = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    if (!g_audio) g_audio = new AudioEngine();
    return g_audio;
}

void AudioEngine::destroyInstance() {
    delete g_audio;
    g_audio = nullptr;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) {
        backend_->stopAllEffects();
        backend_->stopMusic();
    }
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
}

std::string AudioEngine::resolve(const std::string& name) {
    if (name.empty()) return {};
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty() && reportedMissing_.insert(name).second) log("AudioEngine: sound file not found: %s", name.c_str());
    return path;
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    std::string path = resolve(name);
    if (path.empty()) return;
    if (backend_->playMusic(path, loop) && keepsPlayedLog_) played_.push_back(name);
}

void AudioEngine::stopBackgroundMusic() { backend_->stopMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    std::string path = resolve(name);
    if (path.empty()) return 0;
    unsigned id = backend_->playEffect(path, loop, pitch, pan, gain);
    if (id != 0 && keepsPlayedLog_) played_.push_back(name);
    return id;
}

void AudioEngine::pauseEffect(unsigned id) { backend_->pauseEffect(id); }
void AudioEngine::resumeEffect(unsigned id) { backend_->resumeEffect(id); }
void AudioEngine::stopEffect(unsigned id) { backend_->stopEffect(id); }
void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

std::vector<std::string> AudioEngine::takePlayedSince(size_t& cursor) const {
    if (cursor > played_.size()) cursor = played_.size();
    std::vector<std::string> out(played_.begin() + static_cast<long>(cursor), played_.end());
    cursor = played_.size();
    return out;
}

}  // namespace engine
