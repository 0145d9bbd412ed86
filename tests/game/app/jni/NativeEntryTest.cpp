// The native entry the engine's Android glue calls once the game library is loaded.
#include "app/NativeEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/MenuScene.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/testing/Headless.h"
#include "host/DesktopHost.h"

namespace {

// Calls the native entry in a headless engine and reads the result through the application
// singleton: each call must leave an AppDelegate registered, and the engine must then launch into
// the menu scene. TearDown stops the engine even after a failed check.
class NativeEntryTest : public ::testing::Test {
protected:
    void TearDown() override { engine::testing::stop(); }
};

TEST_F(NativeEntryTest, LogsAndReplacesTheDelegate) {
    engine::testing::start();
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    vantor_android_app_init(nullptr);
    auto* first = dynamic_cast<AppDelegate*>(engine::Application::getInstance());
    EXPECT_NE(first, nullptr);
    vantor_android_app_init(nullptr);
    EXPECT_NE(dynamic_cast<AppDelegate*>(engine::Application::getInstance()), nullptr);
    // The sink writes into the local `lines`, so the old sink must be back before this function
    // ends, or later logging would reach a dead vector.
    engine::setLogSink(previous);
    int mainLines = 0;
    for (const std::string& line : lines) mainLines += line.find("main") != std::string::npos;
    EXPECT_EQ(mainLines, 2);
    // The engine launches the delegate the entry made.
    DesktopHost::reset();
    engine::testing::launchApp();
    EXPECT_NE(dynamic_cast<MenuScene*>(engine::testing::currentScene()), nullptr);
}

}  // namespace
