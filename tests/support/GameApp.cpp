// The game's test executables run gtest's main, so the app registers with the engine here, before
// any test, as the binary's main does: launchApp() then makes the game's delegate, and the
// screens' moves between the menu and the game find their scenes.
#include "app/AppDelegate.h"

namespace {

const bool g_registered = (AppDelegate::registerApp(), true);

}  // namespace
