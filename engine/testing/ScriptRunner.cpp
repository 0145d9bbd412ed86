/*
 * Plays a script on the headless backend, each line to its end before the next is read. run()
 * feeds lines to execute(), which parses them and calls the backend; waits and swipes advance the
 * virtual clock inside that call. A malformed line ends the run at once, while a failed one is
 * reported and the run goes on. A stop signal is looked for between lines and between the steps of
 * a wait.
 */
#include "engine/testing/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/testing/ScriptCommand.h"

namespace engine {

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();  // what is still buffered is written here, and may fail here (a full disk, a size limit)
    // fail() also reports a failed open or write, since the stream keeps its error state through
    // the calls above.
    return !f.fail();
}

// The clock moves before the touch does, so the finger rests at from for one frame and reaches the
// end just as the time is up. For 0.5 s there are 15 steps, and the third puts the touch a fifth
// of the way.
void swipe(HeadlessBackend* b, Vec2 from, Vec2 to, double seconds) {
    constexpr double kFrame = 1.0 / 30.0;
    // At least one step, or a very short swipe (0.01 s rounds to 0) would divide by zero below.
    long steps = std::max(1L, static_cast<long>(std::lround(seconds / kFrame)));
    b->touchDown(from);
    for (long i = 1; i <= steps; ++i) {
        b->advance(seconds / static_cast<double>(steps));
        float t = static_cast<float>(i) / static_cast<float>(steps);
        b->touchMove(from + (to - from) * t);
    }
    b->touchUp(to);
}

}  // namespace

ScriptRunner::Result ScriptRunner::execute(const std::string& line, std::string& message) {
    using Kind = ScriptCommand::Kind;
    ScriptCommand c;
    if (!ScriptCommand::parse(line, c, message)) return Result::Malformed;
    // Comes before the backend check, so blank lines and comments succeed even when no backend
    // runs.
    if (c.kind == Kind::None) return Result::Ok;
    HeadlessBackend* b = HeadlessBackend::instance();
    if (!b) {
        message = "the headless backend is not running";
        return Result::Failed;
    }
    const std::vector<double>& v = c.values;
    auto at = [&](size_t i) { return Vec2(static_cast<float>(v[i]), static_cast<float>(v[i + 1])); };
    switch (c.kind) {
        case Kind::Wait: advance(v[0]); break;
        case Kind::Down: b->touchDown(at(0)); break;
        case Kind::Move: b->touchMove(at(0)); break;
        case Kind::Up: b->touchUp(at(0)); break;
        case Kind::Tap:
            b->touchDown(at(0));
            b->touchUp(at(0));
            break;
        case Kind::Swipe: swipe(b, at(0), at(2), v[4]); break;
        case Kind::Back: b->keyBack(); break;
        case Kind::Key: b->pressKey(static_cast<int>(v[0])); break;
        case Kind::Background: b->enterBackground(); break;
        case Kind::Foreground: b->enterForeground(); break;
        case Kind::Quit:
            b->quit();
            return Result::Quit;
        case Kind::Clock: Clock::setWallTime(v[0]); break;
        case Kind::Host: {
            size_t eq = c.text.find('=');
            // The handler is tested first because calling an empty std::function throws; with no
            // handler, each host line is malformed.
            if (!host_ || !host_(c.text.substr(0, eq), c.text.substr(eq + 1))) {
                message = "unknown host setting " + c.text;
                return Result::Malformed;
            }
            break;
        }
        case Kind::Screenshot:
        case Kind::Dump: {
            bool ok = c.kind == Kind::Dump ? writeFile(c.text, b->dumpJson()) : b->screenshot(c.text);
            if (!ok) {
                message = "could not write " + c.text + (c.kind == Kind::Screenshot ? " (is rendering on?)" : "");
                return Result::Failed;
            }
            break;
        }
        case Kind::None: break;
    }
    return Result::Ok;
}

// A long wait in steps, so that a signal is heard within a second of virtual time.
void ScriptRunner::advance(double seconds) {
    HeadlessBackend* b = HeadlessBackend::instance();
    // A wait of 2.5 s advances by 1, 1 and 0.5; once stopped, the rest of the wait is dropped.
    while (seconds > 0 && !stopped()) {
        const double step = std::min(seconds, 1.0);
        b->advance(step);
        seconds -= step;
    }
}

int ScriptRunner::run(std::istream& in, std::ostream& err) {
    std::string line;
    int number = 0;
    int status = 0;
    // Tested before reading, so that a stopped run does not block on input, and again after, so
    // that a line that came in while the signal arrived is not played.
    while (!stopped() && std::getline(in, line) && !stopped()) {
        ++number;
        std::string message;
        Result r = execute(line, message);
        if (r == Result::Quit) break;
        if (r == Result::Malformed) {
            err << "line " << number << ": " << message << ": " << line << "\n";
            return 2;
        }
        if (r == Result::Failed) {
            err << "line " << number << ": " << message << "\n";
            // The status stays 1 whatever succeeds later, also through quit; only a malformed line
            // (2) or a signal overrides it.
            status = 1;
        }
    }
    if (!stopped()) return status;
    const int signal = static_cast<int>(*stop_);
    err << "stopped by signal " << signal << "; the game is stored as when it quits\n";
    if (HeadlessBackend* b = HeadlessBackend::instance()) b->quit();
    // The shell's convention for death by signal: SIGINT (2) gives 130, SIGTERM (15) gives 143.
    return 128 + signal;
}

}  // namespace engine
