#pragma once
#include <jni.h>

// The engine's Android glue calls this once the game library is loaded, before launching: it
// creates the game's application object, replacing any earlier one.
extern "C" {
JNIEXPORT void JNICALL vantor_android_app_init(JNIEnv* env);
}
