#pragma once
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager steps it once a frame with the
// frame's delta; an action of d seconds finishes on the frame where its elapsed time reaches d and
// leaves the exact end value.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(double dt) = 0;
    // t in [0, 1]: progress of a finite action; instant actions act at any t.
    virtual void update(double t) { (void)t; }
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;  // not owned: the action manager keeps the target alive
    int tag_ = INVALID_TAG;
};

// An action with a known duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }

protected:
    double duration_ = 0;
};

// Frame times are sums of 1/30 s; the tolerance keeps "reaches d" on the right frame.
constexpr double kActionTimeEpsilon = 1e-7;

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    void setDuration(double d) { duration_ = d > 0 ? d : 0; }
    double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

}  // namespace engine
