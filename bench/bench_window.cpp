// What a whole process costs: the time from starting the game to its first frame on the screen,
// the window's peak resident memory over a menu and a game, the resident memory of a headless
// run that draws every frame for 30 s, and the CPU of every thread (the driver's included) while
// a screen waits, plays or shows a panel. Each is measured in a fresh copy of this program
// (started with --child NAME FOLDER), so nothing loaded by another measurement is counted.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Headless.h"
#include "game/PausePanel.h"
#include "host/DesktopHost.h"
#include "tests/soak/Autoplayer.h"
#include "ui/SceneFlow.h"

namespace {

constexpr int kStartRuns = 9;
constexpr double kHeadlessSeconds = 30.0;
constexpr double kFrame = 1.0 / 30.0;
constexpr double kCpuWarmSeconds = 3.0;
std::string g_self;

// ---------------------------------------------------------------- in the child

double residentMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return -1;
}

void report(const char* key, double value) {
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

// The data folder the parent made for this child.
std::string g_dataDir;

void windowDefaults() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The first frame: its moment on the monotonic clock, which the parent started counting from
// before it started this process.
int childFirstFrame() {
    windowDefaults();
    engine::DesktopOptions o;
    o.dataDir = g_dataDir;
    o.onFirstFrame = [] {
        report("first_frame_at", engine::Clock::monotonicSeconds());
        std::_Exit(0);
    };
    engine::DesktopBackend::run(o);
    return 1;  // no frame was shown
}

// Four seconds of the menu (no splash), then four of a game, then the peak.
class MenuThenGameApp : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override {
        const bool ok = AppDelegate::applicationDidFinishLaunching();
        engine::Director::getInstance()->getScheduler()->scheduleOnce([](float) { SceneFlow::goToGame(); }, this, 4.0f,
                                                                      "bench_to_game");
        return ok;
    }
};

int childWindowPeak() {
    windowDefaults();
    DesktopHost::configure("splash", "0");
    engine::Application::setFactory([] { return std::make_unique<MenuThenGameApp>(); });
    engine::DesktopOptions o;
    o.dataDir = g_dataDir;
    o.maxFrames = 8 * 30;
    engine::DesktopBackend::run(o);
    report("peak_rss_mib", residentMiB("VmHWM:"));
    return 0;
}

// The same window showing one coloured layer: what the driver and the engine take by themselves.
class FloorApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(200, 30, 30, 255)).get());
        engine::Director::getInstance()->runWithScene(scene.get());
        return true;
    }
};
int childWindowFloor() {
    windowDefaults();
    engine::Application::setFactory([] { return std::make_unique<FloorApp>(); });
    engine::DesktopOptions o;
    o.dataDir = g_dataDir;
    o.maxFrames = 60;
    engine::DesktopBackend::run(o);
    report("peak_rss_mib", residentMiB("VmHWM:"));
    return 0;
}

// A player's game on the headless harness, every frame drawn, for 30 s of real time.
int childHeadless() {
    Autoplayer::launch(g_dataDir, true);
    Autoplayer player(7);
    const double start = engine::Clock::monotonicSeconds();
    double warm = -1;
    while (engine::Clock::monotonicSeconds() - start < kHeadlessSeconds) {
        player.step();
        if (warm < 0 && engine::Clock::monotonicSeconds() - start > 3.0) warm = residentMiB("VmRSS:");
    }
    report("rss_after_3s_mib", warm);
    report("rss_after_30s_mib", residentMiB("VmRSS:"));
    report("peak_rss_mib", residentMiB("VmHWM:"));
    report("frames_drawn", static_cast<double>(engine::Director::getInstance()->getFramesDrawn()));
    report("pieces", player.pieces());
    engine::testing::stop();
    return 0;
}

// ---------------------------------------------------------------- whole-process CPU

// A screen on the headless harness at 1080 x 2340 (real offscreen drawing on the virtual clock,
// so a second is what a phone showing it for a second draws): the CPU of the whole process over
// `seconds` of it, a second and a drawn frame, and the frames drawn a second (while only the
// ambient effects move, their frame rate). `play` moves the clock on by a frame or more.
void reportCpu(double seconds, const std::function<void()>& play) {
    engine::Director* director = engine::Director::getInstance();
    glFinish();
    const double cpu0 = engine::Clock::processCpuSeconds(), t0 = engine::Clock::frameTime();
    const uint64_t drawn0 = director->getFramesDrawn();
    while (engine::Clock::frameTime() - t0 < seconds - 1e-6) play();
    glFinish();  // what the driver's threads still owe for the last frame
    const double cpu = engine::Clock::processCpuSeconds() - cpu0, elapsed = engine::Clock::frameTime() - t0;
    const double frames = static_cast<double>(director->getFramesDrawn() - drawn0);
    report("seconds", elapsed);
    report("cpu_s", cpu);
    report("cpu_ms_per_s", 1000.0 * cpu / elapsed);
    report("cpu_ms_per_frame", frames > 0 ? 1000.0 * cpu / frames : 0.0);
    report("frames_per_s", frames / elapsed);
}

void oneFrame() { engine::testing::advance(kFrame); }

enum class CpuScreen { MENU, GAME_WAITING, GAME_WAITING_STILL, PLAY, PAUSE_PANEL };

int childCpu(CpuScreen screen, double seconds) {
    Autoplayer::launch(g_dataDir, true);
    if (screen == CpuScreen::GAME_WAITING_STILL) DesktopHost::configure("reduce_motion", "1");
    if (screen != CpuScreen::MENU) SceneFlow::goToGame();
    engine::testing::advance(kCpuWarmSeconds);  // the piece is handed out; the driver has built its code
    if (screen == CpuScreen::PAUSE_PANEL) {
        engine::testing::pressKey(engine::KEY_P);
        engine::testing::advance(kCpuWarmSeconds);
        bool open = false;
        for (engine::Node* child : engine::testing::currentScene()->getChildren())
            open = open || dynamic_cast<PausePanel*>(child) != nullptr;
        if (!open) return 1;
    }
    if (screen == CpuScreen::PLAY) {
        Autoplayer player(7);
        reportCpu(seconds, [&] { player.step(); });
        report("pieces", player.pieces());
    } else {
        reportCpu(seconds, &oneFrame);
    }
    engine::testing::stop();
    return 0;
}

// ---------------------------------------------------------------- in the parent

struct ChildRun {
    bool ok = false;
    std::vector<std::pair<std::string, double>> values;
    double value(const std::string& key) const {
        for (const auto& kv : values)
            if (kv.first == key) return kv.second;
        return -1;
    }
};

ChildRun runChild(const char* name) {
    ChildRun run;
    char dir[] = "/tmp/vantor-bench-window-XXXXXX";
    int out[2];
    if (!mkdtemp(dir)) return run;
    if (pipe(out) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(g_self.c_str(), g_self.c_str(), "--child", name, dir, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            run.values.emplace_back(line.substr(0, space), std::atof(line.c_str() + space + 1));
        at = end + 1;
    }
    return run;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < kStartRuns; ++i) {
            const double before = engine::Clock::monotonicSeconds();
            const ChildRun run = runChild("first-frame");
            if (!run.ok) {
                state.SkipWithError("the window showed no frame");
                return;
            }
            ms.push_back((run.value("first_frame_at") - before) * 1000.0);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["min_ms"] = ms.front();
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// A child run whose figures become the benchmark's counters.
void childFigures(benchmark::State& state, const char* child, const char* failure) {
    ChildRun run;
    for (auto _ : state) run = runChild(child);
    if (!run.ok) {
        state.SkipWithError(failure);
        return;
    }
    for (const auto& kv : run.values) state.counters[kv.first] = kv.second;
}

void BM_WindowPeakMemory(benchmark::State& state) { childFigures(state, "window-peak", "the window run failed"); }
BENCHMARK(BM_WindowPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowFloorMemory(benchmark::State& state) { childFigures(state, "window-floor", "the window run failed"); }
BENCHMARK(BM_WindowFloorMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeadlessRenderingMemory(benchmark::State& state) { childFigures(state, "headless", "the headless run failed"); }
BENCHMARK(BM_HeadlessRenderingMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whole-process CPU, a second and a drawn frame, at 1080 x 2340.
void BM_ProcessCpuMenuIdle10s(benchmark::State& state) { childFigures(state, "cpu-menu", "the menu run failed"); }
BENCHMARK(BM_ProcessCpuMenuIdle10s)->Iterations(1)->Unit(benchmark::kMillisecond);

// The figure the battery pays most: a game left waiting for the player's move.
void BM_ProcessCpuGameWaiting60s(benchmark::State& state) {
    childFigures(state, "cpu-game-waiting", "the game run failed");
}
BENCHMARK(BM_ProcessCpuGameWaiting60s)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProcessCpuGameWaiting60sReducedMotion(benchmark::State& state) {
    childFigures(state, "cpu-game-waiting-still", "the game run failed");
}
BENCHMARK(BM_ProcessCpuGameWaiting60sReducedMotion)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProcessCpuPlay10s(benchmark::State& state) { childFigures(state, "cpu-play", "the play run failed"); }
BENCHMARK(BM_ProcessCpuPlay10s)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProcessCpuPausePanel10s(benchmark::State& state) {
    childFigures(state, "cpu-pause-panel", "the panel run failed");
}
BENCHMARK(BM_ProcessCpuPausePanel10s)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        const std::string name = argv[2];
        g_dataDir = argv[3];
        if (name == "first-frame") return childFirstFrame();
        if (name == "window-peak") return childWindowPeak();
        if (name == "headless") return childHeadless();
        if (name == "window-floor") return childWindowFloor();
        if (name == "cpu-menu") return childCpu(CpuScreen::MENU, 10);
        if (name == "cpu-game-waiting") return childCpu(CpuScreen::GAME_WAITING, 60);
        if (name == "cpu-game-waiting-still") return childCpu(CpuScreen::GAME_WAITING_STILL, 60);
        if (name == "cpu-play") return childCpu(CpuScreen::PLAY, 10);
        if (name == "cpu-pause-panel") return childCpu(CpuScreen::PAUSE_PANEL, 10);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
