// vantor_soak: the game played for a long time, and killed at random moments.
//
//   vantor_soak --pieces N [--render] [--seed S]
//       N pieces of autoplay; fails on an error line or resident memory that grows after the
//       warm-up, and prints the first and last figure.
//   vantor_soak --kills N [--seed S]
//       N copies of the game, one after another on one data folder, each killed with SIGKILL at a
//       random moment of its play; after each kill the settings file must parse and hold the state
//       of the last completed flush, or of the one that was under way. Prints the count of corrupt
//       or regressed files.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_SOAK_ASAN 1
#endif
#endif
#if !defined(VANTOR_SOAK_ASAN) && defined(__SANITIZE_ADDRESS__)
#define VANTOR_SOAK_ASAN 1
#endif
#if VANTOR_SOAK_ASAN
// The sanitizer runtime's count of bytes held, and its purge of freed memory
// (sanitizer/allocator_interface.h, which not every compiler installs).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
extern "C" void __sanitizer_purge_allocator(void);
#endif

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Plist.h"
#include "engine/testing/Headless.h"
#include "tests/soak/Autoplayer.h"

namespace {

struct Options {
    int pieces = 0;
    int kills = 0;
    bool render = false;
    unsigned seed = 1;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--pieces" && hasValue) {
            o.pieces = std::atoi(argv[++i]);
        } else if (a == "--kills" && hasValue) {
            o.kills = std::atoi(argv[++i]);
        } else if (a == "--seed" && hasValue) {
            o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--render") {
            o.render = true;
        } else {
            return false;
        }
    }
    return (o.pieces > 0) != (o.kills > 0);
}

std::string tempFolder(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("vantor_soak: temp folder");
        std::exit(1);
    }
    return pattern;
}

// Heap in use, in MB: what the program holds, without what the allocator keeps for later (ASan's
// quarantine of freed memory above all).
double heapMb() {
#if VANTOR_SOAK_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
#endif
}

// Resident memory of this process, in MB.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory as a figure to compare: under ASan without its quarantine of freed memory, which
// grows to a fixed size (256 MB) over the first few thousand pieces whatever the game holds, and
// is no memory of the game's.
double settledResidentMb() {
#if VANTOR_SOAK_ASAN
    __sanitizer_purge_allocator();
#endif
    return residentMb();
}

// Whether the resident figure can be taken at every step (under ASan only at the figures printed).
constexpr bool kResidentEveryStep =
#if VANTOR_SOAK_ASAN
    false;
#else
    true;
#endif

// ---- pieces --------------------------------------------------------------------

int soak(const Options& o) {
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    engine::setLogEcho(false);
    const std::string data = tempFolder("vantor-soak");
    Autoplayer player(o.seed);
    Autoplayer::launch(data, o.render);

    // The warm-up fills the caches (glyphs, textures, programs) and the allocator's pools.
    const int warmUp = std::max(50, o.pieces / 5);
    double firstRss = 0, firstHeap = 0, peakRss = 0;
    auto started = std::chrono::steady_clock::now();
    int reported = 0;
    const int every = std::max(100, o.pieces / 20);
    while (player.step() < o.pieces) {
        const int n = player.pieces();
        if (n == warmUp && firstRss == 0) {
            firstRss = settledResidentMb();
            firstHeap = heapMb();
            peakRss = firstRss;
        }
        if (n >= reported + every) {
            reported = n;
            const double rss = settledResidentMb();
            if (firstRss > 0) peakRss = std::max(peakRss, rss);
            std::printf("soak: %d pieces, resident %.1f MB, heap %.1f MB\n", n, rss, heapMb());
            std::fflush(stdout);
        }
        if (firstRss > 0 && kResidentEveryStep) peakRss = std::max(peakRss, residentMb());
    }
    const double lastRss = settledResidentMb(), lastHeap = heapMb();
    peakRss = std::max(peakRss, lastRss);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int games = player.games();
    engine::testing::stop();
    engine::setLogSink({});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);

    std::printf(
        "soak: %d pieces in %d games (%s, %.0f s); after the %d-piece warm-up and at the end: resident "
        "memory %.1f -> %.1f MB (peak %.1f), heap in use %.1f -> %.1f MB; %zu error lines\n",
        o.pieces, games, o.render ? "drawn" : "not drawn", seconds, warmUp, firstRss, lastRss, peakRss, firstHeap,
        lastHeap, errors.size());
    for (size_t i = 0; i < errors.size() && i < 10; ++i) std::printf("soak: error line: %s\n", errors[i].c_str());
    bool ok = errors.empty();
    // Flat: what the program still takes after the warm-up is a leak, not a cache filling.
    const double allowed = std::max(2.0, 0.05 * firstHeap);
    if (lastHeap - firstHeap > allowed) {
        std::printf("soak: FAILED: the heap grew %.1f MB after the warm-up (allowed %.1f)\n", lastHeap - firstHeap,
                    allowed);
        ok = false;
    }
    return ok ? 0 : 1;
}

// ---- kills ---------------------------------------------------------------------

// What a played copy tells its parent of each flush: the stage and the hash of the file's bytes.
struct FlushNote {
    uint8_t written;  // 0: writing these bytes, 1: they are in place
    uint64_t hash;
};

uint64_t hashOf(const std::string& bytes) { return std::hash<std::string>{}(bytes); }

[[noreturn]] void playUntilKilled(const std::string& data, unsigned seed, int notesFd) {
    engine::setLogEcho(false);
    // Every flush of the store the game writes, from the first one on.
    auto listen = [notesFd] {
        engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
        store->addFlushListener([store, notesFd](engine::KeyValueStore::FlushStage stage) {
            if (stage == engine::KeyValueStore::FlushStage::Failed) return;
            const bool written = stage == engine::KeyValueStore::FlushStage::Written;
            const engine::Value values(written ? store->flushedValues() : store->values());
            FlushNote note{static_cast<uint8_t>(written ? 1 : 0), hashOf(engine::Plist::write(values))};
            if (::write(notesFd, &note, sizeof note) != static_cast<ssize_t>(sizeof note)) _exit(4);
        });
    };
    Autoplayer player(seed);
    Autoplayer::launch(data, false, listen);
    for (;;) player.step();
}

bool readNote(int fd, FlushNote& out, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    return ::read(fd, &out, sizeof out) == static_cast<ssize_t>(sizeof out);
}

int killTest(const Options& o) {
    engine::setLogEcho(false);  // the damaged files it is looking for would be reported here too
    const std::string data = tempFolder("vantor-kill");
    const std::string settings = data + "/settings.plist";
    std::mt19937 rng(o.seed);
    std::uniform_int_distribution<int> lifeMs(50, 2500);
    uint64_t lastWritten = 0;
    bool anyWritten = false;
    int corrupt = 0, regressed = 0, flushes = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 0; kill < o.kills; ++kill) {
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        const pid_t pid = ::fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            ::close(fds[0]);
            playUntilKilled(data, o.seed + static_cast<unsigned>(kill), fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        // The flushes this copy finished, and the one it may have been in the middle of.
        std::vector<uint64_t> allowed;
        FlushNote note{};
        while (readNote(fds[0], note, 0)) {
            if (note.written) {
                lastWritten = note.hash;
                anyWritten = true;
                allowed.clear();
                ++flushes;
            } else {
                allowed.push_back(note.hash);
            }
        }
        ::close(fds[0]);
        if (anyWritten) allowed.push_back(lastWritten);
        if (!WIFSIGNALED(status)) {
            std::printf("kill test: copy %d ended by itself (status %d)\n", kill, status);
            return 1;
        }

        std::ifstream in(settings, std::ios::binary);
        const bool present = static_cast<bool>(in);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Value root;
        if (!present) {
            if (anyWritten) {
                ++corrupt;
                std::printf("kill test: kill %d: the settings file is gone\n", kill);
            }
            continue;
        }
        if (!engine::Plist::parse(bytes, root) || !root.isMap()) {
            ++corrupt;
            std::printf("kill test: kill %d: the settings file does not parse\n", kill);
            continue;
        }
        const uint64_t h = hashOf(bytes);
        bool known = false;
        for (uint64_t a : allowed) known = known || a == h;
        if (!known) {
            ++regressed;
            std::printf("kill test: kill %d: the settings file is not the last flushed state\n", kill);
        }
        for (const auto& e : std::filesystem::directory_iterator(data)) {
            if (e.path().filename().string().find(".corrupt") != std::string::npos) {
                ++corrupt;
                std::printf("kill test: kill %d: a file was set aside as damaged: %s\n", kill, e.path().c_str());
                std::filesystem::remove(e.path());
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("kill test: %d kills (%d flushes completed, %.0f s): %d corrupt or regressed files\n", o.kills, flushes,
                seconds, corrupt + regressed);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return corrupt + regressed == 0 && flushes > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: vantor_soak --pieces N [--render] [--seed S] | --kills N [--seed S]\n");
        return 2;
    }
    return o.pieces > 0 ? soak(o) : killTest(o);
}
