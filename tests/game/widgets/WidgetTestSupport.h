#pragma once
// A headless engine with the game's two atlases loaded, and a log watcher, for the widget tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "support/LogCapture.h"

namespace widgettest {

using ::LogCapture;  // the shared one, tests/support/LogCapture.h

inline void startWithAtlases(const std::string& language = "en", bool render = false) {
    engine::testing::HeadlessOptions options;
    options.language = language;
    options.render = render;
    engine::testing::start(options);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { startWithAtlases(); }
    void TearDown() override { engine::testing::stop(); }
};

}  // namespace widgettest
