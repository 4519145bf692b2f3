// Uniform draws from one 64-bit Mersenne Twister.
#include "platform/core/random.hpp"

#include "platform/core/distribution.hpp"

#include <stdexcept>
#include <string>

namespace dm {

// Integer draws use up the scripted values first and leave the engine untouched while any remain,
// so scripting does not shift the seeded sequence; float draws ignore the script.
int Random::range(int min, int maxExclusive) {
    if (!scripted_.empty()) {
        int v = scripted_.front();
        scripted_.pop_front();
        if (maxExclusive > min && (v < min || v >= maxExclusive))
            throw std::logic_error("scripted random value " + std::to_string(v) + " outside [" + std::to_string(min) +
                                   ", " + std::to_string(maxExclusive) + ")");
        return v;
    }
    if (maxExclusive <= min) return min;
    // uniformInt takes an inclusive upper bound: range(0, 6) asks for 0 to 5.
    return uniformInt(engine_, min, maxExclusive - 1);
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    return uniformFloat(engine_, min, max);
}

}  // namespace dm
