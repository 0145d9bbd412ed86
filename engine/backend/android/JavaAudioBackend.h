#pragma once
#include <jni.h>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound on Android through the platform's own players: the static methods of the Java class
// com/qbrt/vantor/VantorAudio (effects on a SoundPool, the music on a MediaPlayer, both reading
// the APK's assets by the package's names). Calls are made on the GL thread, a Java thread.
class JavaAudioBackend : public AudioBackend {
public:
    // The class is found once, here (on a thread that runs the app's class loader).
    explicit JavaAudioBackend(JNIEnv* env);
    ~JavaAudioBackend() override;
    JavaAudioBackend(const JavaAudioBackend&) = delete;
    JavaAudioBackend& operator=(const JavaAudioBackend&) = delete;

    bool playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    // Every static method this calls, with its JNI signature (checked against the built class).
    struct Method {
        const char* name;
        const char* signature;
    };
    static const Method kMethods[9];

private:
    enum Slot {
        PlayMusic,
        StopMusic,
        IsMusicPlaying,
        SetMusicVolume,
        PlayEffect,
        PauseEffect,
        ResumeEffect,
        StopEffect,
        StopAllEffects
    };
    JNIEnv* env() const;
    void callVoid(Slot slot, ...) const;
    bool failed(JNIEnv* e, Slot slot) const;

    JavaVM* vm_ = nullptr;
    jclass class_ = nullptr;  // a global reference
    jmethodID ids_[9] = {};
};

}  // namespace engine
