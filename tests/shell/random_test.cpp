// The one random source: a given seed draws the same every time (the headless
// driver's --seed, the tests), a seed from the system differs at every launch.
#include <gtest/gtest.h>

#include <vector>

#include "shell/Random.h"
#include "support/FreshGame.h"

namespace {
std::vector<int> draws() {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(vantor::randomInt(0, 1023));
    return out;
}
}  // namespace

TEST(RandomSeed, AGivenSeedRepeatsAndTheResetGoesBackToTheFixedOne) {
    vantor::resetGame();
    const auto fixed = draws();
    vantor::seedRandom(7);
    const auto seven = draws();
    vantor::seedRandom(7);
    EXPECT_EQ(draws(), seven);
    EXPECT_NE(seven, fixed);
    vantor::seedRandom(vantor::systemSeed());
    vantor::resetGame();
    EXPECT_EQ(draws(), fixed);  // a case never inherits a launch's luck
}

TEST(RandomSeed, EachLaunchSeededFromTheSystemDrawsAnew) {
    vantor::resetGame();
    const auto fixed = draws();
    const uint64_t first = vantor::systemSeed(), second = vantor::systemSeed();
    EXPECT_NE(first, second);
    vantor::seedRandom(first);
    const auto a = draws();
    vantor::seedRandom(second);
    const auto b = draws();
    EXPECT_NE(a, b);
    EXPECT_NE(a, fixed);
    EXPECT_NE(b, fixed);
    vantor::resetGame();
}
