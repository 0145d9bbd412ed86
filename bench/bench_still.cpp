// A still window: the game's menu in a desktop window (SDL's offscreen driver here) for three
// seconds of real time, nobody touching it. Frames drawn per second after the first second, and
// the process's CPU share then (every thread, the driver's included); with the device asking for
// less motion nothing moves, so nothing should be drawn.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"
#include "host/DesktopHost.h"

namespace {

constexpr double kRunSeconds = 3.0;
constexpr double kSettleSeconds = 1.0;

// What the run saw after its first second, noted each frame: the window's end tears it down.
struct Seen {
    uint64_t drawnAtSettle = 0, drawnAtEnd = 0;
    double cpuAtSettle = 0, cpuAtEnd = 0, wallAtSettle = 0, wallAtEnd = 0;
};
Seen g_seen;

void watch(float) {
    const uint64_t drawn = engine::Director::getInstance()->getFramesDrawn();
    const double cpu = engine::Clock::processCpuSeconds(), wall = engine::Clock::monotonicSeconds();
    if (engine::Clock::frameTime() <= kSettleSeconds) {
        g_seen.drawnAtSettle = drawn;
        g_seen.cpuAtSettle = cpu;
        g_seen.wallAtSettle = wall;
    }
    g_seen.drawnAtEnd = drawn;
    g_seen.cpuAtEnd = cpu;
    g_seen.wallAtEnd = wall;
}

// The game's own application, with a watcher on the frames.
class WatchedApp : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override {
        const bool ok = AppDelegate::applicationDidFinishLaunching();
        engine::Director::getInstance()->getScheduler()->schedule(&watch, this, 0, engine::Scheduler::REPEAT_FOREVER, 0,
                                                                  false, "bench_watch");
        return ok;
    }
};

void stillMenu(benchmark::State& state, bool reduceMotion) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char dir[] = "/tmp/vantor-bench-still-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Application::setFactory([] { return std::make_unique<WatchedApp>(); });
    double fps = -1, cpu = -1;
    for (auto _ : state) {
        DesktopHost::reset();
        DesktopHost::configure("reduce_motion", reduceMotion ? "1" : "0");
        engine::DesktopOptions o;
        o.dataDir = dir;
        o.maxFrames = static_cast<int>(kRunSeconds * 30);
        g_seen = {};
        engine::DesktopBackend::run(o);
        const double wall = g_seen.wallAtEnd - g_seen.wallAtSettle;
        if (wall <= 0) continue;
        cpu = 100.0 * (g_seen.cpuAtEnd - g_seen.cpuAtSettle) / wall;
        fps = static_cast<double>(g_seen.drawnAtEnd - g_seen.drawnAtSettle) / wall;
    }
    DesktopHost::reset();
    AppDelegate::registerApp();  // the game's own factory again
    state.counters["frames_per_s"] = fps;
    state.counters["cpu_percent"] = cpu;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void BM_StillMenuWindowReducedMotion(benchmark::State& state) { stillMenu(state, true); }
BENCHMARK(BM_StillMenuWindowReducedMotion)->Iterations(1)->Unit(benchmark::kMillisecond);

// The float stars move: every frame is drawn.
void BM_MenuWindowWithItsStars(benchmark::State& state) { stillMenu(state, false); }
BENCHMARK(BM_MenuWindowWithItsStars)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
