// Fuzzes the salvage reader of damaged settings files (PlistSalvage), on the input itself and on
// a file the game would write, cut short at a point the input chooses.
//
// Properties checked on every input:
// - reading never crashes, whatever the bytes; it keeps at most one value an entry it counts;
// - every value it keeps writes and reads back stably;
// - a whole file as the writer writes it is read entry by entry to exactly what the whole-file
//   reader reads (written again, the same bytes);
// - the same file cut short keeps only entries the whole file has, each with its value there: a
//   cut never makes another value of one (a shorter number, a shorter text).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/Plist.h"
#include "engine/platform/PlistSalvage.h"
#include "tests/fuzz/QuietLog.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_salvage: property broken: %s\n", what);
        std::abort();
    }
}

std::string written(const std::string& key, const engine::Value& v) {
    return engine::Plist::write(engine::Value(engine::ValueMap{{key, v}}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const engine::PlistSalvage::Result salvaged = engine::PlistSalvage::read(input);
    check(salvaged.kept >= 0 && salvaged.lost >= 0, "counts below 0");
    check(salvaged.values.size() <= static_cast<size_t>(salvaged.kept), "more values than entries kept");
    for (const auto& [key, value] : salvaged.values) {
        const std::string once = written(key, value);
        engine::Value again;
        check(engine::Plist::parse(once, again), "a kept value writes as a property list");
        check(engine::Plist::write(again) == once, "a kept value writes stably");
    }

    // A file the game would write from what was kept, and what the whole-file reader reads of it.
    const std::string file = engine::Plist::write(engine::Value(salvaged.values));
    engine::Value whole;
    check(engine::Plist::parse(file, whole) && whole.isMap(), "the written file reads whole");
    const engine::PlistSalvage::Result fromWhole = engine::PlistSalvage::read(file);
    check(fromWhole.lost == 0, "a whole file loses no entry");
    check(engine::Plist::write(engine::Value(fromWhole.values)) == file,
          "a whole file reads entry by entry as a whole");

    const size_t choice = size >= 2 ? (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) : 0;
    const std::string cut = file.substr(0, file.size() * choice / 65536);
    const engine::PlistSalvage::Result fromCut = engine::PlistSalvage::read(cut);
    const engine::ValueMap& full = whole.asValueMap();
    for (const auto& [key, value] : fromCut.values) {
        const auto it = full.find(key);
        check(it != full.end(), "a cut file gains an entry");
        check(written(key, value) == written(key, it->second), "a cut file changes a value");
    }
    return 0;
}
