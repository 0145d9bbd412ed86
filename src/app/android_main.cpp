// The game on Android: the activity's start native. The app registers itself and makes its
// delegate (the native entry), then the engine's Android port starts; the view's call-backs drive
// it from then on (engine/backend/android/).
#include <jni.h>

#include "app/NativeEntry.h"
#include "engine/backend/android/AndroidJni.h"

extern "C" JNIEXPORT void JNICALL Java_com_qbrt_vantor_VantorNative_start(JNIEnv* env, jclass, jobject assets,
                                                                          jstring filesDir, jstring language,
                                                                          jboolean reduceMotion, jboolean powerSave) {
    if (engine::androidPort()) return;
    vantor_android_app_init(env);
    engine::startAndroidPort(env, assets, engine::javaText(env, filesDir), engine::javaText(env, language),
                             reduceMotion != JNI_FALSE, powerSave != JNI_FALSE);
}
