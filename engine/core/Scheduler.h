#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Per-frame updates and timers, by target. Everything runs in the order it was scheduled, so a run
// replays the same everywhere. A timer scheduled during a frame starts counting from that frame.
class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

    // Fires every `interval` seconds (0: every frame) after `delay`, `repeat + 1` times in all
    // (REPEAT_FOREVER: until unscheduled). A key already scheduled for the target is replaced.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    void scheduleOnce(Callback callback, void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // The target's update, once a frame, lower priority first, then in order of scheduling.
    void scheduleUpdate(void* target, int priority, Callback update, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Runs the timers and updates of one frame, then the hooks added with addPostUpdateHook
    // (the action manager).
    void update(float dt);
    void setPostUpdateHook(std::function<void(float)> hook) { postUpdate_ = std::move(hook); }

    // Number of live timers and updates (idle detection, tests).
    size_t timerCount() const;

private:
    struct Timer {
        Callback callback;
        void* target = nullptr;
        std::string key;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned timesLeft = 0;  // REPEAT_FOREVER or the number of firings still due
        bool useDelay = false;
        bool paused = false;
        bool dead = false;
        uint64_t firstFrame = 0;  // frames before this one (the one that scheduled it) add no time
    };
    struct Update {
        Callback callback;
        void* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool dead = false;
        uint64_t firstFrame = 0;
    };
    void runTimer(Timer& t, double dt, size_t index);
    void sweep();
    // Whether the lists hold any entry of the target, live or dead: most nodes have none, and
    // each enters, leaves and ends through here.
    bool hasEntries(const void* target) const;
    void counted(const void* target, int change);
    void forgetPaused(const void* target);

    std::vector<Timer> timers_;
    std::vector<Update> updates_;
    std::vector<const void*> pausedTargets_;  // few: nodes that left the scene and are not cleaned up yet
    std::unordered_map<const void*, int> entries_;  // entries in the lists, by target
    std::function<void(float)> postUpdate_;
    uint64_t frame_ = 0;  // frames started so far
    bool deadMarked_ = false;  // an entry was marked dead since the last sweep
    bool walking_ = false;  // inside the timer or update loop: removals wait for the sweep
    bool updatesUnsorted_ = false;  // an update scheduled during the walk waits at the end
};

}  // namespace engine
