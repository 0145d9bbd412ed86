// The `vantor` binary: the game in a window, or headless on the virtual clock driven by a script.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>

#include "app/AppDelegate.h"
#include "app/RunnerOptions.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/headless/ScriptRunner.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "host/DesktopHost.h"

namespace {

// SIGTERM or SIGINT during a headless run: the script stops at its next line or second of waiting
// and the game quits as the script's quit does. Standard input is swapped for /dev/null so that a
// read waiting on it ends (the C++ library reads again after an interrupted read).
volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) {
    g_stopSignal = signal;
    const int empty = ::open("/dev/null", O_RDONLY);
    if (empty >= 0) {
        ::dup2(empty, STDIN_FILENO);
        ::close(empty);
    }
}

void catchStopSignals() {
    struct sigaction a {};
    a.sa_handler = onStopSignal;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGTERM, &a, nullptr);
    ::sigaction(SIGINT, &a, nullptr);
}

bool configureHost(const std::string& key, const std::string& value) { return DesktopHost::configure(key, value); }

// Stops at the first setting the host refuses and leaves those before it applied. Both callers
// turn false into exit status 2, the status main also gives for bad arguments.
bool applyHostOptions(const RunnerOptions& o) {
    for (const auto& kv : o.host) {
        if (!configureHost(kv.first, kv.second)) {
            std::cerr << "vantor: unknown --host setting " << kv.first << "=" << kv.second << "\n";
            return false;
        }
    }
    return true;
}

int runWindow(const RunnerOptions& o) {
    if (!applyHostOptions(o)) return 2;
    engine::DesktopOptions d;
    d.language = o.language;
    d.dataDir = o.dataDir;
    // Without a screen on the command line the window keeps the size DesktopOptions starts with.
    if (o.hasScreen) RunnerOptions::windowPointsFor(o.screenWidth, o.screenHeight, d.windowWidth, d.windowHeight);
    const int status = engine::DesktopBackend::run(d);
    if (status == engine::DesktopBackend::NO_DISPLAY) {
        std::cerr << "vantor: there is no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY\n"
                     "are not set). Play it headless instead: vantor --headless --script FILE (see --help),\n"
                     "or run `make run`, which plays a short scripted demo and saves screenshots.\n";
        return 1;
    }
    return status;
}

int runHeadless(const RunnerOptions& o) {
    engine::HeadlessBackend::Config c;
    c.screenPixels = {o.screenWidth, o.screenHeight};
    c.dataDir = o.dataDir;
    c.language = o.language.empty() ? engine::Device::getLanguageCode() : o.language;
    c.render = o.render;
    c.wallClock = engine::Clock::wallTime();
    engine::HeadlessBackend::startUp(c);
    if (!applyHostOptions(o)) {
        engine::HeadlessBackend::shutDown();
        return 2;
    }
    engine::HeadlessBackend::instance()->launchApp();
    engine::ScriptRunner runner(configureHost);
    catchStopSignals();
    runner.setStopFlag(&g_stopSignal);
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
    // Past a file-size limit a write fails (and says so) instead of the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    AppDelegate::registerApp();
    RunnerOptions options;
    std::string error;
    if (!RunnerOptions::parse(argc, argv, options, error)) {
        std::cerr << "vantor: " << error << "\n" << RunnerOptions::usage();
        return 2;
    }
    if (options.help) {
        std::cout << RunnerOptions::usage();
        return 0;
    }
    if (options.hasSeed) engine::setRandomSeedOverride(options.seed);
    return options.headless ? runHeadless(options) : runWindow(options);
}
