#include "engine/base/Random.h"

#include <cstdlib>

namespace engine {

namespace {
bool g_hasOverride = false;
unsigned g_override = 0;
}  // namespace

void seedRandom(unsigned timeSeed) { std::srand(g_hasOverride ? g_override : timeSeed); }

void setRandomSeedOverride(unsigned seed) {
    g_hasOverride = true;
    g_override = seed;
    std::srand(seed);
}

void clearRandomSeedOverride() { g_hasOverride = false; }

}  // namespace engine
