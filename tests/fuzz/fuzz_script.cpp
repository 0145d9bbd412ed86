// Fuzzes the reader of the runner's scripts (ScriptCommand::parse), line by line, as a script
// file or the web page's text would give them.
//
// Properties checked on every line:
// - reading never crashes (the sanitizers watch);
// - a refused line says why; an accepted one has the numbers its command takes, all finite,
//   waits and swipe times of 0 or more, a known key, a host setting with its "=", a file name.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/events/EventListenerKeyboard.h"
#include "engine/script/ScriptCommand.h"

namespace {

using engine::ScriptCommand;
using Kind = ScriptCommand::Kind;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_script: property broken: %s\n", what);
        std::abort();
    }
}

size_t valuesOf(Kind kind) {
    switch (kind) {
        case Kind::Wait:
        case Kind::Key:
        case Kind::Clock: return 1;
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Tap: return 2;
        case Kind::Swipe: return 5;
        default: return 0;
    }
}

void checkLine(const std::string& line) {
    ScriptCommand c;
    std::string message;
    if (!ScriptCommand::parse(line, c, message)) {
        check(!message.empty(), "a refused line without a reason");
        return;
    }
    check(c.values.size() == valuesOf(c.kind), "the wrong count of numbers");
    for (double v : c.values) check(std::isfinite(v), "a number that is not finite");
    if (c.kind == Kind::Wait) check(c.values[0] >= 0, "a wait below 0");
    if (c.kind == Kind::Swipe) check(c.values[4] >= 0, "a swipe time below 0");
    if (c.kind == Kind::Key) check(static_cast<int>(c.values[0]) != engine::KEY_NONE, "an unknown key");
    if (c.kind == Kind::Host)
        check(c.text.find('=') != std::string::npos && c.text[0] != '=', "a host setting without its =");
    if (c.kind == Kind::Screenshot || c.kind == Kind::Dump) check(!c.text.empty(), "a file without a name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        checkLine(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
