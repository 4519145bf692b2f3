// What game components expect of their scene: components on objects of a fixed
// layout, and the player found by its tag. A missing piece is a content fault,
// reported with the object's path.
#pragma once

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace dm {

template <class T>
T& requireComponent(const SceneObject& target, std::string_view who, std::string_view what) {
    if (T* found = target.getComponent<T>()) return *found;
    throw std::runtime_error(std::string(who) + ": '" + target.path() + "' has no " + std::string(what));
}

// The target of a reference field the component cannot do without.
template <class T>
T& requireRef(const Ref<T>& ref, const Component& owner, std::string_view who, std::string_view field) {
    if (T* target = ref.get()) return *target;
    throw std::runtime_error(std::string(who) + " on '" + owner.object().path() + "': field '" + std::string(field) +
                             "' is not set");
}

// Puts the first object tagged "Player" at the point's world position, then its
// world rotation. False, with a log line, when either is missing.
inline bool placePlayerAt(World& world, SceneObject* point, std::string_view who) {
    if (!point) {
        world.log(std::string(who) + ": no start point set");
        return false;
    }
    SceneObject* player = world.findWithTag("Player");
    if (!player) {
        world.log(std::string(who) + ": no object tagged Player to place");
        return false;
    }
    player->transform().setPosition(point->transform().position());
    world.findWithTag("Player")->transform().setRotation(point->transform().rotation());
    return true;
}

}  // namespace dm
