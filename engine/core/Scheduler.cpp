#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are sums of 1/30 s; a tolerance keeps "after exactly d seconds" on the right frame.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void Scheduler::schedule(Callback cb, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    for (Timer& t : timers_) {
        if (!t.dead && t.target == target && t.key == key) t.dead = deadMarked_ = true;
    }
    Timer t;
    t.callback = std::move(cb);
    t.target = target;
    t.key = key;
    t.interval = interval;
    t.delay = delay;
    t.useDelay = delay > 0;
    t.timesLeft = repeat == REPEAT_FOREVER ? REPEAT_FOREVER : repeat + 1;
    t.paused = paused || isTargetPaused(target);
    t.firstFrame = frame_ + 1;
    counted(target, 1);
    timers_.push_back(std::move(t));
}

void Scheduler::schedule(Callback cb, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(cb), target, interval, REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::scheduleOnce(Callback cb, void* target, float delay, const std::string& key) {
    schedule(std::move(cb), target, 0, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (!hasEntries(target)) return;
    for (Timer& t : timers_) {
        if (t.target == target && t.key == key) t.dead = deadMarked_ = true;
    }
    if (!walking_) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.dead && t.target == target && t.key == key; });
}

void Scheduler::scheduleUpdate(void* target, int priority, Callback cb, bool paused) {
    for (Update& u : updates_) {
        if (!u.dead && u.target == target) u.dead = deadMarked_ = true;
    }
    Update u;
    u.callback = std::move(cb);
    u.target = target;
    u.priority = priority;
    u.paused = paused || isTargetPaused(target);
    u.firstFrame = frame_ + 1;
    counted(target, 1);
    if (walking_) {
        // Inserting now would shift the entries being walked (one would run twice): it joins at
        // the end and takes its place when the walk is over.
        updates_.push_back(std::move(u));
        updatesUnsorted_ = true;
        return;
    }
    // Stable insertion keeps the order of scheduling among equal priorities.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const Update& e) { return p < e.priority; });
    updates_.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(void* target) {
    if (!hasEntries(target)) return;
    for (Update& u : updates_) {
        if (u.target == target) u.dead = deadMarked_ = true;
    }
    if (!walking_) sweep();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    forgetPaused(target);
    if (!hasEntries(target)) return;
    for (Timer& t : timers_) {
        if (t.target == target) t.dead = deadMarked_ = true;
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) t.dead = true;
    for (Update& u : updates_) u.dead = true;
    deadMarked_ = true;
    pausedTargets_.clear();
    if (!walking_) sweep();
}

void Scheduler::pauseTarget(void* target) {
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    if (!hasEntries(target)) return;
    for (Timer& t : timers_) {
        if (t.target == target) t.paused = true;
    }
    for (Update& u : updates_) {
        if (u.target == target) u.paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    forgetPaused(target);
    if (!hasEntries(target)) return;
    for (Timer& t : timers_) {
        if (t.target == target) t.paused = false;
    }
    for (Update& u : updates_) {
        if (u.target == target) u.paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::forgetPaused(const void* target) {
    auto it = std::find(pausedTargets_.begin(), pausedTargets_.end(), target);
    if (it != pausedTargets_.end()) pausedTargets_.erase(it);
}

bool Scheduler::hasEntries(const void* target) const { return entries_.count(target) != 0; }

void Scheduler::counted(const void* target, int change) {
    auto it = entries_.find(target);
    if (it == entries_.end()) {
        if (change > 0) entries_.emplace(target, change);
        return;
    }
    it->second += change;
    if (it->second <= 0) entries_.erase(it);
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const Timer& t : timers_) n += t.dead ? 0 : 1;
    for (const Update& u : updates_) n += u.dead ? 0 : 1;
    return n;
}

// `t` is a copy of the entry at `index`: a call-back may unschedule or pause the entry itself (or
// remove its target), and then no further firing of this frame may follow.
void Scheduler::runTimer(Timer& t, double dt, size_t index) {
    auto stillWanted = [this, index] { return !timers_[index].dead && !timers_[index].paused; };
    auto fire = [&t](double delta) {
        Callback cb = t.callback;
        if (t.timesLeft != REPEAT_FOREVER && --t.timesLeft == 0) t.dead = true;
        cb(static_cast<float>(delta));
    };
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed + kTimeEpsilon < t.delay) return;
        t.elapsed -= t.delay;
        t.useDelay = false;
        fire(t.delay);  // the first firing comes right at the end of the delay
        return;
    }
    if (t.interval <= 0) {
        t.elapsed = 0;
        fire(dt);
        return;
    }
    while (!t.dead && stillWanted() && t.elapsed + kTimeEpsilon >= t.interval) {
        t.elapsed -= t.interval;
        fire(t.interval);
    }
}

void Scheduler::update(float dtf) {
    double dt = dtf;
    ++frame_;
    walking_ = true;
    // Index loops: callbacks may schedule (append) or unschedule (mark dead) while we walk.
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead || timers_[i].paused) continue;
        if (timers_[i].firstFrame > frame_) continue;
        Timer& t = timers_[i];
        Timer copy = t;  // the vector may grow inside the callback
        runTimer(copy, dt, i);
        Timer& now = timers_[i];
        if (!now.dead) {
            now.elapsed = copy.elapsed;
            now.useDelay = copy.useDelay;
            now.timesLeft = copy.timesLeft;
            now.dead = copy.dead;
            if (copy.dead) deadMarked_ = true;
        }
    }
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].dead || updates_[i].paused) continue;
        if (updates_[i].firstFrame > frame_) continue;
        Callback cb = updates_[i].callback;
        cb(dtf);
    }
    walking_ = false;
    if (updatesUnsorted_) {
        std::stable_sort(updates_.begin(), updates_.end(),
                         [](const Update& a, const Update& b) { return a.priority < b.priority; });
        updatesUnsorted_ = false;
    }
    sweep();
    if (postUpdate_) postUpdate_(dtf);
    sweep();
}

void Scheduler::sweep() {
    if (!deadMarked_) return;
    deadMarked_ = false;
    // The call-backs of dead entries go last, once the lists are whole again: one may hold the last
    // reference to a node, whose end unschedules (and sweeps) in turn.
    std::vector<Callback> dropped;
    for (Timer& t : timers_)
        if (t.dead && t.callback) dropped.push_back(std::move(t.callback));
    for (Update& u : updates_)
        if (u.dead && u.callback) dropped.push_back(std::move(u.callback));
    for (const Timer& t : timers_)
        if (t.dead) counted(t.target, -1);
    for (const Update& u : updates_)
        if (u.dead) counted(u.target, -1);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
                   updates_.end());
}

}  // namespace engine
