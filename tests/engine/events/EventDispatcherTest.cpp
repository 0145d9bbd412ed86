/*
 * Checks who hears a touch or key, in which order, and what happens when handlers change the
 * listeners during delivery. Most tests place nodes in the running scene, attach logging listeners
 * with listen(), send one whole touch with tap() and compare the log. A listener that claims the
 * touch in its began handler gets the later phases, and one that also swallows keeps it from those
 * behind. The tests on removal let go of their own references first, so that objects really die in
 * mid-delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class EventTest : public EngineFixture {
protected:
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // A listener on `node` that logs every phase under `name` and claims when `claim` is true.
    RefPtr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is captured by value since the handler outlives this call, whereas the log is
        // reached through the fixture.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        // Without a node the listener takes whatever fixedPriority holds at this moment, so a test
        // sets that field before it calls listen().
        if (node)
            dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        else
            dispatcher()->addEventListenerWithFixedPriority(l, fixedPriority);
        return l;
    }

    // One Touch object goes through all three phases, as the dispatcher has to match later phases
    // to the listeners that claimed it. No cancel is sent.
    void tap() {
        auto t = makeRef<Touch>();
        t->begin(0, {10, 10});
        dispatcher()->dispatchTouch(Event::Kind::TouchBegan, t);
        t->moveTo({12, 12});
        dispatcher()->dispatchTouch(Event::Kind::TouchMoved, t);
        dispatcher()->dispatchTouch(Event::Kind::TouchEnded, t);
    }

    std::vector<std::string> log;
    // Used for listeners without a node. Negative values are heard before the scene graph,
    // positive ones after it.
    int fixedPriority = -1;
};

// Swallowing at began is enough to silence the lower node for the whole touch: it never got to
// claim, so the move and the end pass it by too.
TEST_F(EventTest, TopmostNodeHearsFirstAndSwallows) {
    auto below = Node::create();
    auto above = Node::create();
    scene->addChild(below, 1);
    scene->addChild(above, 2);
    listen(below, "below", true, false);
    listen(above, "above", true, true);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"above.began", "above.moved", "above.ended"}));
}

TEST_F(EventTest, WithoutSwallowingBothClaimAndHearTheMoves) {
    auto below = Node::create();
    auto above = Node::create();
    scene->addChild(below);
    scene->addChild(above);  // equal z: the later arrival is drawn on top
    listen(below, "below", true, false);
    listen(above, "above", true, false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"above.began", "below.began", "above.moved", "below.moved", "above.ended",
                                             "below.ended"}));
}

// Swallowing counts only together with a claim. Here b is set to swallow but returns false, so a
// still hears began.
TEST_F(EventTest, OnlyTheClaimerGetsTheRestOfTheTouch) {
    auto a = Node::create();
    auto b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    listen(a, "a", true, true);
    listen(b, "b", false, true);  // declines: the touch goes on to a
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "a.began", "a.moved", "a.ended"}));
}

// Each listener declines, which lets the touch reach all three and leaves just the began entries.
// They are added in another order than they are heard, so the priorities decide.
TEST_F(EventTest, FixedPrioritiesAroundTheSceneGraph) {
    auto n = Node::create();
    scene->addChild(n);
    listen(n, "graph", false, false);
    fixedPriority = 5;
    listen(nullptr, "after", false, false);
    fixedPriority = -5;
    listen(nullptr, "before", false, false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"before.began", "graph.began", "after.began"}));
}

TEST_F(EventTest, ListenersOfNodesOutsideTheRunningSceneAreSilent) {
    auto detached = Node::create();
    listen(detached, "detached", true, true);
    auto inside = Node::create();
    scene->addChild(inside);
    listen(inside, "inside", true, true);
    tap();
    // Stops the test here if nothing was logged, because front() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "inside.began");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("detached.began")), 0);
}

TEST_F(EventTest, RemovingTheNodeDuringItsOwnHandlerIsSafe) {
    auto panel = Node::create();
    scene->addChild(panel);
    auto below = Node::create();
    scene->addChild(below, -1);
    listen(below, "below", true, false);
    auto l = EventListenerTouchOneByOne::create();
    // A counted pointer in the handler would make the panel's own listener keep the panel alive,
    // and removing it would free nothing.
    Node* raw = panel.get();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    bool removed = false;
    l->onTouchEnded = [this, raw, &removed](Touch*, Event*) {
        log.push_back("panel.ended");
        // Heard again, the handler would reach a freed node: fail instead of crashing.
        if (removed) {
            ADD_FAILURE() << "the handler of a removed node ran again";
            return;
        }
        removed = true;
        raw->removeFromParent();  // drops the last reference to the panel
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, panel);
    // From here on the scene holds the panel and the dispatcher its listener, so
    // removeFromParent() in the handler destroys the node while its touch is being delivered.
    l.reset();
    panel.reset();
    tap();
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);  // the panel's listener went with it
    log.clear();
    tap();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "below.began");
}

// Handlers may take their listener off and put it back, or replace themselves, while the touch is
// delivered: the listener then hears each later touch once, and nothing runs on a freed handler.
TEST_F(EventTest, AListenerRemovedAndAddedBackInItsHandlerHearsOnce) {
    auto node = Node::create();
    scene->addChild(node);
    RefPtr<EventListenerTouchOneByOne> l = listen(node, "n", true, false);
    // The handler is stored in the listener, so a counted pointer to it there would be a cycle
    // that never frees. The variable l keeps it alive while it is off the dispatcher.
    EventListenerTouchOneByOne* raw = l.get();
    bool again = true;
    l->onTouchEnded = [this, raw, &again, node](Touch*, Event*) {
        log.push_back("n.ended");
        if (!again) return;
        again = false;
        dispatcher()->removeEventListener(raw);
        dispatcher()->addEventListenerWithSceneGraphPriority(raw, node);
    };
    tap();
    // The first tap does the removing and adding back. The second shows whether the listener is
    // now registered once or twice.
    log.clear();
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"n.began", "n.moved", "n.ended"}));

    int began = 0;
    l->onTouchBegan = [&, raw](Touch*, Event*) {
        // Assigning here replaces the function that is running, so the dispatcher must keep the
        // old one alive until it returns. The old handler adds 1 on the first tap and its
        // replacement 1 on the second, which gives 2.
        raw->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
        // 64 characters are too many for a string's usual inner buffer, so this allocates and may
        // overwrite memory just freed, which makes use of a destroyed handler more likely to show.
        std::string longEnough(64, 'x');  // the old handler's captures are gone from here on
        return !longEnough.empty() && ++began > 0;
    };
    tap();
    tap();
    EXPECT_EQ(began, 2);
}

// The node has claimed the touch, yet after its removal it hears neither the end nor a cancel.
TEST_F(EventTest, ANodeRemovedMidTouchGetsNoMoreOfIt) {
    auto n = Node::create();
    scene->addChild(n);
    listen(n, "n", true, true);
    auto t = makeRef<Touch>();
    t->begin(0, {1, 1});
    dispatcher()->dispatchTouch(Event::Kind::TouchBegan, t);
    n->removeFromParent();
    dispatcher()->dispatchTouch(Event::Kind::TouchEnded, t);
    EXPECT_EQ(log, (std::vector<std::string>{"n.began"}));
}

TEST_F(EventTest, BackKeyReachesKeyListeners) {
    auto n = Node::create();
    scene->addChild(n);
    std::vector<int> released;
    auto k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](int code, Event*) { released.push_back(code); };
    dispatcher()->addEventListenerWithSceneGraphPriority(k, n);
    // The press adds nothing to the list, as only a release handler is set. The release then
    // reports the key's code, 6.
    dispatcher()->dispatchKey(KEY_BACK, true);
    dispatcher()->dispatchKey(KEY_BACK, false);
    EXPECT_EQ(released, (std::vector<int>{6}));
    n->removeFromParent();
    dispatcher()->dispatchKey(KEY_BACK, false);
    EXPECT_EQ(released.size(), 1u);
}

}  // namespace
