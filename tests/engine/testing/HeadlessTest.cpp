/*
 * Runs the engine through its headless harness and drives it by direct calls and by script lines.
 * A typical test calls start(), puts nodes into the current scene, moves virtual time with
 * advance() or a script, and reads the effect from counters, callbacks or the JSON dump before
 * stop(). Director, Clock, the store and the random numbers are shared by the whole process, so a
 * start() needs its stop() before the next test begins.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/headless/ScriptRunner.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Singletons.h"
#include "engine/core/Director.h"
#include "engine/core/DumpWriter.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/Headless.h"

namespace ht = engine::testing;
using namespace engine;

namespace {

TEST(Headless, StartAndStopLeaveNothingBehind) {
    // Taken before start(), so whatever the harness itself creates has to be gone again as well,
    // not just the node made here.
    long before = Ref::liveCount();
    ht::start();
    auto node = Node::create();
    node->runAction(RepeatForever::create(MoveBy::create(1, {1, 1})));
    ht::currentScene()->addChild(node);
    // Drops the test's own reference. Otherwise the node would outlive stop() and be counted at
    // the end.
    node.reset();
    ht::advance(0.5);
    ht::stop();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(Headless, WindowSizeFollowsTheScreen) {
    ht::HeadlessOptions tall;
    tall.screenWidth = 1080;
    tall.screenHeight = 1920;
    ht::start(tall);
    // The width stays at 1125 and the height follows the shape of the screen: 1920 / 1080 * 1125 =
    // 2000.
    EXPECT_EQ(ht::windowSize(), Size(1125, 2000));
    ht::stop();
    ht::start();
    EXPECT_EQ(ht::windowSize(), Size(1125, 2438));
    ht::stop();
}

TEST(Headless, AdvanceStepsWholeFramesAndALastShorterOne) {
    ht::start();
    // Frames are compared as a difference, so the test does not depend on how many have run before
    // this point.
    uint64_t frames = Director::getInstance()->getTotalFrames();
    ht::advance(0.22);
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - frames, 7u);  // 6 of 1/30 s and one of 0.02 s
    // The frame clock starts from zero with start(), so it reads just the time advanced.
    EXPECT_NEAR(Clock::frameTime(), 0.22, 1e-9);
    ht::stop();
}

TEST(Headless, WallClockMovesWithAdvance) {
    ht::HeadlessOptions o;
    o.wallClock = 1000.0;
    ht::start(o);
    EXPECT_DOUBLE_EQ(Clock::wallTime(), 1000.0);
    ht::advance(2.5);
    EXPECT_NEAR(Clock::wallTime(), 1002.5, 1e-9);
    // Setting the clock replaces the time reached, here 1002.5, and does not add to it.
    ht::setWallClock(86400.0 * 3);
    EXPECT_DOUBLE_EQ(Clock::wallTime(), 86400.0 * 3);
    ht::stop();
}

// Random numbers start afresh with every start, and a fixed seed does not outlive its run.
TEST(Headless, EveryStartBeginsTheSameRandomNumbers) {
    std::vector<int> first, second;
    for (std::vector<int>* draws : {&first, &second}) {
        ht::start();
        for (int i = 0; i < 5; ++i) draws->push_back(randomInt());
        // Set after the first round's draws. If it outlived stop(), the second round would draw
        // from seed 99 and the two lists would differ.
        setRandomSeedOverride(99);
        ht::stop();
    }
    EXPECT_EQ(first, second);
}

// A day of frames is a day on a wall clock near today's date: a test that waits from midnight to
// midnight reaches the next day.
TEST(Headless, ADayOfFramesIsADayOnTheWallClock) {
    ht::start();
    // This is 19676 * 86400, a whole number of days since the epoch, so it is midnight in UTC.
    const double midnight = 1700006400.0;
    ht::setWallClock(midnight);
    ht::advance(86400.0);
    // The day is 2592000 frames. Near 1.7e9 neighbouring doubles lie about 2.4e-7 apart, so adding
    // 1/30 s to the wall time frame by frame would round each time and could drift far beyond what
    // this comparison allows.
    EXPECT_DOUBLE_EQ(Clock::wallTime(), midnight + 86400.0);
    EXPECT_NEAR(Clock::frameTime(), 86400.0, 1e-6);
    ht::advance(2.5);
    EXPECT_DOUBLE_EQ(Clock::wallTime(), midnight + 86402.5);
    ht::stop();
}

TEST(Headless, TestsDoNotSeeEachOthersStoreUnlessTheyShareADataDir) {
    ht::start();
    KeyValueStore::getInstance()->setIntegerForKey("k", 7);
    // Flushed before stop(), so the second run cannot miss the value merely because it was still
    // waiting to be written.
    KeyValueStore::getInstance()->flush();
    std::string dir = FileUtils::getInstance()->getWritablePath();
    ht::stop();
    ht::start();
    // The default of -1 differs from the stored 7, so a value left over from the first run would
    // show.
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("k", -1), -1);
    ht::stop();
}

TEST(Headless, BackgroundCancelsTheTouchAndStopsFrames) {
    ht::start();
    auto node = Node::create();
    ht::currentScene()->addChild(node);
    std::string log;
    auto l = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so its later cancel comes to this listener.
    l->onTouchBegan = [&](Touch*, Event*) {
        log += "b";
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { log += "e"; };
    l->onTouchCancelled = [&](Touch*, Event*) { log += "c"; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    ht::touchDown(10, 10);
    ht::enterBackground();
    ht::touchUp(10, 10);
    // Going to the background cancels the touch at once. The touchUp() after it finds no touch to
    // end, so no "e" follows.
    EXPECT_EQ(log, "bc");
    uint64_t frames = Director::getInstance()->getTotalFrames();
    ht::advance(1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames);
    ht::enterForeground();
    ht::advance(1);
    // One second is 30 frames. The second asked for while in the background is not made up
    // afterwards.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 30);
    ht::stop();
}

TEST(Headless, DumpListsNodesWithWorldPositions) {
    ht::start();
    auto parent = Node::create();
    parent->setPosition(100, 50);
    auto child = Node::create();
    child->setPosition(10, 5);
    child->setContentSize({40, 20});
    child->setTag(42);
    parent->addChild(child, 3);
    ht::currentScene()->addChild(parent);
    std::string json = ht::dumpJson();
    // These are the window's measures for the default options.
    EXPECT_NE(json.find("\"window\":{\"width\":1125,\"height\":2438}"), std::string::npos) << json;
    // The parent is neither scaled nor turned, so the child's world position is a plain sum, 100 +
    // 10 and 50 + 5, and its size is unchanged. The z of 3 is the order given to addChild().
    EXPECT_NE(json.find("\"type\":\"Node\",\"x\":110,\"y\":55,\"w\":40,\"h\":20,\"visible\":true,\"opacity\":255,"
                        "\"tag\":42,\"z\":3"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"store\":{}"), std::string::npos);
    ht::stop();
}

// Frames are drawn only when something on screen changed: a still screen draws none, a move
// draws each of its frames, and the dump tells the figures of the last drawn frame.
TEST(Headless, DrawsOnlyFramesInWhichSomethingChanged) {
    ht::HeadlessOptions o;
    o.screenWidth = 225;
    o.screenHeight = 488;
    o.render = true;
    ht::start(o);
    Director* d = Director::getInstance();
    RefPtr<LayerColor> box = LayerColor::create({200, 40, 40, 255}, 100, 100);
    ht::currentScene()->addChild(box);
    ht::advance(1);
    // The new box has to be drawn first. The count after that second is the base for the
    // comparisons below.
    const uint64_t settled = d->getFramesDrawn();
    EXPECT_GE(settled, 1u);
    ht::advance(2);
    EXPECT_EQ(d->getFramesDrawn(), settled);  // nothing changed
    box->setPosition(10, 0);
    // The repeated call changes nothing, and both calls come before the next frame, so together
    // they cost one drawn frame.
    box->setPosition(10, 0);
    ht::advance(1);
    EXPECT_EQ(d->getFramesDrawn(), settled + 1);
    box->runAction(MoveBy::create(0.5, {100, 0}));
    ht::advance(1);
    // The move lasts 0.5 s, which is 15 frames of 1/30 s. The screen is still for the rest of the
    // second.
    EXPECT_EQ(d->getFramesDrawn(), settled + 1 + 15);
    box->setOpacity(255);  // the same value changes nothing
    box->setVisible(true);
    ht::advance(1);
    EXPECT_EQ(d->getFramesDrawn(), settled + 16);

    const std::string json = ht::dumpJson();
    // The text stops at the colon after glCalls, which leaves that figure open. Only the single
    // draw call for the one box is fixed.
    EXPECT_NE(json.find("\"frame\":{\"drawCalls\":1,\"glCalls\":"), std::string::npos) << json;
    EXPECT_NE(json.find(",\"framesDrawn\":" + std::to_string(settled + 16) + "}"), std::string::npos) << json;
    ht::stop();
}

// `box` is the node's own rectangle in window points after every transform above it: anchor,
// scale and rotation of the node and of its parents, its children's boxes not merged in.
TEST(Headless, DumpGivesEveryNodeItsWorldBox) {
    ht::start();
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 5);
    child->setTag(7);
    auto turned = Node::create();
    // No anchor is set on this node, so it turns about its origin at (100, 50). After the parent's
    // scale its width of 80 points down to -30 and its height of 40 reaches right to 140.
    turned->setContentSize({40, 20});
    turned->setRotation(90);
    turned->setTag(8);
    parent->addChild(child);
    parent->addChild(turned);
    ht::currentScene()->addChild(parent);
    // A box is listed as left, bottom, right, top. The child, 80 x 40 around (120, 60), therefore
    // spans 80 to 160 across and 40 to 80 upwards.
    const std::string json = ht::dumpJson();
    // Scaled by 2 around the parent's origin: 40 x 20 becomes 80 x 40, centred on (120, 60).
    EXPECT_NE(json.find("\"tag\":7,\"z\":0,\"box\":[80,40,160,80]"), std::string::npos) << json;
    // A quarter turn clockwise stands the 40 x 20 rectangle upright below its origin.
    EXPECT_NE(json.find("\"tag\":8,\"z\":0,\"box\":[100,-30,140,50]"), std::string::npos) << json;
    // The parent has no size of its own, whatever its children cover.
    EXPECT_NE(json.find("\"tag\":-1,\"z\":0,\"box\":[100,50,100,50]"), std::string::npos) << json;
    ht::stop();
}

// The dump is JSON a strict reader takes: stored texts that are not UTF-8 come out as U+FFFD, and
// numbers read back exactly as they are held.
TEST(Headless, DumpStaysValidJsonAndKeepsNumbersExact) {
    ht::start();
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the "b" would become part of the escape. The byte 0xff never occurs in valid UTF-8.
    KeyValueStore::getInstance()->setStringForKey("text", std::string("a\xff"
                                                                      "b"));
    KeyValueStore::getInstance()->flush();
    auto node = Node::create();
    node->setPosition(0.1f, 1234.5625f);
    ht::currentScene()->addChild(node);
    const std::string json = ht::dumpJson();
    // The three bytes are U+FFFD in UTF-8, standing for the one bad byte. The literal is split for
    // the same reason as above.
    EXPECT_NE(json.find("\"text\":\"a\xef\xbf\xbd"
                        "b\""),
              std::string::npos)
        << json;
    // 0.1f widened to double is about 0.100000001, so the position must be written as the float it
    // is. 1234.5625 is exact in binary and needs all eight digits.
    EXPECT_NE(json.find("\"x\":0.1,\"y\":1234.5625"), std::string::npos) << json;
    // Nine significant digits, more than the six that printf and streams give by default, so
    // default formatting would fail here.
    EXPECT_EQ(DumpWriter::number(0.123456789), "0.123456789");
    EXPECT_EQ(DumpWriter::number(100000.25), "100000.25");
    ht::stop();
}

// A single instance that a node reaches from its exit hook, as the game's screens do.
class ProbeService {
public:
    // Registers a release each time it creates an instance, not just the first time. An instance
    // brought back during stop() is thus queued for release again.
    static ProbeService* getInstance() {
        if (!instance) {
            instance = new ProbeService();
            registerSingletonRelease(&ProbeService::releaseInstance);
        }
        return instance;
    }
    static void releaseInstance() {
        delete instance;
        // Cleared so that a later getInstance() builds a new instance instead of returning the
        // deleted one.
        instance = nullptr;
    }
    // Read while the instance is being built, so creating the service also reaches for FileUtils,
    // as a late creation from an exit hook would.
    std::string writablePath = FileUtils::getInstance()->getWritablePath();
    static ProbeService* instance;
};
ProbeService* ProbeService::instance = nullptr;

class ExitProbe : public Node {
public:
    void onExit() override {
        // Builds the service if there is none at this moment, which is how an exit hook can bring
        // a released instance back.
        ProbeService::getInstance();
        Node::onExit();
    }
};

TEST(Headless, StopEndsTheSceneBeforeReleasingSingleInstances) {
    ht::start();
    std::string dataDir = FileUtils::getInstance()->getWritablePath();
    ProbeService::getInstance();
    ht::currentScene()->addChild(makeRef<ExitProbe>());
    ProbeService* seenAtExit = nullptr;
    std::string pathAtExit;
    ht::currentScene()->setOnExitCallback([&] {
        // Reads the pointer directly. getInstance() would create a missing instance and so hide
        // that it had been released too early.
        seenAtExit = ProbeService::instance;
        pathAtExit = FileUtils::getInstance()->getWritablePath();
    });
    ht::stop();
    EXPECT_NE(seenAtExit, nullptr) << "the scene ended after the single instances were released";
    EXPECT_EQ(pathAtExit, dataDir) << "the scene ended after the data folder was let go";
    EXPECT_EQ(ProbeService::instance, nullptr) << "a single instance brought back by an exit hook outlived stop()";
}

// A node in the running scene that counts the app's trips to the background in `heard`.
Node* countBackgrounds(int& heard) {
    auto node = Node::create();
    ht::currentScene()->addChild(node);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create(kEventAppBackground, [&heard](Event*) { ++heard; }), node);
    // The local reference ends here and the scene keeps the node alive, so the pointer is good
    // only while the node stays in the scene. The listener holds `heard` by reference, so that
    // variable must last as long as the listener can be called.
    return node.get();
}

// Quitting (the runner's quit, a signal, the window's close) goes to the background first, so the
// app stores there what it stores for the background; the harness's stop() does not.
TEST(Headless, QuitGoesToTheBackgroundFirstAndStopDoesNot) {
    struct Case {
        const char* label;
        std::function<void()> end;
        bool heard;
    };
    // The "wait 5" after "quit" is there to be left unplayed. The last case ends nothing itself,
    // so it shows what stop() does alone.
    const Case cases[] = {
        {"the runner's quit",
         [] {
             ScriptRunner runner;
             std::istringstream in("wait 0.1\nquit\nwait 5\n");
             std::ostringstream err;
             EXPECT_EQ(runner.run(in, err), 0);
         },
         true},
        {"the backend's quit", [] { HeadlessBackend::instance()->quit(); }, true},
        {"the harness's stop", [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ht::start();
        int heard = 0;
        countBackgrounds(heard);
        c.end();
        // Called in every case, so the two quits also show that a stop() after them does not send
        // the app to the background a second time.
        ht::stop();
        EXPECT_EQ(heard, c.heard ? 1 : 0);
    }
}

// A signal's flag stops a run between lines and within a long wait, and the run quits as "quit" does.
TEST(ScriptRunner, AStopFlagEndsTheRunAsAQuit) {
    ht::start();
    int heard = 0;
    Node* node = countBackgrounds(heard);
    // The type a signal handler may write to. Here a scheduled callback sets the flag instead of a
    // real signal, so the moment is fixed in virtual time.
    volatile std::sig_atomic_t flag = 0;
    // Falls 2 s into the wait of 3600 s, so the runner has to look at the flag during a wait and
    // not just between lines.
    node->scheduleOnce([&](float) { flag = SIGTERM; }, 2.0f, "signal");
    ScriptRunner runner;
    runner.setStopFlag(&flag);
    std::istringstream in("wait 3600\nwait 1\n");
    std::ostringstream err;
    const double before = Clock::frameTime();
    // 128 plus the signal number is the status shells report for a process ended by a signal: 143
    // for SIGTERM.
    EXPECT_EQ(runner.run(in, err), 128 + SIGTERM);
    // The flag goes up at about 2 s, so the bound leaves the runner less than 2 s more to notice
    // it.
    EXPECT_LT(Clock::frameTime() - before, 4.0) << "the wait went on";
    EXPECT_NE(err.str().find("stopped by signal"), std::string::npos) << err.str();
    EXPECT_EQ(heard, 1);
    ht::stop();
}

struct ScriptCase {
    std::string script;
    int status;
    std::string errorPart;
};

TEST(ScriptRunner, CommandsAndMalformedLines) {
    // A malformed line ends the run with status 2. In the first script "quit" comes before the
    // malformed wait, which is never reached, so the status is 0.
    const ScriptCase cases[] = {
        {"wait 1\n\n# comment\nback\nbackground\nforeground\nclock 5000\nquit\nwait nonsense\n", 0, ""},
        {"wait 1\nwait\n", 2, "line 2"},
        {"tap 1\n", 2, "line 1"},
        {"swipe 1 2 3\n", 2, "line 1"},
        {"fly 1 2\n", 2, "unknown command"},
        {"host splash=0\n", 2, "unknown host setting"},
        {"wait -1\n", 2, "line 1"},
        {"down 1 2 extra\n", 2, "line 1"},
        {"wait 1x\n", 2, "line 1"},
        {"wait 1e999\n", 2, "line 1"},
        {"wait 1e-999\n", 2, "line 1"},
        {"tap inf 3\n", 2, "line 1"},
        {"tap nan 3\n", 2, "line 1"},
        // Past a day of virtual time a wait would run for hours: a mistake (clock moves the date).
        {"wait 86400\n", 0, ""},
        {"wait 86400.5\n", 2, "at most a day"},
        {"wait 1e9\n", 2, "at most a day"},
        {"swipe 1 2 3 4 1e9\n", 2, "at most a day"},
    };
    for (const auto& c : cases) {
        // The scripts move the clocks and switch to the background, so each one gets a freshly
        // started engine.
        ht::start();
        ScriptRunner runner;
        std::istringstream in(c.script);
        std::ostringstream err;
        EXPECT_EQ(runner.run(in, err), c.status) << c.script;
        // An empty errorPart is found in any text, so for the scripts that succeed this line
        // checks nothing and the status alone decides.
        EXPECT_NE(err.str().find(c.errorPart), std::string::npos) << err.str();
        ht::stop();
    }
}

TEST(ScriptCommand, ParseReadsACommandWithoutPlayingIt) {
    using Kind = ScriptCommand::Kind;
    // A swipe without a time gets the default as its fifth value, so both forms yield five. The
    // text of a host line loses the space at its end but keeps the one inside. No start() is
    // needed, since parsing works without a running engine.
    struct Case {
        const char* line;
        Kind kind;
        std::vector<double> values;
        std::string text;
    } cases[] = {
        {"  # note", Kind::None, {}, ""},
        {"wait 0.5", Kind::Wait, {0.5}, ""},
        {"tap 10 -2.5", Kind::Tap, {10, -2.5}, ""},
        {"swipe 1 2 3 4", Kind::Swipe, {1, 2, 3, 4, ScriptCommand::kDefaultSwipeSeconds}, ""},
        {"swipe 1 2 3 4 1", Kind::Swipe, {1, 2, 3, 4, 1}, ""},
        {"host title=My Game ", Kind::Host, {}, "title=My Game"},
        {"dump out.json", Kind::Dump, {}, "out.json"},
        {"background", Kind::Background, {}, ""},
        {"key left", Kind::Key, {KEY_LEFT}, ""},
        {"key escape", Kind::Key, {KEY_BACK}, ""},
    };
    for (const Case& c : cases) {
        ScriptCommand cmd;
        std::string msg;
        ASSERT_TRUE(ScriptCommand::parse(c.line, cmd, msg)) << c.line << ": " << msg;
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.values, c.values) << c.line;
        EXPECT_EQ(cmd.text, c.text) << c.line;
    }
    ScriptCommand cmd;
    std::string msg;
    EXPECT_FALSE(ScriptCommand::parse("tap 1", cmd, msg));
    EXPECT_NE(msg.find("tap X Y"), std::string::npos);
    EXPECT_FALSE(ScriptCommand::parse("fly", cmd, msg));
}

TEST(ScriptRunner, SwipeMovesTheTouchOverTime) {
    ht::start();
    auto node = Node::create();
    ht::currentScene()->addChild(node);
    int moves = 0;
    Vec2 end;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch*, Event*) { ++moves; };
    l->onTouchEnded = [&](Touch* t, Event*) { end = t->getLocation(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    ScriptRunner runner;
    std::string msg;
    double t0 = Clock::frameTime();
    // execute() plays the swipe to its end on the virtual clock before it returns, so the counts
    // can be checked straight away.
    EXPECT_EQ(runner.execute("swipe 100 100 400 100 0.2", msg), ScriptRunner::Result::Ok);
    // 0.2 s in steps of 1/30 s gives six moves of 50 points each, the last one at the end point.
    EXPECT_EQ(moves, 6);
    EXPECT_EQ(end, Vec2(400, 100));
    EXPECT_NEAR(Clock::frameTime() - t0, 0.2, 1e-9);
    ht::stop();
}

TEST(ScriptRunner, HostSettingsGoToTheHandler) {
    ht::start();
    std::string seen;
    ScriptRunner runner([&](const std::string& k, const std::string& v) {
        // Noted before the answer, so the refused "nope=1" is in the list too.
        seen += k + "=" + v + ";";
        return k == "splash";
    });
    std::string msg;
    EXPECT_EQ(runner.execute("host splash=0", msg), ScriptRunner::Result::Ok);
    EXPECT_EQ(runner.execute("host nope=1", msg), ScriptRunner::Result::Malformed);
    EXPECT_EQ(runner.execute("host  splash=My Game  ", msg), ScriptRunner::Result::Ok);  // the rest of the line
    // These are turned down for their form: no setting, no key, no equals sign, or a space within
    // the key. None reaches the handler, as the list below shows.
    for (const char* bad : {"host", "host =1", "host splash", "host spl ash=1"})
        EXPECT_EQ(runner.execute(bad, msg), ScriptRunner::Result::Malformed) << bad;
    EXPECT_EQ(seen, "splash=0;nope=1;splash=My Game;");
    ht::stop();
}

TEST(ScriptRunner, KeyPressesAndReleasesTheNamedKey) {
    ht::start();
    auto node = Node::create();
    ht::currentScene()->addChild(node);
    std::vector<std::string> seen;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](int code, Event*) { seen.push_back("down " + std::to_string(code)); };
    keys->onKeyReleased = [&](int code, Event*) { seen.push_back("up " + std::to_string(code)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    // "escape" and "backspace" both stand for KEY_BACK, so a listener cannot tell them apart.
    const std::pair<const char*, int> names[] = {{"left", KEY_LEFT},   {"right", KEY_RIGHT},   {"up", KEY_UP},
                                                 {"down", KEY_DOWN},   {"space", KEY_SPACE},   {"p", KEY_P},
                                                 {"escape", KEY_BACK}, {"backspace", KEY_BACK}};
    ScriptRunner runner;
    std::string msg;
    for (const auto& [name, code] : names) {
        seen.clear();
        EXPECT_EQ(runner.execute(std::string("key ") + name, msg), ScriptRunner::Result::Ok) << name;
        EXPECT_EQ(seen, (std::vector<std::string>{"down " + std::to_string(code), "up " + std::to_string(code)}))
            << name;
    }
    seen.clear();
    // Exactly one known name in lower case is accepted, and a key's number is not. A refused line
    // sends neither a press nor a release, so the list stays empty.
    for (const char* bad : {"key", "key enter", "key LEFT", "key left right", "key 21"})
        EXPECT_EQ(runner.execute(bad, msg), ScriptRunner::Result::Malformed) << bad;
    EXPECT_TRUE(seen.empty());
    ht::stop();
}

}  // namespace
