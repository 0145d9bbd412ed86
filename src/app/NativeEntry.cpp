#include "app/NativeEntry.h"

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

void logMain(const char* line) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", line);
#else
    engine::logLevel(engine::LogLevel::Debug, "main: %s", line);
#endif
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL vantor_android_app_init(JNIEnv*) {
    logMain("vantor_android_app_init: creating the application delegate");
    // The engine's application slot is the one process-wide owner: creating through it destroys
    // the delegate held before, and a second owner here would delete it twice.
    AppDelegate::registerApp();
    if (!engine::Application::createInstance()) logMain("vantor_android_app_init: the delegate could not be made");
}

}  // extern "C"
