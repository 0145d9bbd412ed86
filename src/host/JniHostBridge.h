#pragma once
#include <jni.h>

#include <string>

#include "host/HostBridge.h"

// The host bridge on Android: each call looks up a static method of the host class by name and
// JNI signature on the calling thread's JNI environment, calls it, clears any Java exception it
// left, releases its local references, and falls back to the method's default answer whenever
// the class, the method or the call fails. Java strings become UTF-8; a null string, or one that
// is not well-formed UTF-16, becomes an empty text.
class JniHostBridge : public HostBridge {
public:
    // The host application's Java class: its name is the host's, and the exported callbacks below
    // carry it.
    static constexpr const char* HOST_CLASS = "com/qbrt/hostbridge/PlatformHandler";

    // The bridge PlatformHandler uses once a Java VM is known.
    static JniHostBridge* getInstance();
    static void releaseInstance();

    // The VM comes from JNI_OnLoad when the host loads the game library, or from this setter.
    // The VM lives as long as the process, so it is kept apart from the single instances.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // A bridge to another class: tests use it to see the fallbacks of a missing class.
    explicit JniHostBridge(std::string className = HOST_CLASS);

    bool isShowSplashScene() override;
    std::string getGameAgeStr() override;
    std::string getGameTitleStr() override;
    bool isBangsScreen() override;
    bool isCanHoldBanner() override;
    void showExitView() override;
    bool isShowAboutBtn() override;
    void showAbout() override;
    bool isShowMoreGameBtn() override;
    void showMoreGame() override;
    bool isShowRateGameBtn() override;
    void rateGame() override;
    void loadInterstitialAd() override;
    void showInterstitialAd() override;
    void loadRewardAd() override;
    void showRewardAd() override;
    void setBannerAdVisible(bool visible) override;

private:
    bool callBool(const char* method);
    std::string callString(const char* method);
    void callVoid(const char* method);
    void callVoidWithBool(const char* method, bool flag);

    std::string className_;
};

// The host's callbacks into the game, under the JNI names of the host class's static native
// methods. Any non-zero boolean counts as true. Called on the game's main thread.
extern "C" {
JNIEXPORT void JNICALL Java_com_qbrt_hostbridge_PlatformHandler_rewardAdHandle(JNIEnv* env, jclass cls,
                                                                               jboolean success);
JNIEXPORT void JNICALL Java_com_qbrt_hostbridge_PlatformHandler_interstitialAdReady(JNIEnv* env, jclass cls,
                                                                                    jboolean ready);
JNIEXPORT void JNICALL Java_com_qbrt_hostbridge_PlatformHandler_rewardAdReady(JNIEnv* env, jclass cls, jboolean ready);
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}
