/*
 * Keeps music and looping-effect state in memory, where the pause, resume and stop calls find an
 * effect by the id playEffect returned.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

bool RecordingAudioBackend::playMusic(const std::string& name, bool loop) {
    musicName_ = name;
    musicLoop_ = loop;
    musicPlaying_ = true;
    return true;
}

// The name and loop flag stay readable after a stop.
void RecordingAudioBackend::stopMusic() { musicPlaying_ = false; }

unsigned RecordingAudioBackend::playEffect(const std::string& name, bool loop, float, float, float) {
    unsigned id = nextId_++;
    // One-shots use up an id but get no entry, so pausing one later finds nothing.
    if (loop) effects_[id] = Effect{name, true, false};
    return id;
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = false;
}

void RecordingAudioBackend::stopEffect(unsigned id) { effects_.erase(id); }

}  // namespace engine
