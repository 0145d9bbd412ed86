# The Android build's C libraries: NDK builds of Debian's source packages, one prefix an ABI
# (scripts/android-deps, which the Gradle build runs before configuring).
if(NOT ANDROID)
  message(FATAL_ERROR "VANTOR_PLATFORM=android is configured with the NDK's toolchain file (the Gradle build does it)")
endif()
set(VANTOR_ANDROID_DEPS "${CMAKE_SOURCE_DIR}/build/android/deps/${ANDROID_ABI}/prefix" CACHE PATH
  "Prefix of the Android build's libraries for this ABI")
vantor_use_deps_prefix(${VANTOR_ANDROID_DEPS} "scripts/android-deps ${ANDROID_ABI}")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
