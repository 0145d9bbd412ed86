/*
 * Lays finite actions end to end on one time line. An update finishes, in order, each child whose
 * end has passed, so a long frame skips none, then gives the current child its share of progress.
 * A child starts only when its turn comes, so it reads the node as the previous one left it.
 */
#include "engine/actions/Sequence.h"

namespace engine {

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    auto a = makeRef<Sequence>();
    if (!a) return a;
    double total = 0;
    for (auto& child : actions) {
        if (!child) continue;
        // Offset where this child begins: durations 1, 0 and 2 give starts 0, 1 and 1.
        a->starts_.push_back(total);
        total += child->getDuration();
        a->actions_.push_back(child);
    }
    a->setDuration(total);
    return a;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(double t) {
    double time = t >= 1.0 ? duration_ : t * duration_;
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction* child = actions_[current_];
        // Holds the child through its own update, which may run outside code.
        RefPtr<FiniteTimeAction> keep(child);
        if (!currentStarted_) {
            child->startWithTarget(target_);
            currentStarted_ = true;
        }
        double start = starts_[current_];
        double d = child->getDuration();
        // At t = 1 the remaining children are all closed, whatever rounding the summed times
        // carry.
        if (t >= 1.0 || time + kActionTimeEpsilon >= start + d) {
            child->update(1.0);
            if (!target_) return;  // the child ended the sequence (removed the node, say)
            child->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        child->update(d > 0 ? (time - start) / d : 1.0);
        return;
    }
}

}  // namespace engine
