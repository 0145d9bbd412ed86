/*
 * Turns script lines into calls on a port without ever waiting itself. play() parses one line and
 * either calls the port at once or fills steps_ with timed steps. The port's owner then lets
 * secondsToNextStep() pass and calls playNextStep(), again and again until holding() is false,
 * before giving play() the next line.
 */
#include "engine/script/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptPort.h"

namespace engine {

namespace {
constexpr double kFrame = 1.0 / 30.0;
}  // namespace

ScriptPlayer::Result ScriptPlayer::play(const std::string& line, std::string& message) {
    using Kind = ScriptCommand::Kind;
    // Counted before parsing, so blank lines, comments and malformed lines keep the numbers in
    // step with the script.
    ++lineNumber_;
    // Whatever the last line left unplayed is dropped here, a swipe's lift included.
    steps_.clear();
    const std::string where = "line " + std::to_string(lineNumber_) + ": ";
    ScriptCommand c;
    std::string why;
    if (!ScriptCommand::parse(line, c, why)) {
        message = where + why + ": " + line;
        return Result::Malformed;
    }
    const std::vector<double>& v = c.values;
    auto at = [&](size_t i) { return Vec2(static_cast<float>(v[i]), static_cast<float>(v[i + 1])); };
    switch (c.kind) {
        case Kind::None: break;
        case Kind::Wait: steps_.push_back({v[0], false, {}, false, {}}); break;
        case Kind::Down: port_.scriptTouchDown(at(0)); break;
        case Kind::Move: port_.scriptTouchMove(at(0)); break;
        case Kind::Up: port_.scriptTouchUp(at(0)); break;
        case Kind::Tap:
            port_.scriptTouchDown(at(0));
            port_.scriptTouchUp(at(0));
            break;
        case Kind::Swipe: {
            // Down at once, then a move every frame of the swipe's time; lifted at the last.
            const Vec2 from = at(0), to = at(2);
            // A swipe of 0.5 s gives 15 frames; one of 0.01 s rounds to 0 and is raised to 1, so
            // there is always a step to carry the lift.
            const long frames = std::max(1L, static_cast<long>(std::lround(v[4] / kFrame)));
            port_.scriptTouchDown(from);
            for (long i = 1; i <= frames; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(frames);
                // The time is shared out evenly, not fixed at kFrame, so the steps add up to the
                // swipe's length: 0.04 s becomes one step of 0.04 s.
                steps_.push_back({v[4] / static_cast<double>(frames), true, from + (to - from) * t, i == frames, to});
            }
            break;
        }
        case Kind::Back: port_.scriptKey(KEY_BACK); break;
        case Kind::Key: port_.scriptKey(static_cast<int>(v[0])); break;
        case Kind::Background: port_.scriptBackground(true); break;
        case Kind::Foreground: port_.scriptBackground(false); break;
        case Kind::Quit: return Result::Quit;
        case Kind::Clock: Clock::setWallTime(v[0]); break;
        case Kind::Host: {
            const size_t eq = c.text.find('=');
            if (!port_.scriptHost(c.text.substr(0, eq), c.text.substr(eq + 1))) {
                message = where + "unknown host setting " + c.text + ": " + line;
                return Result::Malformed;
            }
            break;
        }
        case Kind::Screenshot:
        case Kind::Dump: {
            const bool kept =
                c.kind == Kind::Dump ? port_.scriptDump(c.text, why) : port_.scriptScreenshot(c.text, why);
            if (!kept) {
                message = where + why;
                return Result::Failed;
            }
            break;
        }
    }
    return Result::Ok;
}

double ScriptPlayer::secondsToNextStep() const { return steps_.empty() ? 0.0 : steps_.front().seconds; }

void ScriptPlayer::playNextStep() {
    if (steps_.empty()) return;
    // Copied, because pop_front() destroys the element; popping before the port is called means
    // holding() already tells what is left.
    const Step s = steps_.front();
    steps_.pop_front();
    if (s.moves) port_.scriptTouchMove(s.moveTo);
    if (s.lifts) port_.scriptTouchUp(s.liftAt);
}

}  // namespace engine
