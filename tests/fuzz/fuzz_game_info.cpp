// Fuzzes the reading of the developer tool that turns a translation sheet into text tables
// (KtTools::ktGameInfoTables, what KtTools::ktGameInfoHandle writes): a comma-separated sheet whose
// first column is a text of the loaded (English) table, one column per language after it. The
// tool's file handling is the plain read and atomic write the unit tests cover; here the sheet is
// read in memory, many times the inputs a second.
//
// Properties checked on every input:
// - reading the sheet never crashes, whatever it holds;
// - it makes one table a language, each of them written as a property list that parses back as a
//   dict of the same keys, all of them keys of the loaded table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/platform/Plist.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "tests/fuzz/QuietLog.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_game_info: property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    // The package's own English table names the keys.
    static const bool loaded = [] {
        engine::Device::setLanguageCode("en");
        check(KtTextManager::getInstance()->size() > 0, "the package's text table");
        return true;
    }();
    (void)loaded;
    const std::vector<engine::ValueMap> tables =
        KtTools::ktGameInfoTables(std::string(reinterpret_cast<const char*>(data), size));
    check(tables.size() == KtTools::ktGameInfoLanguages().size(), "one table a language");
    KtTextManager* texts = KtTextManager::getInstance();
    for (const engine::ValueMap& table : tables) {
        engine::Value written;
        check(engine::Plist::parse(engine::Plist::write(engine::Value(table)), written) && written.isMap(),
              "a written table is not a dict");
        check(written.asValueMap().size() == table.size(), "a written table lost or gained keys");
        for (const auto& kv : table) {
            check(written.asValueMap().count(kv.first) == 1, "a key the written table does not hold");
            check(!texts->getStringByName(kv.first).empty(), "an unknown key");
        }
    }
    return 0;
}
