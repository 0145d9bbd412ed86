#include "app/RunnerOptions.h"

#include <cstdlib>
#include <cstring>

namespace {

bool parseScreen(const std::string& text, float& w, float& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long width = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    long height = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || width <= 0 || height <= 0 || width > 20000 || height > 20000) return false;
    w = static_cast<float>(width);
    h = static_cast<float>(height);
    return true;
}

}  // namespace

const char* RunnerOptions::usage() {
    return "usage: vantor [--headless [--script FILE] [--no-render]] [--screen WxH] [--lang CODE]\n"
           "              [--data-dir DIR] [--seed N] [--host KEY=VALUE]...\n";
}

bool RunnerOptions::parse(int argc, char** argv, RunnerOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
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
        } else if (arg == "--lang") {
            if (!value(o.language)) return false;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            unsigned long s = std::strtoul(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0') {
                error = "--seed expects a number";
                return false;
            }
            o.hasSeed = true;
            o.seed = static_cast<unsigned>(s);
        } else if (arg == "--host") {
            if (!value(v)) return false;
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
