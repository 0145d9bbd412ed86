// Fuzzes the XML plist reader and the settings store's loader.
//
// Properties checked on every input:
// - parse() never crashes; when it accepts a document, what write() makes of the value parses
//   again and writes back to the very same bytes;
// - parseKeepingBadValues() accepts whatever parse() accepts, with the same value and no bad
//   values, and what it accepts writes back stably too;
// - the store loader takes a whole dict as its values (odd values kept), every key readable as
//   every type without harm; of a damaged one it keeps what reads (each value the file's own),
//   leaving the file in place with a copy aside; of one where nothing reads it starts empty and
//   moves the file aside as the newest settings.plist.corrupt-<time> untouched.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Plist.h"
#include "tests/fuzz/QuietLog.h"
#include "tests/fuzz/ScratchFolder.h"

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

// Whether the file holds exactly these bytes; one read, and none when the size differs.
bool fileHolds(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) != bytes.size() || ec) return false;
    std::ifstream in(path, std::ios::binary);
    std::string contents(bytes.size(), '\0');
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    return static_cast<size_t>(in.gcount()) == bytes.size() && contents == bytes;
}

void checkStableWrite(const engine::Value& v) {
    const std::string once = engine::Plist::write(v);
    engine::Value again;
    check(engine::Plist::parse(once, again), "written output parses");
    check(engine::Plist::write(again) == once, "writing is stable");
}

// What the lenient reading made of the input, which is also what the store loads.
struct LenientReading {
    bool accepted = false;
    engine::Value value;
};

LenientReading fuzzParser(const std::string& xml) {
    LenientReading lenient;
    int bad = 0;
    lenient.accepted = engine::Plist::parseKeepingBadValues(xml, lenient.value, bad);
    engine::Value v;
    if (!engine::Plist::parse(xml, v)) {
        check(v.isNull(), "a rejected document leaves Null");
        if (lenient.accepted) {
            touch(lenient.value);
            checkStableWrite(lenient.value);
        }
        return lenient;
    }
    check(lenient.accepted && bad == 0 && lenient.value == v, "a good document reads the same either way");
    touch(v);
    checkStableWrite(v);
    return lenient;
}

// Text that is no UTF-8 somewhere in a value (a key included): the writer never writes it.
bool holdsBadText(const engine::Value& v) {
    if (v.getType() == engine::Value::Type::String) return !engine::Utf8::isValid(v.asString());
    for (const auto& kv : v.asValueMap()) {
        if (!engine::Utf8::isValid(kv.first) || holdsBadText(kv.second)) return true;
    }
    for (const auto& e : v.asValueVector()) {
        if (holdsBadText(e)) return true;
    }
    return false;
}

// The damaged files kept aside.
std::vector<std::string> keptAside(const std::string& dir) {
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("settings.plist.corrupt-", 0) == 0) kept.push_back(e.path().string());
    }
    return kept;
}

void fuzzStoreLoader(const std::string& xml, const LenientReading& parsed) {
    const std::string dir = scratchFolder();
    const std::string path = dir + "settings.plist";
    writeScratchFile(path, xml.data(), xml.size());
    const bool whole = parsed.accepted && parsed.value.isMap();

    engine::KeyValueStore store(path);
    check(store.flushedValues() == store.values(), "loaded values count as flushed");
    for (const auto& kv : store.values()) {
        (void)store.getIntegerForKey(kv.first, 600);
        (void)store.getBoolForKey(kv.first, true);
        (void)store.getStringForKey(kv.first, "");
    }
    const std::vector<std::string> kept = keptAside(dir);
    check(kept.size() <= static_cast<size_t>(engine::KeyValueStore::kKeptDamagedFiles), "only a few are kept");
    bool keptAsIs = false;
    for (const std::string& k : kept) keptAsIs = keptAsIs || fileHolds(k, xml);
    const bool inPlace = fileHolds(path, xml);
    // A whole dict the writer could have written (within its bound, all text UTF-8) is read as it is.
    if (whole && xml.size() <= engine::KeyValueStore::kMaxFileBytes && !holdsBadText(parsed.value)) {
        check(engine::Value(store.values()) == parsed.value, "a dict is loaded as it is");
        check(inPlace && !keptAsIs && !store.wasSalvaged(), "a good file stays in place, and no copy is made");
    } else if (!store.values().empty()) {
        // Read in part (or above the writer's bound): it stays until a flush replaces it, with a
        // copy aside, and of a whole dict nothing is kept but its own values.
        check(inPlace, "a file read in part stays in place");
        check(keptAsIs, "a copy of a file read in part is kept aside untouched");
        if (whole) {
            const engine::ValueMap& all = parsed.value.asValueMap();
            for (const auto& kv : store.values()) {
                const auto it = all.find(kv.first);
                check(it != all.end() && engine::Plist::write(kv.second) == engine::Plist::write(it->second),
                      "a value read in part is the file's own");
            }
        }
    } else {
        check(keptAsIs, "a damaged file is kept aside untouched");
        check(::access(path.c_str(), F_OK) != 0, "a damaged file of which nothing reads leaves its place");
    }
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    const std::string xml(reinterpret_cast<const char*>(data), size);
    fuzzStoreLoader(xml, fuzzParser(xml));
    return 0;
}
