// The game in a web page: the page passes its query string as runner options (--lang, --seed and
// --host KEY=VALUE, see web/page.js); frames then come from the browser.
#include "app/AppDelegate.h"
#include "app/RunnerOptions.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "host/DesktopHost.h"

int main(int argc, char** argv) {
    AppDelegate::registerApp();
    RunnerOptions options;
    std::string error;
    // A bad query string is the page's mistake, not the player's: the game starts all the same.
    if (!RunnerOptions::parse(argc, argv, options, error))
        engine::logLevel(engine::LogLevel::Warning, "ignoring the page's options: %s", error.c_str());
    if (options.hasSeed) engine::setRandomSeedOverride(options.seed);
    for (const auto& kv : options.host) {
        if (!DesktopHost::configure(kv.first, kv.second))
            engine::logLevel(engine::LogLevel::Warning, "unknown host setting %s=%s", kv.first.c_str(),
                             kv.second.c_str());
    }
    engine::WebOptions web;
    web.language = options.language;
    web.host = [](const std::string& key, const std::string& value) { return DesktopHost::configure(key, value); };
    engine::WebBackend::start(web);
    return 0;
}
