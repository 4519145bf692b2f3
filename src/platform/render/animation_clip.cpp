// Clip sampling and state choice.
#include "platform/render/animation_clip.hpp"

#include "platform/render/animator.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace dm {

namespace {

// Linear between the two keys around t; before the first and after the last
// key the nearest one holds.
Vec3 keyed(const std::vector<float>& times, const std::vector<Vec3>& keys, float t, Vec3 rest) {
    if (keys.empty()) return rest;
    // Where the lists differ in length, only the pairs both have count: three times with two keys
    // use the first two.
    std::size_t n = std::min(times.size(), keys.size());
    if (n == 0) return rest;
    if (t <= times[0]) return keys[0];
    // The first time past t ends the span: with times 0, 1, 1, 2 and t = 1 the loop stops at the
    // last key with u = 0, so the later of the two keys at 1 is returned.
    for (std::size_t i = 1; i < n; ++i)
        if (t < times[i]) {
            float span = times[i] - times[i - 1];
            float u = span > 0 ? (t - times[i - 1]) / span : 1.0f;
            return keys[i - 1] + (keys[i] - keys[i - 1]) * u;
        }
    return keys[n - 1];
}

bool holds(std::string_view term, const Animator& a) {
    if (term.empty()) return true;
    if (term[0] == '!') return !a.getBool(term.substr(1));
    if (auto eq = term.find('='); eq != std::string_view::npos) {
        // This stays 0 when from_chars can read no number, so "Name=" compares with 0, which an
        // integer never set also reads.
        int value = 0;
        std::string_view digits = term.substr(eq + 1);
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return a.getInteger(term.substr(0, eq)) == value;
    }
    return a.getBool(term);
}

}  // namespace

Pose AnimationClip::sample(float t) const {
    if (length > 0) t = loop ? repeat(t, length) : std::min(t, length);
    Pose p;
    p.position = keyed(times, positions, t, vec::zero);
    // The angles are blended as plain numbers before they become a rotation: halfway from 0 to 270
    // degrees is 135, not the short way round.
    p.rotation = euler(keyed(times, rotations, t, vec::zero));
    p.scale = keyed(times, scales, t, vec::one);
    return p;
}

std::string AnimationClip::problem() const {
    // Written as a negation so that NaN is refused too.
    if (!(length > 0)) return "length must be positive";
    if (times.empty()) return "a clip needs at least one key time";
    if (!std::is_sorted(times.begin(), times.end())) return "key times must ascend";
    for (const auto* keys : {&positions, &rotations, &scales})
        if (!keys->empty() && keys->size() != times.size()) return "each channel needs one key per key time";
    return {};
}

void AnimationClip::describe(Fields& f) {
    f.field("length", length);
    f.field("loop", loop);
    f.field("times", times);
    f.field("positions", positions);
    f.field("rotations", rotations);
    f.field("scales", scales);
}

int AnimationSet::choose(const Animator& animator) const {
    std::size_t n = std::min(conditions.size(), clips.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Terms are cut off the front one by one: "A&!B" tests "A", then "!B", and the first that
        // fails ends the loop. An empty condition is one empty term, which holds, so the states
        // after it are never reached.
        std::string_view rest = conditions[i];
        bool all = true;
        while (all) {
            std::size_t amp = rest.find('&');
            all = holds(rest.substr(0, amp), animator);
            if (amp == std::string_view::npos) break;
            rest.remove_prefix(amp + 1);
        }
        if (all) return static_cast<int>(i);
    }
    return -1;
}

std::string AnimationSet::problem() const {
    if (conditions.size() != clips.size()) return "each condition needs one clip";
    for (const auto& c : clips)
        if (!c) return "every state needs a clip";
    return {};
}

void AnimationSet::describe(Fields& f) {
    f.field("conditions", conditions);
    f.field("clips", clips);
}

}  // namespace dm
