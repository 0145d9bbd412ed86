#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Random.h"

namespace {

// The engine's generator is the same on every port; on the desktop it draws what glibc's rand()
// draws, so the seeds of earlier runs and tests keep their games.
TEST(Random, DrawsWhatGlibcRandDrawsForTheSameSeed) {
#ifndef __GLIBC__
    GTEST_SKIP() << "compares with glibc's rand()";
#endif
    for (unsigned seed : {0u, 1u, 7u, 777u, 12345u, 1700000000u, 4294967295u}) {
        std::srand(seed);
        engine::seedRandom(seed);
        for (int i = 0; i < 2000; ++i) {
            int expected = std::rand();
            ASSERT_EQ(engine::randomInt(), expected) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(Random, AFixedSeedOverridesTheTimeSeedUntilCleared) {
    engine::setRandomSeedOverride(42);
    const int first = engine::randomInt();
    engine::seedRandom(1700000000u);
    EXPECT_EQ(engine::randomInt(), first);
    engine::clearRandomSeedOverride();
    engine::seedRandom(42);
    EXPECT_EQ(engine::randomInt(), first);
    engine::seedRandom(43);
    EXPECT_NE(engine::randomInt(), first);
}

}  // namespace
