// Keyframe animation as content data: a clip moves, turns and scales the drawn
// pose of the object that plays it; a set picks the clip an animator plays from
// its parameters. Drawing only: the transform, its colliders and the game never
// see these poses.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/math.hpp"

#include <string>
#include <vector>

namespace dm {

class Animator;

// An offset laid over an object's own pose when it is drawn.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

class AnimationClip : public DataAsset {
public:
    float length = 1;
    bool loop = true;
    // Key times, ascending, and per channel one key per time (or none: the
    // channel stays at rest). Rotations are Euler degrees, so a key may turn by
    // more than half a turn from the previous one (a full spin in four keys).
    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<Vec3> rotations;
    std::vector<Vec3> scales;

    // The pose `t` seconds after the clip started; a looping clip wraps, one
    // that does not holds its last key.
    Pose sample(float t) const;
    // Empty when the keys are consistent, else what is wrong.
    std::string problem() const;

    void describe(Fields& f) override;
};

class AnimationSet : public DataAsset {
public:
    // One state per entry: a condition on the animator's parameters and the clip
    // it plays. A condition is a list of terms joined by '&', each "Name" (bool
    // set), "!Name" (bool not set) or "Name=N" (integer equal); "" always holds.
    std::vector<std::string> conditions;
    std::vector<AssetRef<AnimationClip>> clips;

    // The first state whose condition holds, or -1.
    int choose(const Animator& animator) const;
    std::string problem() const;

    void describe(Fields& f) override;
};

}  // namespace dm
