#pragma once

namespace engine {

// The engine's sense of time. Frame time is what the director has stepped (virtual in headless
// runs); wall time is seconds since 1970 UTC, from the system unless a test or the headless
// backend has set it, in which case it moves with the frames.
class Clock {
public:
    static double frameTime();  // seconds stepped since start-up
    static double wallTime();  // seconds since 1970, UTC
    static void setWallTime(double secondsSince1970);
    static void useSystemWallTime();  // back to the real wall clock
    static bool isWallTimeVirtual();

    // The director calls this after each stepped frame.
    static void advance(double seconds);
    static void reset();  // frame time 0, system wall clock

    static double monotonicSeconds();  // real monotonic time, for the desktop frame loop
    static double threadCpuSeconds();  // CPU time of the calling thread, for frame figures
    static double processCpuSeconds();  // CPU time of every thread of the process (a driver's too)
};

}  // namespace engine
