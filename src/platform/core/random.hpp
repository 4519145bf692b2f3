// The one source of random numbers. Seedable for repeatable runs; tests can script
// the values it returns next.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace dm {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }

    // A whole number in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // A float in [min, max].
    float range(float min, float max);
    // A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

    // The next integer draws return these values, in order (each must lie in the
    // range asked for).
    void script(std::initializer_list<int> values) { scripted_.insert(scripted_.end(), values); }
    bool scriptEmpty() const { return scripted_.empty(); }

private:
    std::mt19937_64 engine_;
    std::deque<int> scripted_;
};

}  // namespace dm
