// Fuzzes the desktop host's settings file (DesktopHost::configureFromFile, KEY=VALUE lines).
//
// Properties checked on every input:
// - reading never crashes, whatever the lines hold;
// - it answers true exactly when every line that is not blank or a comment is taken;
// - the texts it ends with (age badge, title) are UTF-8.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/DesktopHost.h"
#include "host/PlatformHandler.h"
#include "kit/KtTools.h"
#include "kit/TemplateFormatter.h"
#include "tests/fuzz/QuietLog.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_host_config: property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceEngineLog();
    static const std::string path = scratchFolder() + "host.cfg";
    const std::string contents(reinterpret_cast<const char*>(data), size);
    writeScratchFile(path, contents.data(), contents.size());
    DesktopHost::reset();
    const bool all = DesktopHost::configureFromFile(path);
    bool expected = true;
    for (std::string line : KtTools::ktSplit(contents, "\n")) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        expected = DesktopHost::configureFromArgument(line) && expected;
    }
    check(all == expected, "the answer is not whether every line was taken");
    check(TemplateFormatter::isValidUtf8(PlatformHandler::getGameAgeStr()), "an age text that is not UTF-8");
    check(TemplateFormatter::isValidUtf8(PlatformHandler::getGameTitleStr()), "a title that is not UTF-8");
    (void)PlatformHandler::isShowSplashScene();
    (void)PlatformHandler::isBangsScreen();
    DesktopHost::takeCalls();
    return 0;
}
