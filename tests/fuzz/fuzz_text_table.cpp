// Fuzzes the loader of the text tables (KtTextManager), the input being the English table.
//
// Properties checked on every input:
// - loading never crashes, whatever the file holds (a plist or not);
// - every text it keeps is valid UTF-8 with its backslashes made line breaks and its "#" tabs;
// - looking a text up by its key and the key up by its text agree; filling each "format_" text
//   with an int and a text stays within the caller's buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "kit/KtTextManager.h"
#include "kit/TemplateFormatter.h"
#include "tests/fuzz/QuietLog.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_text_table: property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    // A package of its own, holding only the table.
    static const std::string root = [] {
        std::string dir = scratchFolder() + "package/";
        std::filesystem::create_directories(dir + "strings");
        engine::FileUtils::getInstance()->setAssetRoot(dir);
        engine::Device::setLanguageCode("en");
        return dir;
    }();
    writeScratchFile(root + "strings/gameinfo_en.plist", data, size);
    KtTextManager* texts = KtTextManager::getInstance();
    const engine::ValueMap table = engine::Plist::readMapFromFile(root + "strings/gameinfo_en.plist");
    check(texts->size() <= table.size(), "more texts than the table has");
    for (const auto& kv : table) {
        const std::string text = texts->getStringByName(kv.first);
        if (text.empty()) continue;
        check(TemplateFormatter::isValidUtf8(text), "a text that is not UTF-8");
        check(text.find('\\') == std::string::npos && text.find('#') == std::string::npos, "a mark left in a text");
        const std::string key = texts->getStringKey(text);
        check(!key.empty() && texts->getStringByName(key) == text, "a text's key does not give it back");
        if (kv.first.rfind("format_", 0) == 0) {
            for (size_t buffer : {TemplateFormatter::SMALL_BUFFER, TemplateFormatter::LARGE_BUFFER}) {
                const std::string filled = texts->formatString(kv.first, {42, std::string("512N")}, buffer);
                check(filled.size() < buffer, "a filled text past its buffer");
            }
        }
    }
    // The table goes with the run that read it, so that a run frees what it took: the fuzzer looks
    // for a leak (running the input again) after every run that did not.
    KtTextManager::releaseInstance();
    return 0;
}
