// Creating components by type name, as content does.
#include "platform/content/registry.hpp"

#include "platform/core/scene_object.hpp"

#include <typeinfo>

namespace dm {

// Compares exact types, so a class derived from a registered one yields "". The view points at the
// map's key and must not outlive the registry.
std::string_view ComponentRegistry::nameOf(const Component& c) const {
    for (const auto& [name, type] : components_) {
        auto probe = type.create();
        const Component& made = *probe;
        if (typeid(made) == typeid(c)) return name;
    }
    return {};
}

Component& addComponentOfType(SceneObject& target, const ComponentType& type) {
    std::unique_ptr<Component> c = type.create();
    // Taken before the move below leaves c empty.
    Component& ref = *c;
    target.world().attach(target, std::move(c), type.phases, type.runs);
    return ref;
}

}  // namespace dm
