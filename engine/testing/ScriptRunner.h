#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/testing/ScriptCommand.h"

namespace engine {

// Plays a headless run from text commands, one a line (blank lines and lines starting with '#'
// are skipped):
//   wait SECONDS | down X Y | move X Y | up X Y | tap X Y | swipe X1 Y1 X2 Y2 [SECONDS]
//   key NAME (left right up down space p escape backspace: a press and release)
//   back | background | foreground | clock SECONDS_SINCE_1970 | host KEY=VALUE
//   screenshot FILE.png | dump FILE.json | quit
// Coordinates are window (design) points, origin bottom-left. The headless backend must be started.
class ScriptRunner {
public:
    // Answers false for a key or value the host does not know.
    using HostHandler = std::function<bool(const std::string& key, const std::string& value)>;

    explicit ScriptRunner(HostHandler host = {}) : host_(std::move(host)) {}

    // Runs until "quit" or the end of input: 0, or 2 after a malformed line (reported on err with its
    // line number), or 1 when a screenshot or dump could not be written.
    int run(std::istream& in, std::ostream& err);

    enum class Result { Ok, Quit, Malformed, Failed };
    Result execute(const std::string& line, std::string& message);

    static constexpr double kDefaultSwipeSeconds = ScriptCommand::kDefaultSwipeSeconds;

private:
    HostHandler host_;
};

}  // namespace engine
