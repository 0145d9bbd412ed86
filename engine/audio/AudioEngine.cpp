/*
 * Sits between callers and a replaceable sound device. A play request is looked up in the package,
 * passed to the device and, if the device took it, noted for each open reader. Readers have
 * separate queues, so one taking its names leaves the others' untouched. The music volume is kept
 * here so that a new device starts with it.
 */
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

// A backend is present from the start, so the forwarding calls need no null check.
AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) {
        // The old device is silenced before it is let go; a null argument brings in a recording
        // one.
        backend_->stopAllEffects();
        backend_->stopMusic();
    }
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
}

// The name itself when the package has such a file (the device reads it by name), else "";
// each name is looked up in the package once: sounds play on every drop and merge.
std::string AudioEngine::resolve(const std::string& name) {
    if (name.empty()) return {};
    auto known = resolved_.find(name);
    if (known != resolved_.end()) return known->second;
    std::string found = FileUtils::getInstance()->isFileExist(name) ? name : std::string();
    if (found.empty()) log("AudioEngine: sound file not found: %s", name.c_str());
    // A miss is cached as well, as an empty string, so it is logged once and a file that appears
    // later is not noticed here.
    resolved_[name] = found;
    return found;
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    std::string found = resolve(name);
    if (found.empty()) return;
    if (backend_->playMusic(found, loop)) note(name);
}

void AudioEngine::stopBackgroundMusic() { backend_->stopMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped to [0, 1], so 1.5 is kept as 1.
    musicVolume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    std::string found = resolve(name);
    if (found.empty()) return 0;
    unsigned id = backend_->playEffect(found, loop, pitch, pan, gain);
    if (id != 0) note(name);
    return id;
}

void AudioEngine::pauseEffect(unsigned id) { backend_->pauseEffect(id); }
void AudioEngine::resumeEffect(unsigned id) { backend_->resumeEffect(id); }
void AudioEngine::stopEffect(unsigned id) { backend_->stopEffect(id); }
void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

AudioEngine::PlayedReader AudioEngine::openPlayedReader() {
    PlayedReader reader = nextReader_++;
    // operator[] creates the empty queue, so noting begins now; names played earlier are not seen.
    readers_[reader];
    return reader;
}

void AudioEngine::closePlayedReader(PlayedReader reader) { readers_.erase(reader); }

// Hands over the names in play order and empties that queue; an unknown or closed reader gets an
// empty list.
std::vector<std::string> AudioEngine::takePlayed(PlayedReader reader) {
    auto it = readers_.find(reader);
    if (it == readers_.end()) return {};
    std::vector<std::string> out(it->second.begin(), it->second.end());
    it->second.clear();
    return out;
}

// Sums over readers, so a name held by two of them counts twice.
size_t AudioEngine::heldPlayedCount() const {
    size_t n = 0;
    for (const auto& kv : readers_) n += kv.second.size();
    return n;
}

void AudioEngine::note(const std::string& name) {
    for (auto& kv : readers_) {
        // A reader that stops taking loses its oldest names first, which keeps its queue within
        // kMaxHeldNames.
        if (kv.second.size() >= kMaxHeldNames) kv.second.pop_front();
        kv.second.push_back(name);
    }
}

}  // namespace engine
