#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace {
double g_frameTime = 0;
bool g_virtualWall = false;
double g_wallTime = 0;
}  // namespace

double Clock::frameTime() { return g_frameTime; }

double Clock::wallTime() {
    if (g_virtualWall) return g_wallTime;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::setWallTime(double s) {
    g_virtualWall = true;
    g_wallTime = s;
}

void Clock::useSystemWallTime() { g_virtualWall = false; }
bool Clock::isWallTimeVirtual() { return g_virtualWall; }

void Clock::advance(double seconds) {
    g_frameTime += seconds;
    if (g_virtualWall) g_wallTime += seconds;
}

void Clock::reset() {
    g_frameTime = 0;
    g_virtualWall = false;
    g_wallTime = 0;
}

double Clock::monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
