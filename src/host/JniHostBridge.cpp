/*
 * Carries the game's questions and requests to static Java methods, and the host's ad
 * announcements back to KtAdManager. JNI_OnLoad stores the VM and installs the bridge in
 * PlatformHandler. Each override then goes through one of four call helpers, which build a
 * StaticCall to find the class and method, make the call if it is ready, and check for an
 * exception straight after. Environment, class and method id are looked up anew for each call. The
 * exported callbacks go directly to KtAdManager and do not need the bridge object.
 */
#include "host/JniHostBridge.h"

#include <new>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/base/Utf8.h"
#include "host/KtAdManager.h"
#include "host/PlatformHandler.h"

namespace {

// While this is null currentEnv() returns null, so each bridge call gives its default.
JavaVM* g_javaVM = nullptr;
JniHostBridge* g_jniBridge = nullptr;

// Android's jni.h declares AttachCurrentThread(JNIEnv**, void*), the JDK's (void**, void*): the
// argument type is taken from whichever member the header declares.
template <typename EnvOut>
jint attachWith(JavaVM* vm, JNIEnv** env, jint (JavaVM::*attach)(EnvOut*, void*)) {
    // EnvOut is deduced from the member pointer. With Android's header it is JNIEnv and the cast
    // changes nothing; with the JDK's it is void and JNIEnv** becomes void**.
    return (vm->*attach)(reinterpret_cast<EnvOut*>(env), nullptr);
}

// The calling thread's environment, attaching the thread when it is not yet known to the VM.
JNIEnv* currentEnv() {
    if (!g_javaVM) return nullptr;
    JNIEnv* env = nullptr;
    jint status = g_javaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // A detached thread is the one status that can be mended here; another failure, such as an
    // unsupported version, gives no environment.
    if (status == JNI_EDETACHED) {
        if (attachWith(g_javaVM, &env, &JavaVM::AttachCurrentThread) != JNI_OK) {
            engine::log("host: cannot attach this thread to the Java VM");
            return nullptr;
        }
    } else if (status != JNI_OK) {
        engine::log("host: no JNI environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
    return env;
}

// True when a Java exception was pending; it is cleared, so the next JNI call is legal.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// One static call: the class and method are looked up, the local class reference released.
class StaticCall {
public:
    StaticCall(const std::string& className, const char* method, const char* signature)
        : method_(method), env_(currentEnv()) {
        // Without an environment id_ stays null, so ready() is false and the caller returns its
        // default.
        if (!env_) return;
        cls_ = env_->FindClass(className.c_str());
        // The pending exception is cleared first: no JNI call is legal while one is pending.
        if (clearException(env_) || !cls_) {
            cls_ = nullptr;
            engine::log("host: no class %s; %s answers its default", className.c_str(), method);
            return;
        }
        // Name and signature must both match, or the lookup leaves an exception pending. It can
        // also run the class's static initializer, which may throw. In either case cls_ stays set,
        // so the destructor still releases it.
        id_ = env_->GetStaticMethodID(cls_, method, signature);
        if (clearException(env_) || !id_) {
            id_ = nullptr;
            engine::log("host: no method %s%s; it answers its default", method, signature);
        }
    }
    // A native thread attached to the VM has no Java frame whose return would free local
    // references, so they would pile up without this.
    ~StaticCall() {
        if (cls_) env_->DeleteLocalRef(cls_);
    }
    // A copy would release the same class reference a second time.
    StaticCall(const StaticCall&) = delete;
    StaticCall& operator=(const StaticCall&) = delete;

    // One test covers the whole lookup: id_ is set only after the environment and the class were
    // found.
    bool ready() const { return id_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass cls() const { return cls_; }
    jmethodID id() const { return id_; }
    // After the call: false (and a log line) when it threw.
    bool succeeded() const {
        // Although const, this clears the pending exception, so it must follow each Java call even
        // when its result is of no interest.
        if (!clearException(env_)) return true;
        engine::log("host: %s threw; it answers its default", method_);
        return false;
    }

private:
    // The pointer is kept, not the text, so the name must outlive this object; the overrides pass
    // string literals.
    const char* method_;
    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
};

// Java's own "UTF" is modified UTF-8 (NUL and characters above U+FFFF are spelt differently), so
// the UTF-16 units are converted here. An unpaired surrogate makes the text unusable.
bool utf16ToUtf8(const std::vector<jchar>& units, std::string& out) {
    // On a false return out may hold the part converted so far; textOf() throws that away.
    out.clear();
    for (size_t i = 0; i < units.size(); ++i) {
        unsigned int u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            // The bounds test comes first, so a high surrogate at the very end fails without
            // reading past the vector.
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
            unsigned int low = units[++i];
            // Each half carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The ++i above has consumed the low half, so the loop does not meet it again
            // as a lone one.
            engine::Utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        } else {
            engine::Utf8::append(out, u);
        }
    }
    return true;
}

std::string textOf(JNIEnv* env, jstring s, const char* method) {
    // Null is an ordinary answer here and gives an empty text without a log line.
    if (!s) return {};
    jsize length = env->GetStringLength(s);
    std::vector<jchar> units(static_cast<size_t>(length > 0 ? length : 0));
    // The units are copied into our own buffer, so there is no pinned string data to hand back to
    // the VM.
    if (length > 0) env->GetStringRegion(s, 0, length, units.data());
    std::string text;
    // The exception check runs first: after a failed copy the units are not worth converting, and
    // the exception must not stay pending.
    if (clearException(env) || !utf16ToUtf8(units, text)) {
        engine::log("host: %s gave a text that is not well-formed; using an empty text", method);
        return {};
    }
    return text;
}

}  // namespace

JniHostBridge* JniHostBridge::getInstance() {
    if (!g_jniBridge) {
        g_jniBridge = new (std::nothrow) JniHostBridge();
        if (g_jniBridge) engine::registerSingletonRelease(&JniHostBridge::releaseInstance);
    }
    return g_jniBridge;
}

void JniHostBridge::releaseInstance() {
    delete g_jniBridge;
    g_jniBridge = nullptr;
}

void JniHostBridge::setJavaVM(JavaVM* vm) {
    // The VM is stored before the source is installed, so a bridge reached through PlatformHandler
    // already has it.
    g_javaVM = vm;
    // With a VM the host is asked through JNI; without one the desktop host answers again.
    PlatformHandler::BridgeSource source = nullptr;
    // The source calls getInstance() each time it runs instead of holding a pointer, so it does
    // not dangle after releaseInstance().
    if (vm) source = []() -> HostBridge* { return JniHostBridge::getInstance(); };
    PlatformHandler::setPlatformBridge(source);
}
JavaVM* JniHostBridge::getJavaVM() { return g_javaVM; }

// FindClass expects the name with slashes, as in HOST_CLASS, not with dots.
JniHostBridge::JniHostBridge(std::string className) : className_(std::move(className)) {}

bool JniHostBridge::callBool(const char* method) {
    StaticCall call(className_, method, "()Z");
    if (!call.ready()) return false;
    jboolean answer = call.env()->CallStaticBooleanMethod(call.cls(), call.id());
    // succeeded() is evaluated first because the returned value means nothing after a throw.
    return call.succeeded() && answer != JNI_FALSE;
}

std::string JniHostBridge::callString(const char* method) {
    StaticCall call(className_, method, "()Ljava/lang/String;");
    if (!call.ready()) return {};
    auto answer = static_cast<jstring>(call.env()->CallStaticObjectMethod(call.cls(), call.id()));
    // After a throw there is no usable reference, so the function leaves before answer is touched.
    if (!call.succeeded()) return {};
    std::string text = textOf(call.env(), answer, method);
    // The text is already a copy by now, so the Java string can be released.
    if (answer) call.env()->DeleteLocalRef(answer);
    return text;
}

void JniHostBridge::callVoid(const char* method) {
    StaticCall call(className_, method, "()V");
    if (!call.ready()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.id());
    // The result is ignored; the call is made to clear and log an exception.
    call.succeeded();
}

void JniHostBridge::callVoidWithBool(const char* method, bool flag) {
    StaticCall call(className_, method, "(Z)V");
    if (!call.ready()) return;
    // The argument goes through a variadic call, where the compiler cannot check it against the
    // signature; the "(Z)V" above must agree with what is passed.
    call.env()->CallStaticVoidMethod(call.cls(), call.id(), static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
    call.succeeded();
}

// Each text must equal the Java method's name. A mismatch still compiles and shows up at run time
// as a log line and the default answer.
bool JniHostBridge::isShowSplashScene() { return callBool("isShowSplashScene"); }
std::string JniHostBridge::getGameAgeStr() { return callString("getGameAgeStr"); }
std::string JniHostBridge::getGameTitleStr() { return callString("getGameTitleStr"); }
bool JniHostBridge::isBangsScreen() { return callBool("isBangsScreen"); }
bool JniHostBridge::isCanHoldBanner() { return callBool("isCanHoldBanner"); }
void JniHostBridge::showExitView() { callVoid("showExitView"); }
bool JniHostBridge::isShowAboutBtn() { return callBool("isShowAboutBtn"); }
void JniHostBridge::showAbout() { callVoid("showAbout"); }
bool JniHostBridge::isShowMoreGameBtn() { return callBool("isShowMoreGameBtn"); }
void JniHostBridge::showMoreGame() { callVoid("showMoreGame"); }
bool JniHostBridge::isShowRateGameBtn() { return callBool("isShowRateGameBtn"); }
void JniHostBridge::rateGame() { callVoid("rateGame"); }
void JniHostBridge::loadInterstitialAd() { callVoid("loadInterstitialAd"); }
void JniHostBridge::showInterstitialAd() { callVoid("showInterstitialAd"); }
void JniHostBridge::loadRewardAd() { callVoid("loadRewardAd"); }
void JniHostBridge::showRewardAd() { callVoid("showRewardAd"); }
void JniHostBridge::setBannerAdVisible(bool visible) { callVoidWithBool("setBannerAdVisible", visible); }

extern "C" {

// The VM finds this function by its name, which spells out package, class and method. Renaming the
// Java class therefore means changing HOST_CLASS and these exported names together.
JNIEXPORT void JNICALL Java_com_qbrt_hostbridge_PlatformHandler_rewardAdHandle(JNIEnv*, jclass, jboolean success) {
    if (KtAdManager* ads = KtAdManager::getInstance()) ads->rewardHandle(success != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_qbrt_hostbridge_PlatformHandler_interstitialAdReady(JNIEnv*, jclass, jboolean ready) {
    if (KtAdManager* ads = KtAdManager::getInstance()) ads->setInterstitialAdReady(ready != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_qbrt_hostbridge_PlatformHandler_rewardAdReady(JNIEnv*, jclass, jboolean ready) {
    if (KtAdManager* ads = KtAdManager::getInstance()) ads->setRewardAdReady(ready != JNI_FALSE);
}

// Runs while the library is being loaded, before Java can call the callbacks above. The returned
// version matches the one currentEnv() asks for; a VM that does not support it refuses the
// library.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHostBridge::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

}  // extern "C"
