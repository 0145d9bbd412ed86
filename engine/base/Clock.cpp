#include "engine/base/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {

// A sum of many small steps (frames of 1/30 s, which no double holds exactly) kept with its
// rounding error, so that a day of frames adds up to a day and not to a day less 82 ms.
struct SteadySum {
    double total = 0;
    double carry = 0;
    void add(double step) {
        const double y = step - carry;
        const double t = total + y;
        carry = (t - total) - y;
        total = t;
    }
};

SteadySum g_frameTime;
bool g_virtualWall = false;
double g_wallBase = 0;  // the time set last
SteadySum g_wallElapsed;  // stepped since then

}  // namespace

double Clock::frameTime() { return g_frameTime.total; }

double Clock::wallTime() {
    if (g_virtualWall) return g_wallBase + g_wallElapsed.total;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::setWallTime(double s) {
    g_virtualWall = true;
    g_wallBase = s;
    g_wallElapsed = {};
}

void Clock::useSystemWallTime() { g_virtualWall = false; }
bool Clock::isWallTimeVirtual() { return g_virtualWall; }

void Clock::advance(double seconds) {
    g_frameTime.add(seconds);
    if (g_virtualWall) g_wallElapsed.add(seconds);
}

void Clock::reset() {
    g_frameTime = {};
    g_virtualWall = false;
    g_wallBase = 0;
    g_wallElapsed = {};
}

double Clock::monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Clock::threadCpuSeconds() {
    timespec t{};
    // A platform without a per-thread clock measures real time instead.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return monotonicSeconds();
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Clock::processCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return monotonicSeconds();
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace engine
