# The Android build's C libraries: NDK builds of Debian's source packages, one prefix an ABI
# (scripts/android-deps, which the Gradle build runs before configuring).
if(NOT ANDROID)
  message(FATAL_ERROR "VANTOR_PLATFORM=android is configured with the NDK's toolchain file (the Gradle build does it)")
endif()
set(VANTOR_ANDROID_DEPS "${CMAKE_SOURCE_DIR}/build/android/deps/${ANDROID_ABI}/prefix" CACHE PATH
  "Prefix of the Android build's libraries for this ABI")
if(NOT EXISTS ${VANTOR_ANDROID_DEPS}/lib/libharfbuzz.a)
  message(FATAL_ERROR "${VANTOR_ANDROID_DEPS} has no libraries: run scripts/android-deps ${ANDROID_ABI} first")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${VANTOR_ANDROID_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${VANTOR_ANDROID_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${VANTOR_ANDROID_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
