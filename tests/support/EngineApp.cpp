// The engine's tests link no game; they run on the design resolution a phone game of this engine
// has (1125 points wide, the height following the screen), which their expected sizes and pixels
// assume. There is no application to make: a test that launches one names its own.
#include "engine/core/Application.h"

namespace {

const bool g_registered = [] {
    engine::AppInfo info;
    info.name = "engine-tests";
    info.designSize = {1125, 2436};
    engine::Application::registerApp(std::move(info));
    return true;
}();

}  // namespace
