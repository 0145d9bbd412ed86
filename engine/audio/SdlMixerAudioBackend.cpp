#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

int toMixVolume(float v) {
    float clamped = std::min(1.0f, std::max(0.0f, v));
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}

// Pan -1 is hard left, 1 hard right; the near side keeps full level, the far side fades.
void panChannel(int channel, float pan) {
    float p = std::min(1.0f, std::max(-1.0f, pan));
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning effect
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::create(const Options& o) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        log("SdlMixerAudioBackend: SDL audio is not initialised; no sound");
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> b(new SdlMixerAudioBackend());
    // Decoders missing from this system only cost the files of that kind.
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int got = Mix_Init(wanted);
    b->initialisedFormats_ = got != 0;
    if ((got & MIX_INIT_MP3) == 0) log("SdlMixerAudioBackend: no mp3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(o.frequency, MIX_DEFAULT_FORMAT, 2, o.chunkSize) != 0) {
        log("SdlMixerAudioBackend: cannot open the audio device: %s", Mix_GetError());
        if (b->initialisedFormats_) Mix_Quit();
        b->initialisedFormats_ = false;
        return nullptr;
    }
    int channels = Mix_AllocateChannels(std::max(1, o.channels));
    b->channelIds_.assign(static_cast<size_t>(channels), 0);
    return b;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    chunks_.clear();
    Mix_CloseAudio();
    if (initialisedFormats_) Mix_Quit();
}

void SdlMixerAudioBackend::reportOnce(const std::string& name, const char* what, const char* reason) {
    if (reported_.insert(name).second)
        log("SdlMixerAudioBackend: cannot %s %s: %s", what, name.c_str(), reason ? reason : Mix_GetError());
}

bool SdlMixerAudioBackend::readSound(const std::string& name, std::string& bytes, const char* what) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(name)) {
        reportOnce(name, what, "no such file in the app package");
        return false;
    }
    if (files->getContents(name, bytes) && !bytes.empty()) return true;
    reportOnce(name, what, "the file cannot be read");
    return false;
}

// ---------------------------------------------------------------- music

bool SdlMixerAudioBackend::playMusic(const std::string& name, bool loop) {
    stopMusic();
    if (!readSound(name, musicBytes_, "load music")) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        reportOnce(name, "load music");
        musicBytes_.clear();
        return false;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        reportOnce(name, "play music");
        stopMusic();
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
}

bool SdlMixerAudioBackend::isMusicPlaying() const { return music_ && Mix_PlayingMusic() != 0; }

void SdlMixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(toMixVolume(volume)); }

// ---------------------------------------------------------------- effects

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    if (reported_.count(name)) return nullptr;  // failed before; do not read the package every time
    // A chunk is decoded whole, so the bytes can go once it is made.
    std::string bytes;
    if (!readSound(name, bytes, "load effect")) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        reportOnce(name, "load effect");
        return nullptr;
    }
    chunks_[name] = chunk;
    return chunk;
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    // The mixer has no resampling per channel, so a pitch other than 1 plays at the recorded pitch.
    (void)pitch;
    Mix_Chunk* chunk = chunkFor(name);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= channelIds_.size()) {
        if (channel >= 0) Mix_HaltChannel(channel);
        log("SdlMixerAudioBackend: no free channel for %s", name.c_str());
        return 0;
    }
    Mix_Volume(channel, toMixVolume(gain));
    panChannel(channel, pan);
    unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    // A channel the mixer handed out again has finished what it played before, so the old id is gone.
    channelIds_[static_cast<size_t>(channel)] = id;
    return id;
}

// The mixer reports finished channels on its own thread; asking it when an id is used keeps all
// the bookkeeping on the main thread.
int SdlMixerAudioBackend::channelOf(unsigned id) {
    if (id == 0) return -1;
    for (size_t c = 0; c < channelIds_.size(); ++c) {
        if (channelIds_[c] != id) continue;
        int channel = static_cast<int>(c);
        if (Mix_Playing(channel)) return channel;
        channelIds_[c] = 0;  // finished: the id is free
        return -1;
    }
    return -1;
}

void SdlMixerAudioBackend::pauseEffect(unsigned id) {
    int c = channelOf(id);
    if (c >= 0) Mix_Pause(c);
}

void SdlMixerAudioBackend::resumeEffect(unsigned id) {
    int c = channelOf(id);
    if (c >= 0) Mix_Resume(c);
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    int c = channelOf(id);
    if (c < 0) return;
    Mix_HaltChannel(c);
    channelIds_[static_cast<size_t>(c)] = 0;
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

bool SdlMixerAudioBackend::isEffectActive(unsigned id) { return channelOf(id) >= 0; }

bool SdlMixerAudioBackend::isEffectPaused(unsigned id) {
    int c = channelOf(id);
    return c >= 0 && Mix_Paused(c) != 0;
}

}  // namespace engine
