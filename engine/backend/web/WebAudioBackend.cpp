/*
 * Forwards sound calls from the engine to the page's JavaScript player, keeping no state but the
 * next effect id. Ids are handed out on this side, so playEffect can return one without waiting
 * for the page, and the later pause, resume and stop calls name the effect by it.
 */
#include "engine/backend/web/WebAudioBackend.h"

#include <emscripten.h>

namespace engine {

namespace {

// Each call reaches the page's player, Module.vantorAudio.
EM_JS(void, js_play_music, (const char* path, int loop), { Module.vantorAudio.playMusic(UTF8ToString(path), !!loop); });
EM_JS(void, js_stop_music, (), { Module.vantorAudio.stopMusic(); });
EM_JS(int, js_is_music_playing, (), { return Module.vantorAudio.isMusicPlaying() ? 1 : 0; });
EM_JS(void, js_set_music_volume, (float volume), { Module.vantorAudio.setMusicVolume(volume); });
EM_JS(void, js_play_effect, (unsigned id, const char* path, int loop, float pitch, float pan, float gain),
      { Module.vantorAudio.playEffect(id, UTF8ToString(path), !!loop, pitch, pan, gain); });
// The values of what are private to this file: 0 pauses, 1 resumes, anything else stops.
EM_JS(void, js_effect, (unsigned id, int what), {
    const audio = Module.vantorAudio;
    if (what == 0)
        audio.pauseEffect(id);
    else if (what == 1)
        audio.resumeEffect(id);
    else
        audio.stopEffect(id);
});
EM_JS(void, js_stop_all_effects, (), { Module.vantorAudio.stopAllEffects(); });

}  // namespace

bool WebAudioBackend::playMusic(const std::string& name, bool loop) {
    js_play_music(name.c_str(), loop ? 1 : 0);
    // True means only that the request was passed on; whether music sounds is for isMusicPlaying
    // to tell.
    return true;
}
void WebAudioBackend::stopMusic() { js_stop_music(); }
bool WebAudioBackend::isMusicPlaying() const { return js_is_music_playing() != 0; }
void WebAudioBackend::setMusicVolume(float volume) { js_set_music_volume(volume); }

unsigned WebAudioBackend::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    unsigned id = nextId_++;
    // After 4294967295 the unsigned counter wraps to 0 and is moved on to 1.
    if (nextId_ == 0) nextId_ = 1;  // ids are > 0
    js_play_effect(id, name.c_str(), loop ? 1 : 0, pitch, pan, gain);
    return id;
}
void WebAudioBackend::pauseEffect(unsigned id) { js_effect(id, 0); }
void WebAudioBackend::resumeEffect(unsigned id) { js_effect(id, 1); }
void WebAudioBackend::stopEffect(unsigned id) { js_effect(id, 2); }
void WebAudioBackend::stopAllEffects() { js_stop_all_effects(); }

}  // namespace engine
