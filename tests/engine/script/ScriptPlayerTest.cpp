// The one script player both ports use: what it asks of a port, line by line, and the timed steps
// of waits and swipes that each port plays on its own clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventListenerKeyboard.h"
#include "engine/script/ScriptPlayer.h"
#include "engine/script/ScriptPort.h"

namespace {

using engine::ScriptPlayer;
using engine::Vec2;
using Result = ScriptPlayer::Result;

// The cast drops any fraction, so 33.9 is noted as 33. Cases that compare these texts need points
// that land on whole numbers.
std::string at(const char* what, Vec2 p) {
    return std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y));
}

// Notes every call as a line of text; the host knows "splash"; files named "bad*" are not kept.
class RecordingPort : public engine::ScriptPort {
public:
    std::vector<std::string> calls;

    void scriptTouchDown(Vec2 p) override { calls.push_back(at("down", p)); }
    void scriptTouchMove(Vec2 p) override { calls.push_back(at("move", p)); }
    void scriptTouchUp(Vec2 p) override { calls.push_back(at("up", p)); }
    void scriptKey(int code) override { calls.push_back("key " + std::to_string(code)); }
    void scriptBackground(bool b) override { calls.push_back(b ? "background" : "foreground"); }
    // The call is noted before the answer is given, so a refused setting is still in the list. The
    // false returned for other keys is what the player reports as an unknown host setting.
    bool scriptHost(const std::string& k, const std::string& v) override {
        calls.push_back("host " + k + "=" + v);
        return k == "splash";
    }
    bool scriptScreenshot(const std::string& name, std::string& message) override {
        return keep("screenshot", name, message);
    }
    bool scriptDump(const std::string& name, std::string& message) override { return keep("dump", name, message); }

private:
    bool keep(const char* what, const std::string& name, std::string& message) {
        calls.push_back(std::string(what) + " " + name);
        // With a start position of 0, rfind can match only at the front of the name, so
        // "a_bad.png" would be kept. The message is written only on failure.
        if (name.rfind("bad", 0) != 0) return true;
        message = "could not write " + name;
        return false;
    }
};

TEST(ScriptPlayer, InstantCommandsGoToThePortAtOnce) {
    struct Case {
        const char* line;
        std::vector<std::string> calls;
    } cases[] = {
        {"# a comment", {}},
        {"", {}},
        {"tap 10 20", {"down 10,20", "up 10,20"}},
        {"down 1 2", {"down 1,2"}},
        {"move 3 4", {"move 3,4"}},
        {"up 5 6", {"up 5,6"}},
        {"back", {"key " + std::to_string(engine::KEY_BACK)}},
        {"key left", {"key " + std::to_string(engine::KEY_LEFT)}},
        {"background", {"background"}},
        {"foreground", {"foreground"}},
        {"host splash=0", {"host splash=0"}},
        {"screenshot a.png", {"screenshot a.png"}},
        {"dump a.json", {"dump a.json"}},
    };
    for (const Case& c : cases) {
        // A new port and player for each case keep the noted calls and the line count from running
        // on into the next one.
        RecordingPort port;
        ScriptPlayer player(port);
        std::string message;
        EXPECT_EQ(player.play(c.line, message), Result::Ok) << c.line << ": " << message;
        EXPECT_EQ(port.calls, c.calls) << c.line;
        EXPECT_FALSE(player.holding()) << c.line;
    }
}

TEST(ScriptPlayer, ResultsAndMessagesNameTheLine) {
    struct Case {
        const char* line;
        Result result;
        std::string message;
    } cases[] = {
        {"quit", Result::Quit, ""},
        {"fly 1", Result::Malformed, "line 2: unknown command fly: fly 1"},
        {"tap 1", Result::Malformed, "line 2: expected: down|move|up|tap X Y: tap 1"},
        {"host nope=1", Result::Malformed, "line 2: unknown host setting nope=1: host nope=1"},
        {"dump bad.json", Result::Failed, "line 2: could not write bad.json"},
        {"screenshot bad.png", Result::Failed, "line 2: could not write bad.png"},
    };
    for (const Case& c : cases) {
        RecordingPort port;
        ScriptPlayer player(port);
        std::string message;
        ASSERT_EQ(player.play("wait 0", message), Result::Ok);  // lines are counted from 1
        EXPECT_EQ(player.play(c.line, message), c.result) << c.line;
        EXPECT_EQ(message, c.message) << c.line;
    }
}

TEST(ScriptPlayer, AWaitIsOneStepOfItsTime) {
    RecordingPort port;
    ScriptPlayer player(port);
    std::string message;
    ASSERT_EQ(player.play("wait 1.5", message), Result::Ok);
    // play() returns without waiting. The caller lets secondsToNextStep() pass on its own clock
    // and then calls playNextStep(), which ends the hold.
    ASSERT_TRUE(player.holding());
    EXPECT_DOUBLE_EQ(player.secondsToNextStep(), 1.5);
    player.playNextStep();
    EXPECT_FALSE(player.holding());
    EXPECT_TRUE(port.calls.empty());
}

// A swipe goes down at once, moves every 1/30 s of its time and is lifted at its end point with
// the last move; the headless runner and the web page play the same steps.
TEST(ScriptPlayer, ASwipeMovesInFramesAndLiftsAtItsEnd) {
    RecordingPort port;
    ScriptPlayer player(port);
    std::string message;
    ASSERT_EQ(player.play("swipe 0 100 300 100 0.1", message), Result::Ok);
    // The touch goes down inside play() itself, before any step is taken, and the rest follows
    // only as the steps are played.
    EXPECT_EQ(port.calls, std::vector<std::string>{"down 0,100"});
    double seconds = 0;
    // This is the loop a port runs, with the waiting replaced by a sum. 0.1 s in steps of 1/30 s
    // gives three steps, so the 300 points are covered in moves of 100.
    while (player.holding()) {
        seconds += player.secondsToNextStep();
        player.playNextStep();
    }
    // The step times are added up as floating point numbers, hence a tolerance instead of an exact
    // comparison.
    EXPECT_NEAR(seconds, 0.1, 1e-12);
    EXPECT_EQ(port.calls,
              (std::vector<std::string>{"down 0,100", "move 100,100", "move 200,100", "move 300,100", "up 300,100"}));
}

TEST(ScriptPlayer, AQuickSwipeStillMovesOnce) {
    RecordingPort port;
    ScriptPlayer player(port);
    std::string message;
    ASSERT_EQ(player.play("swipe 0 0 50 0 0", message), Result::Ok);
    ASSERT_TRUE(player.holding());
    // A swipe of no duration still holds for one step, due at once. That step sends the move to
    // the end point before the lift, so the touch is not lifted where it went down.
    EXPECT_DOUBLE_EQ(player.secondsToNextStep(), 0.0);
    player.playNextStep();
    EXPECT_EQ(port.calls, (std::vector<std::string>{"down 0,0", "move 50,0", "up 50,0"}));
}

}  // namespace
