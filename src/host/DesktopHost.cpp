/*
 * Plays the host application from stored text settings. KEY=VALUE pairs come in one at a time or
 * as lines of a file, pass through configure() and are sorted by set(): plain answers land in
 * answers_, device flags go to engine::DeviceSettings, and ad readiness is stored and also passed
 * on to KtAdManager. Questions from the game read answers_, while its requests become noted and
 * logged lines. A rewarded ad is answered later through the scheduler, guarded by a token that
 * reset() replaces. The static functions share one instance, built on first use.
 */
#include "host/DesktopHost.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/core/DeviceSettings.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "host/KtAdManager.h"
#include "kit/KtTools.h"
#include "kit/TemplateFormatter.h"

namespace {

DesktopHost* g_desktopHost = nullptr;

// Matching is exact and case-sensitive, so "True" or " 1" is refused. On refusal out stays
// untouched, which lets set() pass a field of answers_ directly.
bool parseBool(const std::string& v, bool& out) {
    if (v == "1" || v == "true" || v == "on" || v == "yes") {
        out = true;
        return true;
    }
    if (v == "0" || v == "false" || v == "off" || v == "no") {
        out = false;
        return true;
    }
    return false;
}

// Both "0" and "-1" are stored as -1, because a stored 0 means the ad is never answered.
bool parseRewardResult(const std::string& v, int& out) {
    if (v == "1")
        out = 1;
    else if (v == "0" || v == "-1")
        out = -1;
    else if (v == "none")
        out = 0;
    else
        return false;
    return true;
}

bool parseSeconds(const std::string& v, double& out) {
    // strtod would read an empty text as 0 with nothing left over, so it has to be refused here.
    if (v.empty()) return false;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // The whole text must be a number: "1.5s" stops at the "s" and is refused. strtod also reads
    // "inf" and "nan", which the finite test turns away.
    if (*end != '\0' || !std::isfinite(d) || d < 0) return false;
    out = d;
    return true;
}

// A device setting the host plays: a change reaches the open screens.
bool setDeviceFlag(const std::string& value, engine::DeviceSettings::Getter get, engine::DeviceSettings::Setter set) {
    // Parsing into a local first means a refused value never reaches the device setting.
    bool on = false;
    if (!parseBool(value, on)) return false;
    engine::DeviceSettings::change(get, set, on);
    return true;
}

// Texts from the host must be UTF-8; anything else is shown as nothing.
std::string hostText(const std::string& v, const char* key) {
    if (TemplateFormatter::isValidUtf8(v)) return v;
    engine::log("DesktopHost: %s is not UTF-8; using an empty text", key);
    return {};
}

}  // namespace

DesktopHost* DesktopHost::getInstance() {
    if (!g_desktopHost) {
        // A failed allocation gives null instead of throwing, so the static functions check the
        // host before using it.
        g_desktopHost = new (std::nothrow) DesktopHost();
        if (g_desktopHost) engine::registerSingletonRelease(&DesktopHost::releaseInstance);
    }
    return g_desktopHost;
}

// Destroying the host also destroys its token, which cancels pending ad answers. A later
// getInstance() builds a fresh host with default answers and registers the release again.
void DesktopHost::releaseInstance() {
    delete g_desktopHost;
    g_desktopHost = nullptr;
}

// The number in the token is never read; what counts is whether the token still exists.
DesktopHost::DesktopHost() : pendingToken_(std::make_shared<int>(0)) {}

bool DesktopHost::configure(const std::string& key, const std::string& value) {
    DesktopHost* host = getInstance();
    if (!host) return false;
    if (host->set(key, value)) return true;
    engine::log("DesktopHost: cannot take %s=%s", key.c_str(), value.c_str());
    return false;
}

bool DesktopHost::configureFromArgument(const std::string& keyEqualsValue) {
    // The split is at the first '=', so "title=a=b" sets title to "a=b". "age=" is valid and
    // empties the text, while "=x" has no key and is refused.
    size_t eq = keyEqualsValue.find('=');
    if (eq == std::string::npos || eq == 0) {
        engine::log("DesktopHost: expected KEY=VALUE, got \"%s\"", keyEqualsValue.c_str());
        return false;
    }
    return configure(keyEqualsValue.substr(0, eq), keyEqualsValue.substr(eq + 1));
}

bool DesktopHost::configureFromFile(const std::string& path) {
    std::string contents;
    if (!engine::FileUtils::getInstance()->getContents(path, contents)) return false;
    bool allTaken = true;
    for (std::string line : KtTools::ktSplit(contents, "\n")) {
        // The '\r' of a CRLF file goes before the blank test, so a line holding nothing else
        // counts as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The call stands left of && so that it runs for each line. The other way round, one
        // refused line would keep the later ones from being applied.
        allTaken = configureFromArgument(line) && allTaken;
    }
    return allTaken;
}

void DesktopHost::reset() {
    DesktopHost* host = getInstance();
    if (!host) return;
    host->answers_ = Answers();
    // Device flags live outside answers_, so replacing the answers does not touch them and they
    // are switched off one by one.
    engine::DeviceSettings::change(&engine::Device::isReduceMotion, &engine::Device::setReduceMotion, false);
    engine::DeviceSettings::change(&engine::Device::isHighContrast, &engine::Device::setHighContrast, false);
    engine::DeviceSettings::change(&engine::Device::isPowerSave, &engine::Device::setPowerSave, false);
    host->calls_.clear();
    // This drops the one strong reference to the old token. Timers already scheduled still fire,
    // but find their token expired and do nothing.
    host->pendingToken_ = std::make_shared<int>(0);
    // As with no host at all, no ad is ready, however the game heard that one was (from this
    // host or through the native callbacks); each change is told to the game.
    if (KtAdManager::hasInstance()) {
        KtAdManager* ads = KtAdManager::getInstance();
        ads->setInterstitialAdReady(false);
        ads->setRewardAdReady(false);
    }
}

std::vector<std::string> DesktopHost::takeCalls() {
    DesktopHost* host = getInstance();
    std::vector<std::string> calls;
    if (host) calls.swap(host->calls_);
    return calls;
}

// Returns whether the key and value were taken. Age and title accept whatever text comes, a
// malformed one becoming empty; the parsed keys return false and keep their former value.
bool DesktopHost::set(const std::string& key, const std::string& value) {
    Answers& a = answers_;
    if (key == "splash") return parseBool(value, a.splash);
    if (key == "age") {
        a.age = hostText(value, "age");
        return true;
    }
    if (key == "title") {
        a.title = hostText(value, "title");
        return true;
    }
    if (key == "notch") return parseBool(value, a.notch);
    if (key == "banner") return parseBool(value, a.banner);
    if (key == "about") return parseBool(value, a.about);
    if (key == "more_games") return parseBool(value, a.moreGames);
    if (key == "rate") return parseBool(value, a.rate);
    if (key == "reward_result") return parseRewardResult(value, a.rewardResult);
    if (key == "reward_delay") return parseSeconds(value, a.rewardDelay);
    if (key == "reduce_motion")
        return setDeviceFlag(value, &engine::Device::isReduceMotion, &engine::Device::setReduceMotion);
    if (key == "high_contrast")
        return setDeviceFlag(value, &engine::Device::isHighContrast, &engine::Device::setHighContrast);
    // Saving may begin or end at any moment: the open screens follow.
    if (key == "power_save") return setDeviceFlag(value, &engine::Device::isPowerSave, &engine::Device::setPowerSave);
    if (key == "interstitial_ready" || key == "reward_ready") {
        bool ready = false;
        // A refused value returns before either the stored answer or KtAdManager has changed.
        if (!parseBool(value, ready)) return false;
        KtAdManager* ads = KtAdManager::getInstance();
        if (key == "interstitial_ready") {
            a.interstitialReady = ready;
            if (ads) ads->setInterstitialAdReady(ready);
        } else {
            a.rewardReady = ready;
            if (ads) ads->setRewardAdReady(ready);
        }
        return true;
    }
    return false;
}

void DesktopHost::note(const std::string& call) {
    // Only the latest are kept: a window run, where nobody takes them, notes every pause's ad.
    if (calls_.size() >= kMaxNotedCalls) calls_.erase(calls_.begin());
    // With 1000 calls noted, the oldest has just been erased, so the list stays at 1000 and runs
    // from oldest to newest.
    calls_.push_back(call);
    engine::log("host: %s", call.c_str());
}

// The questions read answers_ when asked, so a new setting shows at the next question; set() does
// not announce it to open screens.
bool DesktopHost::isShowSplashScene() { return answers_.splash; }
std::string DesktopHost::getGameAgeStr() { return answers_.age; }
std::string DesktopHost::getGameTitleStr() { return answers_.title; }
bool DesktopHost::isBangsScreen() { return answers_.notch; }
bool DesktopHost::isCanHoldBanner() { return answers_.banner; }
void DesktopHost::showExitView() { note("showExitView"); }
bool DesktopHost::isShowAboutBtn() { return answers_.about; }
void DesktopHost::showAbout() { note("showAbout"); }
bool DesktopHost::isShowMoreGameBtn() { return answers_.moreGames; }
void DesktopHost::showMoreGame() { note("showMoreGame"); }
bool DesktopHost::isShowRateGameBtn() { return answers_.rate; }
void DesktopHost::rateGame() { note("rateGame"); }
void DesktopHost::loadInterstitialAd() { note("loadInterstitialAd"); }
void DesktopHost::showInterstitialAd() { note("showInterstitialAd"); }
void DesktopHost::loadRewardAd() { note("loadRewardAd"); }
// The flag is part of the noted text, so a reader of takeCalls() can tell showing from hiding.
void DesktopHost::setBannerAdVisible(bool visible) { note(visible ? "setBannerAdVisible 1" : "setBannerAdVisible 0"); }

void DesktopHost::showRewardAd() {
    note("showRewardAd");
    if (answers_.rewardResult == 0) return;  // like a host that never reports
    // The result is copied into the callback, so changing reward_result afterwards does not alter
    // an answer already on its way.
    bool earned = answers_.rewardResult > 0;
    std::weak_ptr<int> token = pendingToken_;
    // Each answer gets its own key, such as desktop_host_reward_0 and then desktop_host_reward_1.
    // reset() leaves the counter running, so a new request does not reuse the key of a timer still
    // waiting.
    std::string key = "desktop_host_reward_" + std::to_string(nextAnswer_++);
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [token, earned](float) {
            // The token is tested before the game is told anything, and the callback uses no
            // member of the host, which may be gone by now.
            if (token.expired()) return;
            if (KtAdManager* ads = KtAdManager::getInstance()) ads->rewardHandle(earned);
        },
        this, static_cast<float>(answers_.rewardDelay), key);
}
