/*
 * Tints to a fixed color; from_ is read from the node at each start, so repeats begin there.
 */
#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Color.h"

namespace engine {

class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(double duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Color3B from_, to_;
};

}  // namespace engine
