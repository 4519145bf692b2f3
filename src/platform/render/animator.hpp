// An animator: the named parameters game code drives an animation controller with,
// and the clips those parameters choose for drawing. Headless runs and tests read
// the parameters; only the renderer asks for the drawn pose.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"
#include "platform/render/animation_clip.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace dm {

class Animator : public Component {
public:
    // The controller's name; nothing is looked up headless.
    std::string controller;
    // The clips chosen by the parameters; none: the object is drawn at rest.
    AssetRef<AnimationSet> clips;

    // Bools, integers and floats each have their own names; a name never set
    // reads false / 0. A trigger is a bool that stays set until reset (there is
    // no state machine here to consume it), so getBool reads it too.
    void setBool(std::string_view name, bool value) { slot(bools_, name) = value; }
    bool getBool(std::string_view name) const { return read(bools_, name); }
    void setInteger(std::string_view name, int value) { slot(ints_, name) = value; }
    int getInteger(std::string_view name) const { return read(ints_, name); }
    void setFloat(std::string_view name, float value) { slot(floats_, name) = value; }
    float getFloat(std::string_view name) const { return read(floats_, name); }
    void setTrigger(std::string_view name) { setBool(name, true); }
    void resetTrigger(std::string_view name) { setBool(name, false); }

    // The drawn pose at game time `now`: the chosen clip, timed from the moment
    // it was chosen (a switched-off animator rests, and starts over when it is
    // switched on again, as a gate that swings on contact does).
    Pose pose(float now) const;

    void describe(Fields& f) override;

private:
    mutable int state_ = -1;
    mutable float stateStart_ = 0;

    template <class T>
    struct Param {
        std::string name;
        T value{};
    };
    // A handful of names, set every frame: a linear scan allocates only for a new name.
    template <class T>
    static T& slot(std::vector<Param<T>>& params, std::string_view name) {
        for (Param<T>& p : params)
            if (p.name == name) return p.value;
        return params.emplace_back(Param<T>{std::string(name), T{}}).value;
    }
    template <class T>
    static T read(const std::vector<Param<T>>& params, std::string_view name) {
        for (const Param<T>& p : params)
            if (p.name == name) return p.value;
        return T{};
    }

    std::vector<Param<bool>> bools_;
    std::vector<Param<int>> ints_;
    std::vector<Param<float>> floats_;
};

}  // namespace dm
