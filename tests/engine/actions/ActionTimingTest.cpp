#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class ActionTiming : public EngineFixture {
protected:
    RefPtr<Node> addNode() {
        auto n = Node::create();
        scene->addChild(n);
        return n;
    }
};

struct TimingCase {
    std::string name;
    std::function<RefPtr<Action>()> make;
    int framesToFinish;  // at 30 frames per second
    std::function<void(Node*)> checkEnd;
};

// Each action of d seconds ends on the frame where elapsed time reaches d, with its exact end value.
TEST_F(ActionTiming, EveryActionEndsOnItsFrameWithTheExactEndValue) {
    const std::vector<TimingCase> cases = {
        {"MoveTo",
         [] {
             return RefPtr<Action>(MoveTo::create(0.5, {100, -40}));
         },
         15, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, -40)); }},
        {"MoveBy",
         [] {
             return RefPtr<Action>(MoveBy::create(1.0, {30, 60}));
         },
         30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, 80)); }},
        {"ScaleTo", [] { return RefPtr<Action>(ScaleTo::create(0.15, 0.1f)); }, 5,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 0.1f); }},
        {"ScaleBy", [] { return RefPtr<Action>(ScaleBy::create(0.2, 3.0f)); }, 6,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 6.0f); }},
        {"FadeOut", [] { return RefPtr<Action>(FadeOut::create(0.4)); }, 12,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [] { return RefPtr<Action>(FadeTo::create(0.1, 128)); }, 3,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"RotateBy", [] { return RefPtr<Action>(RotateBy::create(2.0, 720)); }, 60,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 720 + 45); }},
        {"RotateTo", [] { return RefPtr<Action>(RotateTo::create(1.0, 90)); }, 30,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 90); }},
        {"JumpTo",
         [] {
             return RefPtr<Action>(JumpTo::create(0.6, {500, 10}, 200, 2));
         },
         18, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(500, 10)); }},
        {"TintTo",
         [] {
             return RefPtr<Action>(TintTo::create(0.3, {10, 20, 30}));
         },
         9, [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(10, 20, 30)); }},
        {"DelayTime", [] { return RefPtr<Action>(DelayTime::create(3.5)); }, 105, [](Node*) {}},
        {"Sequence",
         [] {
             return RefPtr<Action>(
                 Sequence::create({MoveTo::create(0.2, {1, 1}), DelayTime::create(0.3), ScaleTo::create(0.5, 2)}));
         },
         30,
         [](Node* n) {
             EXPECT_EQ(n->getPosition(), Vec2(1, 1));
             EXPECT_FLOAT_EQ(n->getScale(), 2);
         }},
        {"Spawn",
         [] {
             return RefPtr<Action>(Spawn::create({MoveTo::create(0.2, {7, 7}), FadeTo::create(0.5, 0)}));
         },
         15,
         [](Node* n) {
             EXPECT_EQ(n->getPosition(), Vec2(7, 7));
             EXPECT_EQ(n->getOpacity(), 0);
         }},
        {"Repeat",
         [] {
             return RefPtr<Action>(Repeat::create(MoveBy::create(0.1, {1, 0}), 4));
         },
         12, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(14, 20)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        node->setPosition(10, 20);
        node->setRotation(45);
        node->setScale(2);
        node->runAction(c.make());
        frames(c.framesToFinish - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "finished a frame early";
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "not finished on its frame";
        c.checkEnd(node);
        node->removeFromParent();
    }
}

TEST_F(ActionTiming, ProgressIsLinearInElapsedTime) {
    auto node = addNode();
    node->runAction(MoveTo::create(1.0, {300, 0}));
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    frames(5);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
}

// Call-backs in a sequence fire on the frame their start time is reached, and leftover time
// flows into the next action.
TEST_F(ActionTiming, SequenceCallbacksFireAtTheirTimes) {
    auto node = addNode();
    std::vector<std::pair<std::string, uint64_t>> log;
    auto mark = [&](const char* what) {
        return CallFunc::create([&log, what] { log.emplace_back(what, director()->getTotalFrames()); });
    };
    node->runAction(
        Sequence::create({mark("start"), DelayTime::create(0.22), mark("a"), DelayTime::create(0.4), mark("b")}));
    advance(1.0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].second, 1u);  // added between frames: acts in the first frame
    EXPECT_EQ(log[1].second, 7u);  // 0.22 s after the start: ceil(6.6) frames
    EXPECT_EQ(log[2].second, 19u);  // 0.62 s: ceil(18.6)
}

TEST_F(ActionTiming, ActionStartedInsideAFrameCountsFromThatFrame) {
    auto node = addNode();
    RefPtr<Node> other = addNode();
    uint64_t firedAt = 0;
    // Started by a call-back in frame 3: one second later is frame 33.
    node->runAction(Sequence::create(
        {DelayTime::create(3 * kFrame), CallFunc::create([&] {
             other->runAction(Sequence::create(
                 {DelayTime::create(1.0), CallFunc::create([&] { firedAt = director()->getTotalFrames(); })}));
         })}));
    frames(40);
    EXPECT_EQ(firedAt, 33u);
}

TEST_F(ActionTiming, RepeatForeverKeepsItsPeriod) {
    auto node = addNode();
    int ticks = 0;
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++ticks; })})));
    advance(10.0);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// A round that ends exactly on a frame starts the next one in that frame: its first call-back
// comes a whole period after the last, not a frame later.
TEST_F(ActionTiming, RepeatForeverStartsEachRoundOnTheFrameTheLastEnded) {
    auto node = addNode();
    auto other = addNode();
    std::vector<uint64_t> at;
    RefPtr<Action> forever = RepeatForever::create(Sequence::create(
        {CallFunc::create([&] { at.push_back(director()->getTotalFrames()); }), DelayTime::create(1.0)}));
    node->runAction(CallFunc::create([&] { other->runAction(forever); }));  // started inside a frame
    frames(66);
    ASSERT_GE(at.size(), 3u);
    EXPECT_EQ(at[1] - at[0], 30u);
    EXPECT_EQ(at[2] - at[1], 30u);
}

// Rotating to an angle takes the short way round and ends on the angle asked for.
TEST_F(ActionTiming, RotateToGoesTheShortWayAndEndsOnItsAngle) {
    auto node = addNode();
    node->setRotation(350);
    node->runAction(RotateTo::create(0.2, 10));
    frames(3);
    EXPECT_NEAR(node->getRotation(), 360, 0.5f);
    frames(3);
    EXPECT_FLOAT_EQ(node->getRotation(), 10);
}

TEST_F(ActionTiming, ZeroDurationAndInstantActions) {
    auto node = addNode();
    node->runAction(Sequence::create({MoveTo::create(0, {5, 5}), Hide::create()}));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_FALSE(node->isVisible());
    node->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTiming, JumpPeaksAtItsHeight) {
    auto node = addNode();
    node->runAction(JumpBy::create(1.0, {0, 0}, 100, 1));
    frames(15);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
}

TEST_F(ActionTiming, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    auto node = Node::create();
    node->runAction(MoveTo::create(0.1, {9, 9}));
    frames(10);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    scene->addChild(node);
    frames(3);
    EXPECT_EQ(node->getPosition(), Vec2(9, 9));
}

// Removing the node (or its actions) from inside a call-back must not touch freed memory.
TEST_F(ActionTiming, RemovalFromInsideACallbackIsSafe) {
    auto node = addNode();
    auto child = Node::create();
    node->addChild(child);
    bool after = false;
    Node* parent = node.get();
    child->runAction(
        Sequence::create({DelayTime::create(0.1), CallFunc::create([parent] { parent->removeFromParent(); }),
                          CallFunc::create([&] { after = true; })}));
    node.reset();
    child.reset();
    long live = Ref::liveCount();
    frames(5);
    EXPECT_FALSE(after) << "the sequence went on after its node was removed";
    EXPECT_LT(Ref::liveCount(), live) << "the removed nodes were kept alive";

    auto self = addNode();
    self->runAction(Sequence::create({DelayTime::create(0.05), RemoveSelf::create()}));
    frames(3);
    EXPECT_EQ(self->getParent(), nullptr);
    EXPECT_EQ(self->getNumberOfRunningActions(), 0u);
}

// A node whose end stops another node's actions.
class StopsOnDestroy : public Node {
public:
    ~StopsOnDestroy() override {
        if (other) other->stopAllActions();
    }
    Node* other = nullptr;
};

// A finished action may hold the last reference to a node whose end removes actions in turn, while
// another finished action waits to be let go in the same frame: each is let go once, safely.
TEST_F(ActionTiming, AFinishedActionLettingGoOfTheLastReferenceIsSafe) {
    auto first = addNode();
    auto second = addNode();
    RefPtr<StopsOnDestroy> holder = makeRef<StopsOnDestroy>();
    holder->other = first.get();
    first->runAction(DelayTime::create(kFrame));
    second->runAction(CallFunc::create([holder] {}));
    holder.reset();
    frames(2);
    EXPECT_EQ(first->getReferenceCount(), 2u);  // this test's and the scene's: the manager let go once
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
}

// The same for a timer's call-back that holds the last reference to a node.
TEST_F(ActionTiming, ATimerLettingGoOfTheLastReferenceIsSafe) {
    auto owner = addNode();
    RefPtr<StopsOnDestroy> kept = makeRef<StopsOnDestroy>();
    kept->other = owner.get();
    int fired = 0;
    owner->scheduleOnce([kept, &fired](float) { ++fired; }, 0.05f, "keep-alive");
    kept.reset();
    frames(3);
    EXPECT_EQ(fired, 1);
}

// A paused node holds an action it is given while paused, as it holds the ones it had.
TEST_F(ActionTiming, APausedNodeHoldsActionsGivenWhilePaused) {
    auto node = addNode();
    node->pause();
    node->runAction(MoveBy::create(0.1, {50, 0}));
    frames(6);
    EXPECT_FLOAT_EQ(node->getPosition().x, 0);
    node->resume();
    frames(6);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50);
}

TEST_F(ActionTiming, StopByTagAndPause) {
    auto node = addNode();
    auto a = MoveTo::create(1.0, {100, 0});
    a->setTag(7);
    node->runAction(a);
    node->runAction(FadeOut::create(1.0));
    frames(3);
    EXPECT_EQ(node->getActionByTag(7), a.get());
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->pause();
    uint8_t opacity = node->getOpacity();
    frames(5);
    EXPECT_EQ(node->getOpacity(), opacity);
    node->resume();
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
}

}  // namespace
