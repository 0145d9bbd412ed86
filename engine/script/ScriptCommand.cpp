/*
 * Turns one line of a script into a ScriptCommand, without carrying it out. parse() splits the
 * line into words, picks the branch by the first word, and fills in the kind together with either
 * numbers in values or a string in text. A line that does not fit gives false and a message,
 * mostly the expected usage. Number checks are shared by the commands through numbers() and
 * parseNumber().
 */
#include "engine/script/ScriptCommand.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/events/EventListenerKeyboard.h"

namespace engine {

namespace {

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    // strtod rather than stod: no exceptions, which the web build does not catch.
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // make a good number fail.
    errno = 0;
    out = std::strtod(begin, &end);
    // The whole word must be a number: for "12px" the end stops at the p and the word is refused.
    // isfinite() turns away "inf" and "nan", which strtod accepts.
    return end == begin + text.size() && errno != ERANGE && std::isfinite(out);
}

// Splits into words and reads the numbers after the command; false when the count or a number is wrong.
bool numbers(const std::vector<std::string>& words, size_t minCount, size_t maxCount, std::vector<double>& out) {
    // words must hold at least the command itself; for an empty list the unsigned subtraction
    // would wrap round to a huge count.
    size_t n = words.size() - 1;
    if (n < minCount || n > maxCount) return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (!parseNumber(words[i + 1], out[i])) return false;
    }
    return true;
}

// The line after its first word, without the blanks around it.
std::string restAfterFirstWord(const std::string& line) {
    const char* blanks = " \t\r";
    size_t start = line.find_first_not_of(blanks);
    if (start == std::string::npos) return "";
    start = line.find_first_of(blanks, start);
    if (start == std::string::npos) return "";
    start = line.find_first_not_of(blanks, start);
    if (start == std::string::npos) return "";
    // For "host title=My Game " start is at the t of title and the last character that is no blank
    // is the final e, which leaves "title=My Game" with its inner space.
    return line.substr(start, line.find_last_not_of(blanks) + 1 - start);
}

}  // namespace

bool ScriptCommand::parse(const std::string& line, ScriptCommand& out, std::string& message) {
    using Kind = ScriptCommand::Kind;
    out = ScriptCommand();
    std::vector<std::string> w;
    const char* blanks = " \t\n\v\f\r";
    for (size_t at = line.find_first_not_of(blanks); at != std::string::npos; at = line.find_first_not_of(blanks, at)) {
        // The last word has no blank after it, so the search gives npos and min() brings that back
        // to the line's length. In "up 3 4" the last word runs from 5 to 6, and the next search
        // from 6 ends the loop.
        const size_t end = std::min(line.find_first_of(blanks, at), line.size());
        w.push_back(line.substr(at, end - at));
        at = end;
    }
    // Blank lines and comments succeed and leave out as a default command, so the caller must
    // expect that besides real ones.
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    // A reference into out, so the numbers land in the command directly; after a failure out may
    // already hold some of them.
    std::vector<double>& v = out.values;
    auto bad = [&](const char* usage) {
        message = std::string("expected: ") + usage;
        return false;
    };
    if (cmd == "wait") {
        if (!numbers(w, 1, 1, v) || v[0] < 0 || v[0] > kMaxWaitSeconds)
            return bad("wait SECONDS, at most a day (86400; clock moves the date)");
        out.kind = Kind::Wait;
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        if (!numbers(w, 2, 2, v)) return bad("down|move|up|tap X Y");
        out.kind = cmd == "down" ? Kind::Down : cmd == "move" ? Kind::Move : cmd == "up" ? Kind::Up : Kind::Tap;
    } else if (cmd == "swipe") {
        if (!numbers(w, 4, 5, v) || (v.size() == 5 && (v[4] < 0 || v[4] > kMaxWaitSeconds)))
            return bad("swipe X1 Y1 X2 Y2 [SECONDS, at most a day]");
        // A swipe therefore leaves here with five values, whether or not the script gave the time.
        if (v.size() == 4) v.push_back(kDefaultSwipeSeconds);
        out.kind = Kind::Swipe;
    } else if (cmd == "key") {
        const int code = w.size() == 2 ? keyCodeForName(w[1]) : 0;
        if (code == KEY_NONE) return bad("key left|right|up|down|space|p|escape|backspace");
        out.kind = Kind::Key;
        // The key code travels in values like any other number, as a double.
        v.push_back(code);
    } else if (cmd == "back" || cmd == "background" || cmd == "foreground" || cmd == "quit") {
        if (w.size() != 1) return bad("a command without arguments");
        out.kind = cmd == "back"         ? Kind::Back
                   : cmd == "background" ? Kind::Background
                   : cmd == "foreground" ? Kind::Foreground
                                         : Kind::Quit;
    } else if (cmd == "clock") {
        if (!numbers(w, 1, 1, v)) return bad("clock SECONDS_SINCE_1970");
        out.kind = Kind::Clock;
    } else if (cmd == "host") {
        // The value is the rest of the line, spaces and all (a title, for one).
        const std::string setting = restAfterFirstWord(line);
        size_t eq = setting.find('=');
        // The key must be there and hold no blank: "title = x" is refused, because its first blank
        // comes before the equals sign. Only the first equals sign counts, so the value may
        // contain more of them. The pair is stored unsplit.
        if (eq == std::string::npos || eq == 0 || setting.find_first_of(" \t") < eq) return bad("host KEY=VALUE");
        out.kind = Kind::Host;
        out.text = setting;
    } else if (cmd == "screenshot" || cmd == "dump") {
        if (w.size() != 2) return bad("screenshot FILE.png | dump FILE.json");
        out.kind = cmd == "dump" ? Kind::Dump : Kind::Screenshot;
        out.text = w[1];
    } else {
        message = "unknown command " + cmd;
        return false;
    }
    return true;
}

int ScriptCommand::keyCodeForName(const std::string& name) {
    static const std::pair<const char*, int> names[] = {
        {"left", KEY_LEFT},   {"right", KEY_RIGHT}, {"up", KEY_UP},       {"down", KEY_DOWN},
        {"space", KEY_SPACE}, {"p", KEY_P},         {"escape", KEY_BACK}, {"backspace", KEY_BACK},
    };
    // Names must match exactly, including case. Both escape and backspace give KEY_BACK.
    for (const auto& [known, code] : names) {
        if (name == known) return code;
    }
    return KEY_NONE;
}

}  // namespace engine
