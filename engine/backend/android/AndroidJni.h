#pragma once
#include <jni.h>

#include <string>

namespace engine {

class AndroidBackend;

// The one Android port of the process, made by the app's start native (after the app has
// registered itself, as a port's main does): the APK's assets through the activity's asset
// manager, the app's files folder, the device's language and settings, the platform's sound.
// Log lines go to Android's log under the tag "vantor". Android only.
void startAndroidPort(JNIEnv* env, jobject assetManager, const std::string& filesDir, const std::string& language,
                      bool reduceMotion, bool powerSave);
AndroidBackend* androidPort();

// A Java string as UTF-8 (empty for null).
std::string javaText(JNIEnv* env, jstring text);

}  // namespace engine
