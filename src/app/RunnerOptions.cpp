/*
 * Reads the command line into a RunnerOptions in one pass from left to right. The first argument
 * that does not fit stops the pass with a message in error; fields set before it keep their new
 * values, so the options are meaningful only after parse() returns true. A repeated option
 * overwrites the earlier one, except --host, which adds another pair. windowPointsFor() separately
 * scales a screen's shape to a window.
 */
#include "app/RunnerOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool parseScreen(const std::string& text, float& w, float& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long width = std::strtol(text.c_str(), &end, 10);
    // The width's digits must run right up to the x: "1080x2340" stops at index 4, where the x is,
    // while "10 80x2340" stops at 2 and is refused.
    if (end != text.c_str() + x) return false;
    long height = std::strtol(text.c_str() + x + 1, &end, 10);
    // A missing number parses as 0, so "x2340" and "1080x" fail the range check, as does a value
    // too big for long, which strtol pins to the limit. w and h are written only once both sides
    // have passed.
    if (*end != '\0' || width <= 0 || height <= 0 || width > 20000 || height > 20000) return false;
    w = static_cast<float>(width);
    h = static_cast<float>(height);
    return true;
}

}  // namespace

const char* RunnerOptions::usage() {
    return "usage: vantor [--headless [--script FILE] [--no-render]] [--screen WxH] [--lang CODE]\n"
           "              [--data-dir DIR] [--seed N] [--host KEY=VALUE]...\n"
           "\n"
           "Plays Vantor in a window, or with --headless on a virtual clock driven by a script.\n"
           "\n"
           "  --headless        no window: run the commands of --script FILE (or standard input)\n"
           "  --script FILE     the commands for --headless, one a line (see the README)\n"
           "  --no-render       headless without drawing (no screenshots)\n"
           "  --screen WxH      the device's screen in pixels, portrait, e.g. 1080x2340 (the window's shape)\n"
           "  --lang CODE       the device language: en, zh, sp or es, ar, or a locale such as zh_CN\n"
           "  --data-dir DIR    where the settings are kept\n"
           "  --seed N          a fixed random seed, so a run replays exactly\n"
           "  --host KEY=VALUE  an answer of the desktop host: splash=0, notch=1, reward_ready=1, ...\n"
           "  --help, -h        this text\n"
           "\n"
           "Headless commands: wait SECONDS, tap X Y, down/move/up X Y, swipe X1 Y1 X2 Y2 [SECONDS],\n"
           "key NAME, back, background, foreground, clock SECONDS_SINCE_1970, host KEY=VALUE,\n"
           "screenshot FILE.png, dump FILE.json, quit. Coordinates are window points, origin bottom-left.\n";
}

void RunnerOptions::windowPointsFor(float screenWidth, float screenHeight, int& width, int& height) {
    // A phone's shape at the size of the default window: its longer side 844 points.
    constexpr float kLongSide = 844;
    // Both sides must be positive. 1080 x 2340 gives 844 / 2340 = 0.3607, so a window of 390 x
    // 844; the short side of a very thin shape, such as 20000 x 1, rounds to 0 and is raised to 1.
    const float scale = kLongSide / std::max(screenWidth, screenHeight);
    width = std::max(1, static_cast<int>(std::lround(screenWidth * scale)));
    height = std::max(1, static_cast<int>(std::lround(screenHeight * scale)));
}

bool RunnerOptions::parse(int argc, char** argv, RunnerOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it. The next
        // argument is taken whatever it looks like: in "--lang --headless" the language becomes
        // "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--no-render") {
            o.render = false;
        } else if (arg == "--script") {
            if (!value(o.scriptFile)) return false;
        } else if (arg == "--screen") {
            if (!value(v)) return false;
            if (!parseScreen(v, o.screenWidth, o.screenHeight)) {
                error = "--screen expects WxH, e.g. 1080x2340";
                return false;
            }
            o.hasScreen = true;
        } else if (arg == "--lang") {
            if (!value(o.language)) return false;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            unsigned long s = std::strtoul(v.c_str(), &end, 10);
            // strtoul leaves end at the terminator for an empty string, so that case needs its own
            // test.
            if (v.empty() || *end != '\0') {
                error = "--seed expects a number";
                return false;
            }
            o.hasSeed = true;
            o.seed = static_cast<unsigned>(s);
        } else if (arg == "--host") {
            if (!value(v)) return false;
            // Split at the first '=': "a=b=c" gives key "a" and value "b=c", "a=" gives an empty
            // value, and "=1" is refused.
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--host expects KEY=VALUE";
                return false;
            }
            o.host.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}
