// The native side of com/qbrt/vantor/VantorNative: the activity's view call-backs, its tick, input
// and lifecycle reach the one AndroidBackend. Every call but touch and key arrives on the GL thread.
#include "engine/backend/android/AndroidJni.h"

#include <android/asset_manager_jni.h>
#include <android/log.h>

#include <cmath>
#include <memory>

#include "engine/backend/android/AndroidBackend.h"
#include "engine/backend/android/JavaAudioBackend.h"
#include "engine/backend/android/NdkAssetManager.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Made once by startAndroidPort and not replaced afterwards; until then each entry point finds it
// null and does nothing or answers false.
std::unique_ptr<AndroidBackend> g_port;
jobject g_assetManager = nullptr;  // a global reference: the asset manager outlives the call

int androidPriority(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return ANDROID_LOG_DEBUG;
        case LogLevel::Info: return ANDROID_LOG_INFO;
        case LogLevel::Warning: return ANDROID_LOG_WARN;
        case LogLevel::Error: return ANDROID_LOG_ERROR;
    }
    return ANDROID_LOG_INFO;
}

}  // namespace

// A null string gives an empty one, as does a failed GetStringUTFChars, which must then not be
// released. The characters are copied before the release that ends them.
std::string javaText(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(text, chars);
    return out;
}

AndroidBackend* androidPort() { return g_port.get(); }

void startAndroidPort(JNIEnv* env, jobject assetManager, const std::string& filesDir, const std::string& language,
                      bool reduceMotion, bool powerSave) {
    // The arguments of a later call are dropped too, so changed reduce motion or battery saver
    // values reach the running port through deviceSettings.
    if (g_port) return;  // the activity made again (a turn, a new task): the game goes on
    setLogSink([](LogLevel level, const std::string& line) {
        __android_log_write(androidPriority(level), "vantor", line.c_str());
    });
    setLogEcho(false);
    // The AAssetManager taken from this object is valid only while the Java object lives, and the
    // argument's local reference ends with the JNI call.
    g_assetManager = env->NewGlobalRef(assetManager);
    AAssetManager* manager = AAssetManager_fromJava(env, g_assetManager);
    JavaVM* vm = nullptr;
    // A JNIEnv belongs to one thread, so the sound factory below keeps the VM and asks it for the
    // environment of whichever thread runs it.
    env->GetJavaVM(&vm);
    AndroidOptions options;
    options.filesDir = filesDir;
    options.language = language;
    options.reduceMotion = reduceMotion;
    options.powerSave = powerSave;
    options.assets = [manager]() -> std::unique_ptr<AssetSource> {
        return std::make_unique<AndroidAssetSource>(ndkAssetManagerCalls(manager));
    };
    options.audio = [vm]() -> std::unique_ptr<AudioBackend> {
        JNIEnv* e = nullptr;
        // GetEnv does not attach a thread: on one the VM doesn't know it fails, and the null
        // answer means no sound device.
        if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) return nullptr;
        return std::make_unique<JavaAudioBackend>(e);
    };
    // This makes the runner but does not launch the app, which waits for the first surfaceChanged
    // with a positive size.
    g_port = std::make_unique<AndroidBackend>(options);
}

}  // namespace engine

using engine::g_port;

extern "C" {

JNIEXPORT void JNICALL Java_com_qbrt_vantor_VantorNative_surfaceCreated(JNIEnv*, jclass) {
    if (g_port) g_port->surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_qbrt_vantor_VantorNative_surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    if (g_port) g_port->surfaceChanged(width, height);
}

JNIEXPORT jboolean JNICALL Java_com_qbrt_vantor_VantorNative_tick(JNIEnv*, jclass, jlong nanos) {
    // Nanoseconds become the runner's seconds: 1500000000 gives 1.5. The activity must pass the
    // same clock it compares nextFrameDueNanos with.
    return g_port && g_port->tick(static_cast<double>(nanos) / 1e9) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_qbrt_vantor_VantorNative_drawFrame(JNIEnv*, jclass) {
    if (g_port) g_port->drawFrame();
}

JNIEXPORT void JNICALL Java_com_qbrt_vantor_VantorNative_pause(JNIEnv*, jclass) {
    if (g_port) g_port->pause();
}

JNIEXPORT void JNICALL Java_com_qbrt_vantor_VantorNative_resume(JNIEnv*, jclass) {
    if (g_port) g_port->resume();
}

JNIEXPORT void JNICALL Java_com_qbrt_vantor_VantorNative_deviceSettings(JNIEnv*, jclass, jboolean reduceMotion,
                                                                        jboolean powerSave) {
    if (g_port) g_port->deviceSettings(reduceMotion != JNI_FALSE, powerSave != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_qbrt_vantor_VantorNative_touch(JNIEnv*, jclass, jint action, jfloat x, jfloat y) {
    // Only queued here, under the port's lock; the pixels become design points when the GL thread
    // next takes the queue.
    if (g_port) g_port->touch(action, x, y);
}

JNIEXPORT jboolean JNICALL Java_com_qbrt_vantor_VantorNative_key(JNIEnv*, jclass, jint code, jboolean pressed) {
    // False also before the port exists, so the key is then left to the system.
    return g_port && g_port->key(code, pressed != JNI_FALSE) ? JNI_TRUE : JNI_FALSE;
}

// Nanoseconds on the activity's clock (System.nanoTime); Long.MAX_VALUE when no step is wanted.
JNIEXPORT jlong JNICALL Java_com_qbrt_vantor_VantorNative_nextFrameDueNanos(JNIEnv*, jclass) {
    const double due = g_port ? g_port->nextFrameDue() : INFINITY;
    // Converting infinity or a double beyond the range of jlong is undefined, so both are caught
    // first; 9.2e18 lies just below the largest jlong. A due time of 2.5 passes and gives
    // 2500000000, and 0, set when input waits, stays 0: at once.
    if (!std::isfinite(due) || due * 1e9 >= 9.2e18) return static_cast<jlong>(9223372036854775807LL);
    return static_cast<jlong>(due * 1e9);
}

}  // extern "C"
