// The `vantor` binary: the game in a window, or headless on the virtual clock driven by a script.
#include <fstream>
#include <iostream>

#include "app/RunnerOptions.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/testing/ScriptRunner.h"

namespace {

bool configureHost(const std::string& key, const std::string& value) {
    (void)key;
    (void)value;
    return false;
}

int runHeadless(const RunnerOptions& o) {
    engine::HeadlessBackend::Config c;
    c.screenPixels = {o.screenWidth, o.screenHeight};
    c.dataDir = o.dataDir;
    c.language = o.language.empty() ? engine::Device::getLanguageCode() : o.language;
    c.render = o.render;
    c.wallClock = engine::Clock::wallTime();
    engine::HeadlessBackend::startUp(c);
    for (const auto& kv : o.host) {
        if (!configureHost(kv.first, kv.second)) {
            std::cerr << "vantor: unknown --host setting " << kv.first << "\n";
            engine::HeadlessBackend::shutDown();
            return 2;
        }
    }
    engine::HeadlessBackend::instance()->launchApp();
    engine::ScriptRunner runner(configureHost);
    int status;
    if (o.scriptFile.empty()) {
        status = runner.run(std::cin, std::cerr);
    } else {
        std::ifstream script(o.scriptFile);
        if (!script) {
            std::cerr << "vantor: cannot read " << o.scriptFile << "\n";
            engine::HeadlessBackend::shutDown();
            return 2;
        }
        status = runner.run(script, std::cerr);
    }
    engine::HeadlessBackend::shutDown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    RunnerOptions options;
    std::string error;
    if (!RunnerOptions::parse(argc, argv, options, error)) {
        std::cerr << "vantor: " << error << "\n" << RunnerOptions::usage();
        return 2;
    }
    if (options.hasSeed) engine::setRandomSeedOverride(options.seed);
    if (options.headless) return runHeadless(options);
    std::cerr << "vantor: the desktop window is not available in this build yet; use --headless\n";
    return 1;
}
