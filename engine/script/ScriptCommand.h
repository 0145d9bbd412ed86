#pragma once
#include <string>
#include <vector>

namespace engine {

// One line of a runner script, read but not yet played. Every port that plays scripts reads them
// here: the headless runner on the virtual clock, the web page on its real one.
struct ScriptCommand {
    enum class Kind {
        None,
        Wait,
        Down,
        Move,
        Up,
        Tap,
        Swipe,
        Back,
        Key,
        Background,
        Foreground,
        Clock,
        Host,
        Screenshot,
        Dump,
        Quit
    };
    static constexpr double kDefaultSwipeSeconds = 0.15;
    // A wait (or a swipe) longer than a day of virtual time is taken for a mistake: it would run
    // for hours. `clock` moves the date.
    static constexpr double kMaxWaitSeconds = 86400;

    Kind kind = Kind::None;  // None: a blank line or a comment
    std::vector<double>
        values;  // wait: seconds; down|move|up|tap: x y; swipe: x1 y1 x2 y2 seconds; key: the engine key code; clock: seconds
    std::string text;  // host: "KEY=VALUE"; screenshot and dump: the file name

    // Reads one line; false, with the usage or "unknown command ..." in message, when it is not one.
    static bool parse(const std::string& line, ScriptCommand& out, std::string& message);
    // The engine key code of a `key` command's name; KEY_NONE for a name it does not know.
    static int keyCodeForName(const std::string& name);
};

}  // namespace engine
