#pragma once
#include <deque>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class ScriptPort;

// Plays runner scripts, one line at a time, on any port (the language: ScriptCommand). Instant
// commands are played at once; a wait or a swipe leaves timed steps (a swipe's touch moves in
// frames of 1/30 s, then its lift), which the port plays as its clock reaches them: the headless
// runner by advancing its virtual clock by secondsToNextStep(), the web page on its real one.
class ScriptPlayer {
public:
    enum class Result { Ok, Quit, Malformed, Failed };

    explicit ScriptPlayer(ScriptPort& port) : port_(port) {}

    // Reads and plays one line (lines are counted from 1). Malformed: a line the language does not
    // have, or a host setting the host does not know; Failed: a screenshot or dump not kept. Either
    // way message says which line and why.
    Result play(const std::string& line, std::string& message);

    bool holding() const { return !steps_.empty(); }  // timed steps of the last line are left
    double secondsToNextStep() const;  // after the step before it (or the line's start)
    void playNextStep();

private:
    struct Step {
        double seconds = 0;
        bool moves = false;  // the touch moves to moveTo
        Vec2 moveTo;
        bool lifts = false;  // then is lifted at liftAt
        Vec2 liftAt;
    };

    ScriptPort& port_;
    std::deque<Step> steps_;
    int lineNumber_ = 0;
};

}  // namespace engine
