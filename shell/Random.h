#pragma once
// The one source of randomness: u() in [0, 1). Tests script it.
#include <cstdint>
#include <deque>
#include <functional>

namespace vantor {

double u();
// floor(u × (b − a) + a + 0.5): a and b have half the weight of the values between.
int32_t randomInt(int32_t a, int32_t b);
// A percent roll: randomInt(1, 100).
inline int32_t percentRoll() { return randomInt(1, 100); }

void seedRandom(uint64_t seed);
// A seed from the system's entropy, another at every call. The window game seeds
// with it once at launch, so that no two launches draw alike; the headless driver
// and the tests seed with a number they are given.
uint64_t systemSeed();
// Back to the generator a launch starts with, nothing scripted.
void resetRandom();
// Scripted values are returned first, in order, before the generator resumes.
void scriptRandom(std::deque<double> values);
// A value u that makes randomInt(a, b) give r.
double uFor(int32_t r, int32_t a, int32_t b);

}  // namespace vantor
