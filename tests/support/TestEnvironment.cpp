// Every test executable runs headless: SDL draws offscreen (llvmpipe) and plays sound on its dummy
// driver, unless the caller's environment says otherwise. Set before main, so it holds whether the
// tests run under ctest, by hand or in a debugger.
#include <cstdlib>

namespace {

const bool g_environment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VANTOR_ASSET_ROOT", VANTOR_ASSET_ROOT, 0);
    return true;
}();

}  // namespace
