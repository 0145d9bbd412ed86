/*
 * Checks the scene tree: the drawing order of children, the order of enter, exit and cleanup
 * calls, parenthood, transforms, cascading colour and opacity, and scene replacement. The running
 * scene, the director and frame stepping come from EngineFixture. Lifecycle tests hang
 * LoggingNodes into that scene; these append to a vector owned by the test, which is then compared
 * as a whole, so a missing, doubled or misplaced call shows. Since the vector is a local, a
 * logging node has to leave the tree before the test returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class NodeTest : public EngineFixture {};

// A node that writes its enter/exit calls to a shared log.
class LoggingNode : public Node {
public:
    // `log` is borrowed: it has to outlive the last enter, exit or cleanup of the node. Null is
    // fine only for a node that never gets any of these calls.
    static RefPtr<LoggingNode> create(std::string name, std::vector<std::string>* log) {
        auto n = makeRef<LoggingNode>();
        n->label = std::move(name);
        n->log = log;
        return n;
    }
    void onEnter() override {
        // The base call enters the children, so their lines come before this node's own.
        Node::onEnter();
        log->push_back(label + ".enter");
    }
    void onExit() override {
        // Logged before the base call, which passes the exit on to the children; so a parent's
        // line comes first here, the reverse of entering.
        log->push_back(label + ".exit");
        Node::onExit();
    }
    void cleanup() override {
        log->push_back(label + ".cleanup");
        Node::cleanup();
    }
    std::string label;
    std::vector<std::string>* log = nullptr;
};

// The children are in drawing order at once, drawn or not, so every walk of them agrees.
TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    auto parent = Node::create();
    std::vector<RefPtr<Node>> kids;
    // Sorted by z, with ties in order of arrival: -1 is child 2, the zeros are 1 and 3, the twos
    // are 0 and 4.
    const int zs[] = {2, 0, -1, 0, 2};
    for (int i = 0; i < 5; ++i) {
        kids.push_back(Node::create());
        kids.back()->setTag(i);
        parent->addChild(kids.back(), zs[i]);
    }
    std::vector<int> tags;
    for (Node* c : parent->getChildren()) tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{2, 1, 3, 0, 4}));
    parent->reorderChild(kids[1], 2);  // re-arrives after the others of z 2
    tags.clear();
    for (Node* c : parent->getChildren()) tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{2, 3, 0, 4, 1}));
}

TEST_F(NodeTest, EnterAndExitOrder) {
    std::vector<std::string> log;
    auto a = LoggingNode::create("a", &log);
    auto b = LoggingNode::create("b", &log);
    // `b` joins while `a` is still outside the scene, so neither enters until `a` is added below.
    a->addChild(b);
    scene->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"b.enter", "a.enter"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    log.clear();
    a->removeFromParent();
    // The whole subtree exits before any of it is cleaned up, so in onExit a node still finds its
    // relatives not yet cleaned.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.exit", "a.cleanup", "b.cleanup"}));
    EXPECT_FALSE(b->isRunning());
}

// A child's entry may add a node to the parent that is still entering (a toast on a new screen):
// that node enters once and its actions run.
TEST_F(NodeTest, ANodeAddedWhileItsParentEntersEntersAndRuns) {
    std::vector<std::string> log;
    auto screen = Node::create();
    auto child = LoggingNode::create("child", &log);
    auto toast = LoggingNode::create("toast", &log);
    child->setOnEnterCallback([&] { screen->addChild(toast); });
    screen->addChild(child);
    scene->addChild(screen);
    // The toast comes first because the callback runs inside the child's Node::onEnter, before the
    // child logs its own line. A second entry of the toast, once by addChild and once by the
    // parent's walk, would show as a third line.
    EXPECT_EQ(log, (std::vector<std::string>{"toast.enter", "child.enter"}));
    EXPECT_TRUE(toast->isRunning());
    toast->runAction(MoveBy::create(0.1f, {10, 0}));
    // Six frames have to cover the action's 0.1 s, since x is expected at its end value.
    frames(6);
    EXPECT_FLOAT_EQ(toast->getPosition().x, 10);
    screen->removeFromParent();  // while the log still exists
}

// Replacing the running scene by itself changes nothing: it neither leaves nor enters again.
TEST_F(NodeTest, ReplacingTheRunningSceneByItselfChangesNothing) {
    std::vector<std::string> log;
    auto child = LoggingNode::create("child", &log);
    scene->addChild(child);
    // Drops the child's entry line, so whatever the replacement causes is all that could be in the
    // log.
    log.clear();
    director()->replaceScene(scene.get());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(child->isRunning());
    // The scene outlives this function; a child left in it would later write its exit to the
    // destroyed log.
    child->removeFromParent();
}

TEST_F(NodeTest, AChildWithAParentIsNotAddedTwice) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(c);
    // Refused without effect: the first parent keeps the node. To move a node, take it out of its
    // old parent first.
    b->addChild(c);
    EXPECT_EQ(c->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

TEST_F(NodeTest, TransformsAndConversions) {
    auto parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({50, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    parent->addChild(child);
    // The anchor sits at the position; the lower-left corner is half the size away.
    Vec2 world = child->convertToWorldSpace({0, 0});
    // In numbers: x is 100 + 2 * (10 - 25) = 70 and y is 200 + 2 * (10 - 10) = 200. The parent's
    // scale applies to the child's offset too.
    EXPECT_NEAR(world.x, 100 + 2 * (10 - 25), 1e-4);
    EXPECT_NEAR(world.y, 200 + 2 * (10 - 10), 1e-4);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // Given in the parent's space, so the parent's scale of 2 and its position do not appear: 10 -
    // 25 = -15 and 10 - 10 = 0.
    EXPECT_EQ(child->getBoundingBox(), Rect(-15, 0, 50, 20));

    // 90 degrees clockwise: +x of the node points down in the parent.
    auto turned = Node::create();
    turned->setRotation(90);
    parent->addChild(turned);
    Vec2 p = turned->getNodeToParentTransform().apply({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    // Switching the cascade on updates the children at once, with no new setOpacity call.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two opacities multiply: 128 * 128 / 255 is about 64.3, which becomes 64. The child's own
    // value, checked next, stays as it was set.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, TypeNamesForTheDump) {
    auto n = Node::create();
    EXPECT_EQ(n->getTypeName(), "Node");
    EXPECT_EQ(scene->getTypeName(), "Scene");
    // The null log is never touched, as this node does not enter a scene.
    auto l = LoggingNode::create("x", nullptr);
    // Looks for the class name as a part of the text, since the class lies in an unnamed
    // namespace.
    EXPECT_NE(l->getTypeName().find("LoggingNode"), std::string::npos);
}

TEST_F(NodeTest, ReplacingTheSceneEndsTheOldOne) {
    std::vector<std::string> log;
    auto a = LoggingNode::create("a", &log);
    scene->addChild(a);
    log.clear();
    auto next = Scene::create();
    // Takes effect at once: the checks below run without stepping a frame.
    director()->replaceScene(next);
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "a.cleanup"}));
    EXPECT_TRUE(next->isRunning());
    EXPECT_FALSE(scene->isRunning());
}

}  // namespace
