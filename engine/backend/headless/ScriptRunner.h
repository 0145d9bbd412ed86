#pragma once
#include <csignal>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptPlayer.h"
#include "engine/script/ScriptPort.h"

namespace engine {

// Plays a headless run from text commands, one a line (blank lines and lines starting with '#'
// are skipped):
//   wait SECONDS | down X Y | move X Y | up X Y | tap X Y | swipe X1 Y1 X2 Y2 [SECONDS]
//   key NAME (left right up down space p escape backspace: a press and release)
//   back | background | foreground | clock SECONDS_SINCE_1970 | host KEY=VALUE
//   screenshot FILE.png | dump FILE.json | quit
// Coordinates are window (design) points, origin bottom-left. The headless backend must be started.
// The commands are played by the one player every port shares (ScriptPlayer); this runner is the
// headless port's side of it: input delivered at once, the virtual clock advanced for waits and
// swipes, screenshots and dumps written to files.
class ScriptRunner : private ScriptPort {
public:
    // Answers false for a key or value the host does not know.
    using HostHandler = std::function<bool(const std::string& key, const std::string& value)>;
    using Result = ScriptPlayer::Result;

    explicit ScriptRunner(HostHandler host = {}) : host_(std::move(host)), player_(*this) {}

    // Runs until "quit" or the end of input: 0, or 2 after a malformed line (reported on err with its
    // line number), or 1 when a screenshot or dump could not be written. "quit" ends the app as a
    // quit does (HeadlessBackend::quit: the game is stored as in the background).
    int run(std::istream& in, std::ostream& err);

    // A signal handler's flag (the signal's number once one came): the run looks at it between
    // lines and between the seconds of a wait, and then quits as "quit" does, answering 128 + the
    // signal's number.
    void setStopFlag(const volatile std::sig_atomic_t* flag) { stop_ = flag; }

    // Plays one line to its end (a wait or swipe advances the clock by its time).
    Result execute(const std::string& line, std::string& message);

    static constexpr double kDefaultSwipeSeconds = ScriptCommand::kDefaultSwipeSeconds;

private:
    void scriptTouchDown(Vec2 at) override;
    void scriptTouchMove(Vec2 at) override;
    void scriptTouchUp(Vec2 at) override;
    void scriptKey(int keyCode) override;
    void scriptBackground(bool background) override;
    bool scriptHost(const std::string& key, const std::string& value) override;
    bool scriptScreenshot(const std::string& name, std::string& message) override;
    bool scriptDump(const std::string& name, std::string& message) override;

    bool stopped() const { return stop_ && *stop_ != 0; }

    HostHandler host_;
    ScriptPlayer player_;
    const volatile std::sig_atomic_t* stop_ = nullptr;
};

}  // namespace engine
