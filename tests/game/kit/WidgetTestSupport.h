/*
 * startWithAtlases starts the engine and only then fills the frame cache; WidgetTest does so
 * before each test and stops the engine afterwards, while a test that calls it directly for
 * another language or for rendering must stop the engine itself.
 */
#pragma once
// A headless engine with the game's two atlases loaded, and a log watcher, for the widget tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"

namespace widgettest {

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

// Collects log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink holds a pointer to this object, so the object must not be copied or moved while
        // capturing. Lines are not passed on to the previous sink.
        previous_ = engine::setLogSink([this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
    }
    // Captures that overlap must end in reverse order, or the sink of a dead object is put back.
    ~LogCapture() { engine::setLogSink(previous_); }
    bool contains(const std::string& part) const {
        for (const std::string& line : lines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    engine::LogSink previous_;
    std::vector<std::string> lines_;
};

}  // namespace widgettest
