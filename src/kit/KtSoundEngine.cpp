/*
 * Passes music and effect requests to the audio engine, filtered by stored switches. getInstance()
 * reads the switches once, when it creates the object. Later calls check them before starting a
 * sound and record what a switch change must act on: the current music with its loop flag, and the
 * ids of looping effects. The setters update the flag first and then stop, restart, pause or
 * resume sounds through that record.
 */
#include "kit/KtSoundEngine.h"

#include <new>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Singletons.h"
#include "engine/platform/KeyValueStore.h"

namespace {

KtSoundEngine* g_soundEngine = nullptr;

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

}  // namespace

KtSoundEngine* KtSoundEngine::getInstance() {
    if (!g_soundEngine) {
        g_soundEngine = new (std::nothrow) KtSoundEngine();
        if (!g_soundEngine) return nullptr;
        engine::registerSingletonRelease(&KtSoundEngine::releaseInstance);
        g_soundEngine->readData();
    }
    return g_soundEngine;
}

void KtSoundEngine::releaseInstance() {
    KtSoundEngine* old = g_soundEngine;
    // Cleared before the release, so code running during destruction cannot be handed the dying
    // object.
    g_soundEngine = nullptr;
    if (old) old->release();
}

void KtSoundEngine::readData() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    // The default is true, so a profile that has never stored a switch starts with sound on.
    soundEnable = store->getBoolForKey(data_IsSoundEnable, true);
    bgmEnable = store->getBoolForKey(data_IsBGMEnable, true);
    effectEnable = store->getBoolForKey(data_IsEffectEnable, true);
}

// Writes all three switches, so an effect switch changed earlier is also stored when the master or
// music switch is saved.
void KtSoundEngine::saveData() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    store->setBoolForKey(data_IsSoundEnable, soundEnable);
    store->setBoolForKey(data_IsBGMEnable, bgmEnable);
    store->setBoolForKey(data_IsEffectEnable, effectEnable);
    store->flush();
}

void KtSoundEngine::playBgm(const std::string& name, bool loop) {
    if (name.empty()) {
        audio()->stopBackgroundMusic();
        currentBgm.clear();
        currentBgmLoop = loop;
        return;
    }
    // Asking for the music already playing leaves it running without a restart; the new loop value
    // is then ignored.
    if (name == currentBgm && audio()->isBackgroundMusicPlaying()) return;
    audio()->stopBackgroundMusic();
    if (soundEnable && bgmEnable) audio()->playBackgroundMusic(name, loop);
    // Recorded even when the switches kept it silent, so switching sound on later starts it.
    currentBgm = name;
    currentBgmLoop = loop;
}

// currentBgm is kept, so playBgm() with the same name, or switching music off and on, starts it
// again.
void KtSoundEngine::stopBgm() { audio()->stopBackgroundMusic(); }

void KtSoundEngine::playEffect(const std::string& name) {
    if (name.empty() || !soundEnable || !effectEnable) return;
    audio()->playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void KtSoundEngine::playLoopEffect(const std::string& name) {
    // A name already in the map is refused, because a second id would overwrite the first and
    // leave that loop impossible to stop by name.
    if (name.empty() || !soundEnable || !effectEnable || loopEffects.count(name)) return;
    unsigned id = audio()->playEffect(name, true, 1.0f, 0.0f, 1.0f);
    // A sound that could not start is not remembered, so a later call may try again.
    if (id != 0) loopEffects[name] = id;
}

void KtSoundEngine::stopLoopEffect(const std::string& name) {
    auto it = loopEffects.find(name);
    if (it == loopEffects.end()) return;
    audio()->stopEffect(it->second);
    loopEffects.erase(it);
}

void KtSoundEngine::setSoundEnable(bool on) {
    if (on == soundEnable) return;
    // Must be set before playBgm() below, which reads it to decide whether the music may sound.
    soundEnable = on;
    if (!on) {
        audio()->stopBackgroundMusic();
        pauseLoopEffects();
    } else {
        // This passes currentBgm by reference into playBgm(), so playBgm() must not clear it
        // before its last use of the name.
        if (!currentBgm.empty()) playBgm(currentBgm, currentBgmLoop);
        resumeLoopEffects();
    }
    saveData();
}

void KtSoundEngine::setBGMEnable(bool on) {
    if (on == bgmEnable) return;
    bgmEnable = on;
    if (!on) {
        audio()->stopBackgroundMusic();
    } else if (!currentBgm.empty()) {
        playBgm(currentBgm, currentBgmLoop);
    }
    saveData();
}

void KtSoundEngine::setEffectEnable(bool on) {
    effectEnable = on;
    if (on) {
        resumeLoopEffects();
    } else {
        pauseLoopEffects();
    }
}

void KtSoundEngine::setBgmVolume(float volume) { audio()->setBackgroundMusicVolume(volume); }

// Paused loops stay in the map with their ids, so resumeLoopEffects() and stopLoopEffect() can
// still reach them.
void KtSoundEngine::pauseLoopEffects() {
    for (const auto& entry : loopEffects) audio()->pauseEffect(entry.second);
}

void KtSoundEngine::resumeLoopEffects() {
    for (const auto& entry : loopEffects) audio()->resumeEffect(entry.second);
}
