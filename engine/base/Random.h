#pragma once

namespace engine {

// The game's randomness: one generator, the same on every port (the C library's rand() is not:
// the browser's differs from the desktop's), so a seeded run replays exactly everywhere. It draws
// the very numbers glibc's rand() draws for the same seed. The game seeds it with the time; a
// run started with a fixed seed (the runner's --seed, the page's ?seed=) uses that seed instead.
constexpr int kRandomMax = 2147483647;
int randomInt();  // 0 .. kRandomMax
void seedRandom(unsigned timeSeed);
void setRandomSeedOverride(unsigned seed);
void clearRandomSeedOverride();

}  // namespace engine
