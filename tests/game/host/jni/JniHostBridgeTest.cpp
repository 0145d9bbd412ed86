// The JNI bridge against a real JVM and the small Java host class of tests/java.
#include "host/JniHostBridge.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/Headless.h"
#include "game/host/HostTestSupport.h"
#include "host/DesktopHost.h"
#include "host/KtAdManager.h"
#include "host/PlatformHandler.h"

namespace {

using hosttest::RewardListener;

// Runs the bridge against one in-process JVM whose host class keeps its switches and its call log
// in static fields. A test sets those fields through Host, asks PlatformHandler a question or
// makes a request, then reads back with takeCalls which Java methods ran. Calls in the other
// direction, from Java into the game, go through the natives bound when the JVM starts. The
// fixture hands the VM to the bridge before each test and resets the Java state, which would
// otherwise carry over. After each test it fails on a pending exception or a JVM warning.
constexpr const char* kHostClass = "com/qbrt/hostbridge/PlatformHandler";

// What the JVM prints (with -Xcheck:jni it warns about leaked local references and ignored
// exceptions); kept so the tests can see that the bridge gives it nothing to warn about.
std::string& jvmOutput() {
    static std::string out;
    return out;
}

// Stands in for vfprintf inside the JVM, so it returns the formatted length as vfprintf would.
jint JNICALL captureJvmOutput(FILE*, const char* format, va_list args) {
    char line[1024];
    int n = std::vsnprintf(line, sizeof line, format, args);
    // vsnprintf returns the untruncated length, so n can exceed 1023; the buffer is still
    // terminated and its cut text is kept. On an error n is negative and nothing is added.
    if (n > 0) jvmOutput() += line;
    return n;
}

// The three natives of the host class are bound to the game's exported functions, found by their
// exact JNI names as the JVM would find them in the game's library.
void bindNatives(JNIEnv* env) {
    struct Native {
        const char* method;
        const char* symbol;
    };
    // All three share one signature, "(Z)V": a boolean in, nothing out.
    const Native natives[] = {
        {"rewardAdHandle", "Java_com_qbrt_hostbridge_PlatformHandler_rewardAdHandle"},
        {"interstitialAdReady", "Java_com_qbrt_hostbridge_PlatformHandler_interstitialAdReady"},
        {"rewardAdReady", "Java_com_qbrt_hostbridge_PlatformHandler_rewardAdReady"},
    };
    std::vector<JNINativeMethod> methods;
    for (const Native& n : natives) {
        // RTLD_DEFAULT searches the dynamic symbols of the running program, so a function that is
        // linked in but not exported comes back null here.
        void* fn = dlsym(RTLD_DEFAULT, n.symbol);
        if (!fn) {
            std::fprintf(stderr, "native callback %s is not exported\n", n.symbol);
            // Aborts because this runs while the shared JVM is being set up, before any test could
            // report a failure usefully.
            std::abort();
        }
        // JNINativeMethod declares its name and signature as plain char*, hence the casts.
        methods.push_back({const_cast<char*>(n.method), const_cast<char*>("(Z)V"), fn});
    }
    jclass cls = env->FindClass(kHostClass);
    if (!cls || env->RegisterNatives(cls, methods.data(), static_cast<jint>(methods.size())) != JNI_OK) {
        std::fprintf(stderr, "cannot bind the host class's natives\n");
        std::abort();
    }
    env->DeleteLocalRef(cls);
}

// One JVM for the whole process: a second could not be made.
JavaVM* javaVM() {
    // The static's initialiser runs on the first call; later calls return the same pointer, and
    // the VM is never destroyed.
    static JavaVM* vm = [] {
        // The options below point into this string, so it has to live until JNI_CreateJavaVM
        // returns.
        std::string classPath = std::string("-Djava.class.path=") + VANTOR_JAVA_CLASSES_DIR;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        // An option the JVM doesn't know makes the start fail; ignoring it could silently lose the
        // JNI checks the tests depend on.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            std::fprintf(stderr, "cannot start the JVM\n");
            std::abort();
        }
        // The environment is passed in because env() would call javaVM() again while its static is
        // still being initialised.
        bindNatives(env);
        return made;
    }();
    return vm;
}

// GetEnv answers for the calling thread only; on a thread not attached to the VM the result is
// null.
JNIEnv* env() {
    void* e = nullptr;
    javaVM()->GetEnv(&e, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(e);
}

// Access to the host class's static fields.
class Host {
public:
    // The class reference is a local one, valid only on the thread that made it. As a fixture
    // member, Host is built before SetUp, so this is also where the first test starts the JVM.
    Host() : cls_(env()->FindClass(kHostClass)) {}
    ~Host() { env()->DeleteLocalRef(cls_); }
    void setBool(const char* field, bool value) {
        env()->SetStaticBooleanField(cls_, env()->GetStaticFieldID(cls_, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
    }
    void setInt(const char* field, int value) {
        env()->SetStaticIntField(cls_, env()->GetStaticFieldID(cls_, field, "I"), value);
    }
    // A Java string made from UTF-16 units, so that ill-formed strings can be made too; null
    // when `units` is null.
    void setString(const char* field, const std::u16string* units) {
        jstring s = nullptr;
        // The length is passed explicitly, so embedded zeros and unpaired surrogates arrive in
        // Java unchanged.
        if (units)
            s = env()->NewString(reinterpret_cast<const jchar*>(units->data()), static_cast<jsize>(units->size()));
        env()->SetStaticObjectField(cls_, env()->GetStaticFieldID(cls_, field, "Ljava/lang/String;"), s);
        // The test thread never returns to a Java caller, which would free local references, so
        // they are deleted by hand.
        if (s) env()->DeleteLocalRef(s);
    }
    // Returns the log of host calls as "name;name;" and relies on the Java side emptying it on
    // each read. A failure yields a text that matches no expected log.
    std::string takeCalls() {
        auto s = static_cast<jstring>(
            env()->CallStaticObjectMethod(cls_, env()->GetStaticMethodID(cls_, "takeCalls", "()Ljava/lang/String;")));
        // Checked before any other JNI call, since few of them may be made with an exception
        // pending.
        if (env()->ExceptionCheck() || !s) {
            env()->ExceptionClear();
            return "(takeCalls failed)";
        }
        const char* chars = env()->GetStringUTFChars(s, nullptr);
        std::string out = chars;
        env()->ReleaseStringUTFChars(s, chars);
        env()->DeleteLocalRef(s);
        return out;
    }
    void resetAll() {
        for (const char* f : {"splash", "notch", "aboutBtn", "moreGameBtn", "rateGameBtn", "failSplash"})
            setBool(f, false);
        setString("ageStr", nullptr);
        setString("titleStr", nullptr);
        setInt("rewardAnswer", 0);
        // Comes last and throws away whatever an earlier test left in the log.
        takeCalls();
    }

private:
    jclass cls_;
};

class JniHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::start();
        JniHostBridge::setJavaVM(javaVM());
        host.resetAll();
        // Cleared after the other steps, so only output from the test body onwards can fail the
        // check in TearDown.
        jvmOutput().clear();
    }
    void TearDown() override {
        EXPECT_FALSE(env()->ExceptionCheck()) << "the bridge left a Java exception pending";
        EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput();
        JniHostBridge::setJavaVM(nullptr);
        engine::testing::stop();
    }
    KtAdManager* ads() { return KtAdManager::getInstance(); }
    Host host;
};

TEST_F(JniHostBridgeTest, PlatformHandlerAsksTheHostClassOnceAVmIsKnown) {
    EXPECT_EQ(PlatformHandler::getBridge(), JniHostBridge::getInstance());
    struct Case {
        const char* field;
        bool (*ask)();
        const char* method;
    };
    const Case cases[] = {
        {"splash", &PlatformHandler::isShowSplashScene, "isShowSplashScene"},
        {"notch", &PlatformHandler::isBangsScreen, "isBangsScreen"},
        {"aboutBtn", &PlatformHandler::isShowAboutBtn, "isShowAboutBtn"},
        {"moreGameBtn", &PlatformHandler::isShowMoreGameBtn, "isShowMoreGameBtn"},
        {"rateGameBtn", &PlatformHandler::isShowRateGameBtn, "isShowRateGameBtn"},
    };
    for (const Case& c : cases) {
        // Both values are tried, so a bridge that returned a constant would fail one round.
        for (bool value : {true, false}) {
            host.setBool(c.field, value);
            EXPECT_EQ(c.ask(), value) << c.method;
            // The exact match also shows that one question makes a single Java call.
            EXPECT_EQ(host.takeCalls(), std::string(c.method) + ";");
        }
    }
}

TEST_F(JniHostBridgeTest, JavaStringsBecomeUtf8) {
    struct Case {
        std::u16string java;
        std::string text;
    };
    // The expected text is standard UTF-8, not the modified form JNI's own UTF functions give:
    // there U+0000 would become C0 80 and the emoji six bytes. An unpaired surrogate empties the
    // whole string, so the "x" and "y" around one are lost too.
    const Case cases[] = {
        {u"12+", "12+"},
        {u"适龄提示：本游戏适合8岁以上", "适龄提示：本游戏适合8岁以上"},
        {u"smile \U0001F600", "smile \xF0\x9F\x98\x80"},  // a surrogate pair: one 4-byte character
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {u"", ""},
        {std::u16string(1, u'\xD800'), ""},  // a lone high surrogate
        {std::u16string(u"x\xDC00y", 3), ""},  // a lone low surrogate
    };
    for (const Case& c : cases) {
        host.setString("ageStr", &c.java);
        host.setString("titleStr", &c.java);
        EXPECT_EQ(PlatformHandler::getGameAgeStr(), c.text);
        EXPECT_EQ(PlatformHandler::getGameTitleStr(), c.text);
    }
    host.setString("ageStr", nullptr);
    EXPECT_EQ(PlatformHandler::getGameAgeStr(), "");
    // Position 0 means the log begins with this pair; the pairs after it aren't compared.
    EXPECT_EQ(host.takeCalls().find("getGameAgeStr;getGameTitleStr;"), 0u);
}

TEST_F(JniHostBridgeTest, RequestsReachTheHost) {
    PlatformHandler::showExitView();
    PlatformHandler::showAbout();
    PlatformHandler::showMoreGame();
    PlatformHandler::rateGame();
    PlatformHandler::setBannerAdVisible(true);
    PlatformHandler::setBannerAdVisible(false);
    EXPECT_EQ(host.takeCalls(),
              "showExitView;showAbout;showMoreGame;rateGame;setBannerAdVisible true;setBannerAdVisible false;");
}

TEST_F(JniHostBridgeTest, MethodWithAnotherSignatureGivesTheDefault) {
    // JNI looks a method up by name and full descriptor, return type included, so a boolean
    // version isn't found.
    EXPECT_FALSE(PlatformHandler::isCanHoldBanner());  // the host declares int isCanHoldBanner()
    EXPECT_EQ(host.takeCalls(), "");
    host.setBool("splash", true);
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());  // the bridge still works afterwards
}

TEST_F(JniHostBridgeTest, MethodThatThrowsGivesTheDefault) {
    host.setBool("splash", true);
    host.setBool("failSplash", true);
    // The splash field is true, so false can only be the default given after the exception.
    EXPECT_FALSE(PlatformHandler::isShowSplashScene());
    host.setBool("failSplash", false);
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());
}

TEST_F(JniHostBridgeTest, MissingClassGivesEveryDefault) {
    JniHostBridge absent("com/qbrt/hostbridge/NoSuchHost");
    // Set to true so that an answer from the real host class would show up as a failure below.
    host.setBool("splash", true);
    EXPECT_FALSE(absent.isShowSplashScene());
    EXPECT_EQ(absent.getGameAgeStr(), "");
    EXPECT_EQ(absent.getGameTitleStr(), "");
    EXPECT_FALSE(absent.isBangsScreen());
    EXPECT_FALSE(absent.isShowAboutBtn());
    absent.showRewardAd();
    absent.setBannerAdVisible(true);
    EXPECT_EQ(host.takeCalls(), "");
}

TEST_F(JniHostBridgeTest, WithoutAVmTheDesktopHostAnswers) {
    JniHostBridge::setJavaVM(nullptr);
    host.setBool("splash", true);
    EXPECT_EQ(PlatformHandler::getBridge(), DesktopHost::getInstance());
    EXPECT_FALSE(PlatformHandler::isShowSplashScene());
    JniHostBridge bridge;
    EXPECT_FALSE(bridge.isShowSplashScene());
    // Reading the log still works because Host uses javaVM() directly, not the VM the bridge was
    // given.
    EXPECT_EQ(host.takeCalls(), "");
}

TEST_F(JniHostBridgeTest, NativeCallbacksFromJavaReachTheAdState) {
    auto readiness = RewardListener::create(-1);
    ads()->addAListener(readiness);
    PlatformHandler::loadRewardAd();
    EXPECT_TRUE(ads()->getIsRewardAdReady());
    PlatformHandler::loadInterstitialAd();
    EXPECT_TRUE(ads()->getIsInterstitialAdReady());
    PlatformHandler::showInterstitialAd();  // the host reports it used up
    EXPECT_FALSE(ads()->getIsInterstitialAdReady());
    EXPECT_EQ(readiness->codes.size(), 4u);

    struct Case {
        int answer;
        int granted, failed;
    };
    // A Java answer of 1 must grant the reward once, and -1 must report one failure.
    const Case cases[] = {{1, 1, 0}, {-1, 0, 1}};
    for (const Case& c : cases) {
        auto revive = RewardListener::create(KT_REWARD_TAG_REVIVE);
        auto wheel = RewardListener::create(KT_REWARD_TAG_WHEEL);
        ads()->addAListener(revive);
        ads()->addAListener(wheel);
        host.setInt("rewardAnswer", c.answer);
        // The tag decides which listener hears the result, so it is set before the ad is shown;
        // the wheel listener must stay untouched.
        ads()->setRewardTag(KT_REWARD_TAG_REVIVE);
        PlatformHandler::showRewardAd();
        EXPECT_EQ(revive->granted, c.granted);
        EXPECT_EQ(revive->failed, c.failed);
        EXPECT_EQ(wheel->granted + wheel->failed, 0);
        // Tag and result are both back to 0, so the next round starts with nothing left over.
        EXPECT_EQ(ads()->getRewardTag(), 0);
        EXPECT_EQ(ads()->getRewardResult(), 0);
        ads()->removeAListener(revive);
        ads()->removeAListener(wheel);
    }
    ads()->removeAListener(readiness);
    EXPECT_EQ(host.takeCalls(), "loadRewardAd;loadInterstitialAd;showInterstitialAd;showRewardAd;showRewardAd;");
}

TEST_F(JniHostBridgeTest, OnLoadHandsTheVmToTheBridge) {
    // Undoes SetUp's hand-over, so the VM found below can only have come from JNI_OnLoad.
    JniHostBridge::setJavaVM(nullptr);
    EXPECT_EQ(JNI_OnLoad(javaVM(), nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(JniHostBridge::getJavaVM(), javaVM());
    EXPECT_NE(dlsym(RTLD_DEFAULT, "JNI_OnLoad"), nullptr);
}

TEST_F(JniHostBridgeTest, ManyCallsLeaveNoLocalReferencesBehind) {
    std::u16string age = u"16+";
    host.setString("ageStr", &age);
    // Each round makes a Java string. References left behind would pile up until -Xcheck:jni
    // prints a warning, which TearDown looks for.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(PlatformHandler::getGameAgeStr(), "16+");
        ASSERT_FALSE(PlatformHandler::isShowSplashScene());
    }
    host.takeCalls();
}

TEST_F(JniHostBridgeTest, AThreadNewToTheVmIsAttached) {
    host.setBool("notch", true);
    bool answer = false;
    std::thread worker([&answer] {
        answer = PlatformHandler::isBangsScreen();
        // A native thread attached to the VM has to detach before it ends.
        javaVM()->DetachCurrentThread();
    });
    // Joining first makes the read of answer free of a race with the worker.
    worker.join();
    EXPECT_TRUE(answer);
    host.takeCalls();
}

}  // namespace
