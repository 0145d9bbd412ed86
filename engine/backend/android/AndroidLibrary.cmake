# The game on Android: one shared library, libvantor.so, that the activity loads
# (System.loadLibrary("vantor")): the engine, the game, the JNI host with its exported callbacks,
# the Android port and its JNI entry, against the NDK's GLESv2, EGL, android and log libraries.
add_library(vantor SHARED
  ${CMAKE_SOURCE_DIR}/src/app/android_main.cpp
  ${ANDROID_CORE_SOURCES}
  ${CMAKE_SOURCE_DIR}/engine/backend/android/AndroidJni.cpp
  ${CMAKE_SOURCE_DIR}/engine/backend/android/NdkAssetManager.cpp
  ${CMAKE_SOURCE_DIR}/engine/backend/android/JavaAudioBackend.cpp)
target_link_libraries(vantor PRIVATE vantor_jni_host vantor_game vantor_engine android log)
# Nothing but the JNI entry points need be seen from outside.
target_link_options(vantor PRIVATE -Wl,--no-undefined)
