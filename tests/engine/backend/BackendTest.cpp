/*
 * Runs a Backend that overrides nothing but its name through two full rounds of calls, and checks
 * that the base class answers with harmless defaults. The log sink gathers what the calls report,
 * so the second round shows that a missing function is named once and not at each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/AssetSource.h"
#include "engine/backend/Backend.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// A port on its first day: it names itself and nothing else.
class BarePort : public Backend {
public:
    const char* portName() const override { return "bare"; }
};

TEST(Backend, APortThatProvidesNothingRunsAndSaysWhatIsMissingOnce) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    BarePort port;
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(port.openSurface());
        EXPECT_EQ(port.framePixels(), Size());
        port.presentFrame();
        EXPECT_TRUE(port.pumpEvents());
        EXPECT_GT(port.now(), 0.0);
        port.waitUntil(0);
        EXPECT_EQ(port.openAudio(), nullptr);
        EXPECT_EQ(port.openAssets(), nullptr);
        EXPECT_EQ(port.writableFolder(), "");
        port.launchApp();
        port.enterBackground();
        port.enterForeground();
        port.requestQuit();
        port.closeSurface();
    }
    // The sink holds a reference to the local lines, so it is put back before an ASSERT can return
    // early.
    setLogSink(previous);
    // Each round calls 14 functions; a line per call would give 28.
    ASSERT_EQ(lines.size(), 14u) << "one line per missing function";
    for (const char* fn : {"openSurface", "pumpEvents", "openAudio", "openAssets", "writableFolder", "enterForeground"}) {
        std::string expected = std::string(fn) + ": not available on bare";
        int found = 0;
        for (const auto& l : lines) found += l.find(expected) != std::string::npos;
        EXPECT_EQ(found, 1) << fn;
    }
}

}  // namespace
