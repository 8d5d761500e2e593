#include "shell/Random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace vantor {
namespace {
struct Source {
    std::mt19937_64 gen{20261227};
    std::deque<double> scripted;
};
Source& src() {
    static Source s;
    return s;
}
}  // namespace

double u() {
    auto& s = src();
    if (!s.scripted.empty()) {
        double v = s.scripted.front();
        s.scripted.pop_front();
        return v;
    }
    // The top 53 bits fit a double exactly, so the result stays below 1.
    return double(s.gen() >> 11) * 0x1.0p-53;
}

int32_t randomInt(int32_t a, int32_t b) { return int32_t(std::floor(u() * (double(b) - a) + a + 0.5)); }

void seedRandom(uint64_t seed) {
    src().gen.seed(seed);
    src().scripted.clear();
}

uint64_t systemSeed() {
    try {
        std::random_device entropy;
        return uint64_t(entropy()) << 32 ^ uint64_t(entropy());
    } catch (const std::exception&) {
        // No entropy source at all: the monotonic clock's nanoseconds still differ per launch.
        return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

void resetRandom() { src() = Source{}; }

void scriptRandom(std::deque<double> values) {
    for (double v : values) src().scripted.push_back(v);
}

// For randomInt(1, 3), r = 1 owns u in [0, 0.25), so this returns 0.125, and floor(0.125 × 2 +
// 1.5) is 1 again.
double uFor(int32_t r, int32_t a, int32_t b) {
    if (a == b) return 0;
    // The middle of r's interval [r - a - 0.5, r - a + 0.5) / (b - a), clamped into [0, 1).
    double lo = std::max(0.0, (r - a - 0.5) / double(b - a));
    double hi = std::min(1.0, (r - a + 0.5) / double(b - a));
    return (lo + hi) / 2;
}

}  // namespace vantor
