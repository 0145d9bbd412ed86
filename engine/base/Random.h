#pragma once

namespace engine {

// The game's randomness is the C library's rand(). The game seeds it with the time; a run started
// with a fixed seed (the runner's --seed) uses that seed instead, so it replays exactly.
void seedRandom(unsigned timeSeed);
void setRandomSeedOverride(unsigned seed);
void clearRandomSeedOverride();

}  // namespace engine
