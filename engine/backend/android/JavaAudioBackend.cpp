/*
 * Plays sound by calling the static methods of a Java class through JNI. The constructor looks up
 * the class and its method IDs once. Each later call gets the thread's JNIEnv from env(), checks
 * that its slot in ids_ was found, makes the call and ends in failed(). A missing class, a missing
 * method or a Java exception thus becomes silence or a default answer, and the game needs no
 * special case for it.
 */
#include "engine/backend/android/JavaAudioBackend.h"

#include <cstdarg>

#include "engine/base/Log.h"

namespace engine {

namespace {
const char* kAudioClass = "com/qbrt/vantor/VantorAudio";
}

// The order must be that of the Slot enum: the constructor fills ids_ by index and the calls read
// it by Slot. PlayEffect is 4, for example, and entry 4 takes a string, a boolean and three floats
// and answers an int.
const JavaAudioBackend::Method JavaAudioBackend::kMethods[9] = {
    {"playMusic", "(Ljava/lang/String;Z)Z"},
    {"stopMusic", "()V"},
    {"isMusicPlaying", "()Z"},
    {"setMusicVolume", "(F)V"},
    {"playEffect", "(Ljava/lang/String;ZFFF)I"},
    {"pauseEffect", "(I)V"},
    {"resumeEffect", "(I)V"},
    {"stopEffect", "(I)V"},
    {"stopAllEffects", "()V"},
};

JavaAudioBackend::JavaAudioBackend(JNIEnv* env) {
    // Without a VM class_ stays null too, so env() answers null and every call returns its
    // default.
    if (!env || env->GetJavaVM(&vm_) != JNI_OK) return;
    jclass local = env->FindClass(kAudioClass);
    if (env->ExceptionCheck() || !local) {
        env->ExceptionClear();
        log("JavaAudioBackend: no class %s; the game plays silent", kAudioClass);
        return;
    }
    // FindClass gives a local reference, which ends with the native call that made it. The global
    // one keeps the class loaded, and with it the method IDs valid.
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    for (int i = 0; i < 9; ++i) {
        ids_[i] = env->GetStaticMethodID(class_, kMethods[i].name, kMethods[i].signature);
        if (env->ExceptionCheck() || !ids_[i]) {
            env->ExceptionClear();
            // A null ID turns off this one call only; the other methods keep working.
            ids_[i] = nullptr;
            log("JavaAudioBackend: no method %s%s", kMethods[i].name, kMethods[i].signature);
        }
    }
}

JavaAudioBackend::~JavaAudioBackend() {
    if (JNIEnv* e = env()) {
        // Both stops go through class_, so they must come before its reference is deleted.
        callVoid(StopAllEffects);
        callVoid(StopMusic);
        if (class_) e->DeleteGlobalRef(class_);
    }
}

JNIEnv* JavaAudioBackend::env() const {
    if (!vm_ || !class_) return nullptr;
    JNIEnv* e = nullptr;
    // A JNIEnv belongs to one thread, so it is asked for at each call and not stored. GetEnv
    // answers only on a thread already attached to the VM.
    if (vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return e;
}

// After a call: a Java exception is logged and cleared, and the call answers its default.
bool JavaAudioBackend::failed(JNIEnv* e, Slot slot) const {
    if (!e->ExceptionCheck()) return false;
    e->ExceptionClear();
    log("JavaAudioBackend: %s threw", kMethods[slot].name);
    return true;
}

// The compiler checks no argument here: they must match the slot's signature in kMethods in number
// and type.
void JavaAudioBackend::callVoid(Slot slot, ...) const {
    JNIEnv* e = env();
    if (!e || !ids_[slot]) return;
    va_list args;
    va_start(args, slot);
    e->CallStaticVoidMethodV(class_, ids_[slot], args);
    va_end(args);
    failed(e, slot);
}

bool JavaAudioBackend::playMusic(const std::string& name, bool loop) {
    JNIEnv* e = env();
    if (!e || !ids_[PlayMusic]) return false;
    jstring text = e->NewStringUTF(name.c_str());
    jboolean ok = e->CallStaticBooleanMethod(class_, ids_[PlayMusic], text, static_cast<jboolean>(loop));
    // JNI allows this call while an exception is pending, so the string can be released before
    // failed() looks.
    e->DeleteLocalRef(text);
    // failed() comes first because the result of a call that threw means nothing.
    return !failed(e, PlayMusic) && ok != JNI_FALSE;
}

void JavaAudioBackend::stopMusic() { callVoid(StopMusic); }

bool JavaAudioBackend::isMusicPlaying() const {
    JNIEnv* e = env();
    if (!e || !ids_[IsMusicPlaying]) return false;
    jboolean playing = e->CallStaticBooleanMethod(class_, ids_[IsMusicPlaying]);
    return !failed(e, IsMusicPlaying) && playing != JNI_FALSE;
}

// Floats pass through varargs as doubles, as the JNI's ...V calls expect.
void JavaAudioBackend::setMusicVolume(float volume) { callVoid(SetMusicVolume, static_cast<double>(volume)); }

unsigned JavaAudioBackend::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    JNIEnv* e = env();
    if (!e || !ids_[PlayEffect]) return 0;
    jstring text = e->NewStringUTF(name.c_str());
    jint id = e->CallStaticIntMethod(class_, ids_[PlayEffect], text, static_cast<jboolean>(loop),
                                     static_cast<jfloat>(pitch), static_cast<jfloat>(pan), static_cast<jfloat>(gain));
    e->DeleteLocalRef(text);
    // 0 means no effect was started. A negative answer is folded into it: cast to unsigned, -1
    // would look like the valid id 4294967295.
    if (failed(e, PlayEffect) || id <= 0) return 0;
    return static_cast<unsigned>(id);
}

void JavaAudioBackend::pauseEffect(unsigned id) { callVoid(PauseEffect, static_cast<jint>(id)); }
void JavaAudioBackend::resumeEffect(unsigned id) { callVoid(ResumeEffect, static_cast<jint>(id)); }
void JavaAudioBackend::stopEffect(unsigned id) { callVoid(StopEffect, static_cast<jint>(id)); }
void JavaAudioBackend::stopAllEffects() { callVoid(StopAllEffects); }

}  // namespace engine
