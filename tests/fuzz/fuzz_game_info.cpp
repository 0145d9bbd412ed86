// Fuzzes the developer tool that turns a translation sheet into text tables
// (KtTools::ktGameInfoHandle): a comma-separated sheet whose first column is a text of the
// loaded (English) table, one column per language after it.
//
// Properties checked on every input:
// - reading the sheet never crashes, whatever it holds;
// - each of the seven tables it writes parses as a dict whose keys are keys of the loaded table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/Plist.h"
#include "kit/KtTextManager.h"
#include "kit/KtTools.h"
#include "tests/fuzz/QuietLog.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_game_info: property broken: %s\n", what);
        std::abort();
    }
}

const char* const kLanguages[] = {"zh", "ja", "ko", "de", "fr", "ru", "it"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    // The package's own English table names the keys; the tables go to the writable folder.
    static const std::string dir = [] {
        engine::Device::setLanguageCode("en");
        check(KtTextManager::getInstance()->size() > 0, "the package's text table");
        return writableScratchFolder();
    }();
    const std::string sheet = dir + "sheet.csv";
    writeScratchFile(sheet, data, size);
    KtTools::ktGameInfoHandle(sheet);
    KtTextManager* texts = KtTextManager::getInstance();
    for (const char* lang : kLanguages) {
        const std::string path = dir + "gameinfo_" + lang + ".plist";
        engine::Value table;
        std::ifstream in(path, std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        check(engine::Plist::parse(xml, table) && table.isMap(), "a written table is not a dict");
        for (const auto& kv : table.asValueMap()) check(!texts->getStringByName(kv.first).empty(), "an unknown key");
        std::remove(path.c_str());
    }
    return 0;
}
