#include "engine/base/Random.h"

#include <cstdint>

namespace engine {

namespace {

bool g_hasOverride = false;
unsigned g_override = 0;

// glibc's rand(): an additive feedback generator, r[i] = r[i-3] + r[i-31], over a table filled
// from the seed by the minimal standard generator and run 310 steps before the first draw.
class AdditiveFeedback {
public:
    AdditiveFeedback() { seed(1); }
    void seed(unsigned s) {
        int32_t r[34];
        r[0] = static_cast<int32_t>(s == 0 ? 1 : s);
        for (int i = 1; i < 31; ++i) {
            // 16807 * r[i-1] % 2147483647, without overflow (Schrage's method), as glibc does.
            const int32_t hi = r[i - 1] / 127773, lo = r[i - 1] % 127773;
            int32_t word = 16807 * lo - 2836 * hi;
            if (word < 0) word += 2147483647;
            r[i] = word;
        }
        for (int i = 0; i < 31; ++i) table_[i] = static_cast<uint32_t>(r[i]);
        front_ = 3;
        rear_ = 0;
        for (int i = 0; i < 310; ++i) next();
    }
    int next() {
        table_[front_] += table_[rear_];
        const uint32_t result = table_[front_] >> 1;
        front_ = (front_ + 1) % 31;
        rear_ = (rear_ + 1) % 31;
        return static_cast<int>(result);
    }

private:
    uint32_t table_[31];
    int front_ = 3, rear_ = 0;
};

AdditiveFeedback& generator() {
    static AdditiveFeedback g;
    return g;
}

}  // namespace

int randomInt() { return generator().next(); }

void seedRandom(unsigned timeSeed) { generator().seed(g_hasOverride ? g_override : timeSeed); }

void setRandomSeedOverride(unsigned seed) {
    g_hasOverride = true;
    g_override = seed;
    generator().seed(seed);
}

void clearRandomSeedOverride() { g_hasOverride = false; }

}  // namespace engine
