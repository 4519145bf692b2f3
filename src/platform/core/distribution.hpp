// Uniform draws and shuffles written out here rather than taken from <random>:
// the standard library's distributions differ between GCC's and clang's libraries, and
// one seed must give the same game on every platform. The engines themselves
// (std::mt19937_64) are fixed by the standard, so only the mapping lives here.
#pragma once

#include <cstdint>
#include <iterator>
#include <utility>

namespace dm {

// An unbiased whole number in [0, n) for n > 0: draws that fall in the short last
// stretch of the engine's range are thrown away (rejection, no modulo bias).
template <class Engine>
std::uint64_t uniformBelow(Engine& engine, std::uint64_t n) {
    const std::uint64_t threshold = (0 - n) % n;  // 2^64 mod n
    for (;;) {
        std::uint64_t r = engine();
        if (r >= threshold) return r % n;
    }
}

// A whole number in [lo, hi], both included; lo when the range is empty.
template <class Engine>
int uniformInt(Engine& engine, int lo, int hi) {
    if (hi <= lo) return lo;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(uniformBelow(engine, span)));
}

// A double in [lo, hi): the top 53 bits of one draw as a fraction.
template <class Engine>
double uniformReal(Engine& engine, double lo, double hi) {
    double unit = static_cast<double>(engine() >> 11) * 0x1.0p-53;
    return lo + unit * (hi - lo);
}

// A float in [lo, hi]: the top 24 bits of one draw, so both ends can be reached.
template <class Engine>
float uniformFloat(Engine& engine, float lo, float hi) {
    float unit = static_cast<float>(engine() >> 40) * (1.0f / 16777215.0f);
    return lo + unit * (hi - lo);
}

// Fisher-Yates, from the back.
template <class It, class Engine>
void shuffle(It first, It last, Engine& engine) {
    auto n = static_cast<std::uint64_t>(std::distance(first, last));
    for (std::uint64_t i = n; i > 1; --i) {
        auto j = uniformBelow(engine, i);
        using std::swap;
        swap(*(first + static_cast<std::ptrdiff_t>(i - 1)), *(first + static_cast<std::ptrdiff_t>(j)));
    }
}

}  // namespace dm
