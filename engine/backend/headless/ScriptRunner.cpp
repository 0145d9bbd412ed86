/*
 * Plays script lines against the running HeadlessBackend. run() reads lines and turns their
 * results into an exit status; execute() gives each line to the ScriptPlayer, which calls back
 * into the script... methods here for input, screenshots and dumps. While the player holds for
 * time to pass, execute() advances the virtual clock and then lets it take its next step. The stop
 * flag is looked at between all of these.
 */
#include "engine/backend/headless/ScriptRunner.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>

#include "engine/backend/headless/HeadlessBackend.h"

namespace engine {

ScriptRunner::Result ScriptRunner::execute(const std::string& line, std::string& message) {
    if (!HeadlessBackend::instance()) {
        message = "the headless backend is not running";
        return Result::Failed;
    }
    const Result r = player_.play(line, message);
    while (player_.holding() && !stopped()) {
        // A long wait in seconds, so that a signal is heard within one.
        for (double left = player_.secondsToNextStep(); left > 0 && !stopped(); left -= 1.0)
            HeadlessBackend::instance()->advance(std::min(left, 1.0));
        // After a stop the remaining steps of the line are dropped, as its wait may have been cut
        // short.
        if (!stopped()) player_.playNextStep();
    }
    if (r == Result::Quit) HeadlessBackend::instance()->quit();
    return r;
}

int ScriptRunner::run(std::istream& in, std::ostream& err) {
    int status = 0;
    // The flag is tested again after the read, because a signal may come while getline is waiting
    // for input; the line just read is then not played.
    for (std::string line; !stopped() && std::getline(in, line) && !stopped();) {
        std::string message;
        const Result r = execute(line, message);
        if (r == Result::Quit) break;
        if (r == Result::Malformed) {
            err << message << "\n";
            // A malformed line ends the run at once, while a failed one is only remembered as
            // status 1 and the script goes on.
            return 2;
        }
        if (r == Result::Failed) {
            err << message << "\n";
            status = 1;
        }
    }
    if (!stopped()) return status;
    const int signal = static_cast<int>(*stop_);
    err << "stopped by signal " << signal << "; the game is stored as when it quits\n";
    if (HeadlessBackend* b = HeadlessBackend::instance()) b->quit();
    // This replaces any earlier status: signal 15 answers 143 even if a dump had failed before.
    return 128 + signal;
}

void ScriptRunner::scriptTouchDown(Vec2 at) { HeadlessBackend::instance()->touchDown(at); }
void ScriptRunner::scriptTouchMove(Vec2 at) { HeadlessBackend::instance()->touchMove(at); }
void ScriptRunner::scriptTouchUp(Vec2 at) { HeadlessBackend::instance()->touchUp(at); }
void ScriptRunner::scriptKey(int keyCode) { HeadlessBackend::instance()->pressKey(keyCode); }

void ScriptRunner::scriptBackground(bool background) {
    if (background) {
        HeadlessBackend::instance()->enterBackground();
    } else {
        HeadlessBackend::instance()->enterForeground();
    }
}

// Without a handler every key counts as unknown.
bool ScriptRunner::scriptHost(const std::string& key, const std::string& value) { return host_ && host_(key, value); }

bool ScriptRunner::scriptScreenshot(const std::string& name, std::string& message) {
    if (HeadlessBackend::instance()->screenshot(name)) return true;
    message = "could not write " + name + " (is rendering on?)";
    return false;
}

bool ScriptRunner::scriptDump(const std::string& name, std::string& message) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f << HeadlessBackend::instance()->dumpJson();
    f.close();  // what is still buffered is written here, and may fail here (a full disk, a size limit)
    if (!f.fail()) return true;
    message = "could not write " + name;
    return false;
}

}  // namespace engine
