#include "engine/testing/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/events/EventListenerKeyboard.h"

namespace engine {

namespace {

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::isfinite(out);
}

// Splits into words and reads the numbers after the command; false when the count or a number is wrong.
bool numbers(const std::vector<std::string>& words, size_t minCount, size_t maxCount, std::vector<double>& out) {
    size_t n = words.size() - 1;
    if (n < minCount || n > maxCount) return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (!parseNumber(words[i + 1], out[i])) return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return static_cast<bool>(f);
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
    return line.substr(start, line.find_last_not_of(blanks) + 1 - start);
}

void swipe(HeadlessBackend* b, Vec2 from, Vec2 to, double seconds) {
    constexpr double kFrame = 1.0 / 30.0;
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
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') return Result::Ok;
    HeadlessBackend* b = HeadlessBackend::instance();
    if (!b) {
        message = "the headless backend is not running";
        return Result::Failed;
    }
    const std::string& cmd = w[0];
    std::vector<double> v;
    auto bad = [&](const char* usage) {
        message = std::string("expected: ") + usage;
        return Result::Malformed;
    };
    if (cmd == "wait") {
        if (!numbers(w, 1, 1, v) || v[0] < 0) return bad("wait SECONDS");
        b->advance(v[0]);
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        if (!numbers(w, 2, 2, v)) return bad("down|move|up|tap X Y");
        Vec2 at(static_cast<float>(v[0]), static_cast<float>(v[1]));
        if (cmd == "down") b->touchDown(at);
        if (cmd == "move") b->touchMove(at);
        if (cmd == "up") b->touchUp(at);
        if (cmd == "tap") {
            b->touchDown(at);
            b->touchUp(at);
        }
    } else if (cmd == "swipe") {
        if (!numbers(w, 4, 5, v) || (v.size() == 5 && v[4] < 0)) return bad("swipe X1 Y1 X2 Y2 [SECONDS]");
        swipe(b, {static_cast<float>(v[0]), static_cast<float>(v[1])}, {static_cast<float>(v[2]), static_cast<float>(v[3])},
              v.size() == 5 ? v[4] : kDefaultSwipeSeconds);
    } else if (cmd == "back" || cmd == "background" || cmd == "foreground" || cmd == "quit") {
        if (w.size() != 1) return bad("a command without arguments");
        if (cmd == "back") b->keyBack();
        if (cmd == "background") b->enterBackground();
        if (cmd == "foreground") b->enterForeground();
        if (cmd == "quit") return Result::Quit;
    } else if (cmd == "key") {
        const int code = w.size() == 2 ? keyCodeForName(w[1]) : KEY_NONE;
        if (code == KEY_NONE) return bad("key left|right|up|down|space|p|escape|backspace");
        b->pressKey(code);
    } else if (cmd == "clock") {
        if (!numbers(w, 1, 1, v)) return bad("clock SECONDS_SINCE_1970");
        Clock::setWallTime(v[0]);
    } else if (cmd == "host") {
        // The value is the rest of the line, spaces and all (a title, for one).
        const std::string setting = restAfterFirstWord(line);
        size_t eq = setting.find('=');
        if (eq == std::string::npos || eq == 0 || setting.find_first_of(" \t") < eq) return bad("host KEY=VALUE");
        if (!host_ || !host_(setting.substr(0, eq), setting.substr(eq + 1))) {
            message = "unknown host setting " + setting;
            return Result::Malformed;
        }
    } else if (cmd == "screenshot" || cmd == "dump") {
        if (w.size() != 2) return bad("screenshot FILE.png | dump FILE.json");
        bool ok = cmd == "dump" ? writeFile(w[1], b->dumpJson()) : b->screenshot(w[1]);
        if (!ok) {
            message = "could not write " + w[1] + (cmd == "screenshot" ? " (is rendering on?)" : "");
            return Result::Failed;
        }
    } else {
        message = "unknown command " + cmd;
        return Result::Malformed;
    }
    return Result::Ok;
}

int ScriptRunner::keyCodeForName(const std::string& name) {
    static const std::pair<const char*, int> names[] = {
        {"left", KEY_LEFT}, {"right", KEY_RIGHT}, {"up", KEY_UP},          {"down", KEY_DOWN},
        {"space", KEY_SPACE}, {"p", KEY_P},         {"escape", KEY_BACK}, {"backspace", KEY_BACK},
    };
    for (const auto& [known, code] : names) {
        if (name == known) return code;
    }
    return KEY_NONE;
}

int ScriptRunner::run(std::istream& in, std::ostream& err) {
    std::string line;
    int number = 0;
    int status = 0;
    while (std::getline(in, line)) {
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
            status = 1;
        }
    }
    return status;
}

}  // namespace engine
