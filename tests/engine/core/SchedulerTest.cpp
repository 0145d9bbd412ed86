/*
 * Drives the scheduler through the director's frame loop and counts which callbacks run on which
 * frame. Timers are scheduled through nodes and follow them: they wait while the node is paused or
 * outside the scene and end when it is removed. Per-frame updates are keyed by a target's address
 * and ordered by priority. Several tests change the schedule from inside a callback, where the
 * walk over timers or updates is still going on. The last test is about window size, not time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class SchedulerTest : public EngineFixture {};

struct IntervalCase {
    float interval;
    unsigned repeat;
    float delay;
    double runFor;
    int expectedCalls;
};

// Repeat counts the calls after the first, so 2 gives three calls and 0 gives one. A delay
// replaces the first interval: with interval 1 and delay 2 the calls come at 2, 3, 4 and 5
// seconds, not from 3 on.
TEST_F(SchedulerTest, IntervalsRepeatsAndDelays) {
    const IntervalCase cases[] = {
        {10.0f, Scheduler::REPEAT_FOREVER, 0, 35.0, 3},  // a carousel every 10 s
        {1.0f, Scheduler::REPEAT_FOREVER, 0, 5.0, 5},  // a panel ticking every second
        {0.0f, Scheduler::REPEAT_FOREVER, 0, 1.0, 30},  // every frame
        {1.0f, 2, 0, 10.0, 3},  // repeat 2: three calls in all
        {0.5f, 0, 2.0f, 10.0, 1},  // once, after the delay
        {1.0f, Scheduler::REPEAT_FOREVER, 2.0f, 5.0, 4},  // at 2, 3, 4, 5
    };
    for (const auto& c : cases) {
        auto node = Node::create();
        scene->addChild(node);
        int calls = 0;
        node->schedule([&](float) { ++calls; }, c.interval, c.repeat, c.delay, "tick");
        advance(c.runFor);
        EXPECT_EQ(calls, c.expectedCalls) << "interval " << c.interval << " delay " << c.delay;
        // Ends the timer before calls, which the callback holds by reference, goes out of scope at
        // the end of the round.
        node->removeFromParent();
    }
}

// One second is 30 frames here. The timer must fire on frame 30 itself, not on 31 through rounding
// of the summed frame times, and the second call must not drift from frame 60.
TEST_F(SchedulerTest, TimerFiresOnTheFrameItsIntervalIsReached) {
    auto node = Node::create();
    scene->addChild(node);
    std::vector<uint64_t> at;
    node->schedule([&](float) { at.push_back(director()->getTotalFrames()); }, 1.0f, "s");
    frames(29);
    EXPECT_TRUE(at.empty());
    frames(1);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], 30u);
    frames(30);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1], 60u);
}

TEST_F(SchedulerTest, UpdatesRunInPriorityThenSchedulingOrderBeforeActions) {
    std::vector<std::string> order;
    Scheduler* s = director()->getScheduler();
    // Only the addresses matter, as the keys of three targets, so the values stay unset.
    int a, b, c;
    s->scheduleUpdate(
        &a, 0, [&](float) { order.push_back("a0"); }, false);
    s->scheduleUpdate(
        &b, -1, [&](float) { order.push_back("b-1"); }, false);
    s->scheduleUpdate(
        &c, 0, [&](float) { order.push_back("c0"); }, false);
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "a0", "c0"}));
    // The targets and the captured list live on this function's stack, so the updates must be gone
    // before it returns.
    s->unscheduleAllForTarget(&a);
    s->unscheduleAllForTarget(&b);
    s->unscheduleAllForTarget(&c);
}

TEST_F(SchedulerTest, PauseAndUnscheduleFromInsideACallback) {
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule(
        [&](float) {
            // The timer takes itself off during its second call, and the three frames that remain
            // must not reach it.
            if (++calls == 2) node->unschedule("t");
        },
        0.0f, "t");
    frames(5);
    EXPECT_EQ(calls, 2);

    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.0f, "u");
    node->pause();
    frames(3);
    EXPECT_EQ(ticks, 0);
    node->resume();
    frames(3);
    EXPECT_EQ(ticks, 3);
    node->removeFromParent();  // cleanup unschedules
    frames(3);
    EXPECT_EQ(ticks, 3);
}

// A frame longer than several intervals fires a timer several times, but not after its call-back
// unscheduled it or took its node away (the node may be gone by then).
TEST_F(SchedulerTest, ALongFrameStopsFiringOnceTheTimerIsUnscheduled) {
    RefPtr<Node> node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule(
        [&](float) {
            if (++calls == 2) node->unschedule("fast");
        },
        0.02f, "fast");
    // 0.1 seconds hold about five intervals of 0.02, so without a check after each call the count
    // would go past 2 within this one frame.
    director()->mainLoop(0.1);
    EXPECT_EQ(calls, 2);

    int removedAt = 0;
    // The callback holds a plain pointer, because a counted one would keep the node alive and the
    // test would no longer remove its last reference from inside the call.
    Node* raw = node.get();
    raw->schedule(
        [&, raw](float) {
            ++removedAt;
            raw->removeFromParent();
        },
        0.02f, "gone");
    node.reset();  // the scene holds the last reference
    director()->mainLoop(0.1);
    EXPECT_EQ(removedAt, 1);
}

// An update that schedules one of a lower priority while the updates run: each runs once a
// frame, the new one from the next frame on, in priority order.
TEST_F(SchedulerTest, AnUpdateScheduledDuringTheWalkRunsOnceFromTheNextFrame) {
    Scheduler* s = director()->getScheduler();
    std::vector<std::string> runs;
    int early = 0, late = 0;
    s->scheduleUpdate(
        &late, 5,
        [&](float) {
            runs.push_back("late");
            // True in the first run alone, so early is scheduled once. Frame 1 gives late, frame 2
            // gives early and then late, since priority 0 goes before 5.
            if (runs.size() == 1)
                s->scheduleUpdate(
                    &early, 0, [&](float) { runs.push_back("early"); }, false);
        },
        false);
    frames(2);
    EXPECT_EQ(runs, (std::vector<std::string>{"late", "early", "late"}));
    s->unscheduleUpdate(&late);
    s->unscheduleUpdate(&early);
}

// The timer can be scheduled before the node enters. The three frames spent outside are not made
// up for: two frames inside give two ticks.
TEST_F(SchedulerTest, NodeOutsideTheSceneIsPausedUntilItEnters) {
    auto node = Node::create();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.0f, "t");
    frames(3);
    EXPECT_EQ(ticks, 0);
    scene->addChild(node);
    frames(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(SchedulerTest, BackgroundStopsTheFrameLoopButTimeMoves) {
    auto node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.0f, "t");
    director()->stopAnimation();
    double before = Clock::frameTime();
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_NEAR(Clock::frameTime() - before, 10 * kFrame, 1e-9);
    director()->startAnimation();
    // One tick, not eleven: the frames passed while stopped are not delivered later.
    frames(1);
    EXPECT_EQ(ticks, 1);
}

struct WindowCase {
    float screenW, screenH, winW, winH;
};

// The width stays 1125 and the height follows the screen's shape: 2340 * 1125 / 1080 is 2437.5 and
// comes out as 2438, and 844 * 1125 / 390 is about 2434.6 and comes out as 2435.
TEST_F(SchedulerTest, FixedWidthWindowSizes) {
    const WindowCase cases[] = {
        {1080, 2340, 1125, 2438},
        {1080, 1920, 1125, 2000},
        {1125, 2436, 1125, 2436},
        {390, 844, 1125, 2435},
    };
    for (const auto& c : cases) {
        director()->setFrameSize({c.screenW, c.screenH});
        director()->setDesignResolutionSize(1125, 2436, ResolutionPolicy::FIXED_WIDTH);
        EXPECT_EQ(director()->getWinSize(), Size(c.winW, c.winH)) << c.screenW << "x" << c.screenH;
    }
}

}  // namespace
