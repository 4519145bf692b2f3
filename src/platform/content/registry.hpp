// The names content files use: component types with their operations (bindable to
// UI events), and data-asset types.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace dm {

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::uint32_t phases = 0;
    const TickRuns* runs = nullptr;
    bool (*isInstance)(const Component&) = nullptr;
    std::map<std::string, std::function<void(Component&)>, std::less<>> operations;
};

struct AssetType {
    std::string name;
    std::function<std::unique_ptr<DataAsset>()> create;
    bool (*isInstance)(const DataAsset&) = nullptr;
};

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}
    // An operation content may bind to a UI event.
    ComponentTypeBuilder& op(std::string name, void (T::*method)()) {
        type_.operations[std::move(name)] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return *this;
    }

private:
    ComponentType& type_;
};

class ComponentRegistry {
public:
    template <class T>
    ComponentTypeBuilder<T> add(std::string name) {
        ComponentType& t = components_[name];
        t.name = std::move(name);
        t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.phases = phasesOf<T>();
        t.runs = tickRunsOf<T>();
        t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return ComponentTypeBuilder<T>(t);
    }
    template <class T>
    void addAsset(std::string name) {
        AssetType& t = assets_[name];
        t.name = std::move(name);
        t.create = [] { return std::unique_ptr<DataAsset>(new T()); };
        t.isInstance = [](const DataAsset& a) { return dynamic_cast<const T*>(&a) != nullptr; };
    }

    const ComponentType* find(std::string_view name) const {
        auto it = components_.find(name);
        return it == components_.end() ? nullptr : &it->second;
    }
    const AssetType* findAsset(std::string_view name) const {
        auto it = assets_.find(name);
        return it == assets_.end() ? nullptr : &it->second;
    }
    // The registered name of a component's type, or "" when unregistered.
    std::string_view nameOf(const Component& c) const;
    const std::map<std::string, ComponentType, std::less<>>& components() const { return components_; }

private:
    std::map<std::string, ComponentType, std::less<>> components_;
    std::map<std::string, AssetType, std::less<>> assets_;
};

// Adds a component of a registered type to an object, the way content does.
Component& addComponentOfType(SceneObject& target, const ComponentType& type);

}  // namespace dm
