// Fuzzes the XML plist reader and the settings store's loader.
//
// Properties checked on every input:
// - parse() never crashes; when it accepts a document, what write() makes of the value parses
//   again and writes back to the very same bytes;
// - the store loader either takes the document (a dict) as its values, or starts empty and
//   moves the file aside to settings.plist.corrupt untouched.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Plist.h"
#include "tests/fuzz/QuietLog.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_plist: property broken: %s\n", what);
        std::abort();
    }
}

// Every conversion on every leaf, for the sanitizers to watch.
void touch(const engine::Value& v) {
    for (const auto& kv : v.asValueMap()) touch(kv.second);
    for (const auto& e : v.asValueVector()) touch(e);
    (void)v.asString();
    (void)v.asInt();
    (void)v.asInt64();
    (void)v.asDouble();
    (void)v.asBool();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One folder for the whole run, removed at exit. A plain array, so that it outlives the exit hook.
char g_scratch[] = "/tmp/vantor-fuzz-plist-XXXXXX";

std::string scratchDir() {
    static const bool made = [] {
        check(::mkdtemp(g_scratch) != nullptr, "scratch folder");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_scratch, ec);
        });
        return true;
    }();
    (void)made;
    return std::string(g_scratch) + "/";
}

void fuzzParser(const std::string& xml) {
    engine::Value v;
    if (!engine::Plist::parse(xml, v)) {
        check(v.isNull(), "a rejected document leaves Null");
        return;
    }
    touch(v);
    const std::string once = engine::Plist::write(v);
    engine::Value again;
    check(engine::Plist::parse(once, again), "written output parses");
    check(engine::Plist::write(again) == once, "writing is stable");
}

void fuzzStoreLoader(const std::string& xml) {
    const std::string path = scratchDir() + "settings.plist";
    const std::string aside = path + ".corrupt";
    std::remove(aside.c_str());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << xml;
    }
    engine::Value parsed;
    const bool isDict = engine::Plist::parse(xml, parsed) && parsed.isMap();

    engine::KeyValueStore store(path);
    if (isDict) {
        check(engine::Value(store.values()) == parsed, "a dict is loaded as it is");
        check(store.flushedValues() == store.values(), "loaded values count as flushed");
        check(readFile(path) == xml, "a good file stays in place");
        (void)store.getIntegerForKey("gold", 600);
        (void)store.getBoolForKey("sound", true);
        (void)store.getStringForKey("board", "");
    } else {
        check(store.values().empty(), "a damaged file reads as empty");
        check(readFile(aside) == xml, "a damaged file is kept aside untouched");
        check(::access(path.c_str(), F_OK) != 0, "a damaged file leaves its place");
    }
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    const std::string xml(reinterpret_cast<const char*>(data), size);
    fuzzParser(xml);
    fuzzStoreLoader(xml);
    return 0;
}
