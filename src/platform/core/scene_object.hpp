// A scene object: name, tag, layer, active flag, transform, children and components.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/transform.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

// Scene objects form a tree in which each object owns its children and components through unique
// pointers, so destroying one destroys everything below it. The links to the world and to the
// parent are plain pointers that own nothing. Component lookups start at the object itself and go
// down through the children or up through the parents. Pose and child indexing are left to the
// embedded transform, which as a friend calls reparent when its own parent is changed.
class World;

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    // Not copyable, and therefore not movable: transform_ keeps this object's address for its
    // whole life.
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    // Both operators must see the same size, since the recycler picks the free list from it.
    static void* operator new(std::size_t size) { return recycler::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { recycler::give(p, size); }

    World& world() const { return *world_; }
    Handle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // A bad index throws std::out_of_range from Transform::child.
    SceneObject& child(int index) const { return transform_.child(index).object(); }
    // The descendant at a slash-separated path of names ("Arm/Hand"), or null.
    SceneObject* find(std::string_view path) const;
    // Slash-separated names from the scene root down to this object.
    std::string path() const;

    template <class T>
    T* getComponent() const {
        // The first match in stored order wins. The dynamic cast lets T be a base class of the
        // stored component.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& addComponent(Args&&... args);

    const RecycledVector<std::unique_ptr<Component>>& components() const { return components_; }
    const RecycledVector<std::unique_ptr<SceneObject>>& children() const { return children_; }

    bool survivesSceneLoads() const { return survivesSceneLoads_; }
    bool removalPending() const { return removalPending_; }

private:
    friend class World;
    friend class Transform;
    void reparent(SceneObject* newParent);

    World* world_;
    Handle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Until then getComponentInChildren finds nothing here unless inactive objects are included.
    bool activeInHierarchy_ = false;  // set by the world once the object is placed
    bool survivesSceneLoads_ = false;
    bool removalPending_ = false;
    // Scheduler::stopOwner needs such a count, and ends its search once that many are found.
    int ownedTasks_ = 0;  // routines and scheduled calls owned by this object
    // Only the address is stored, so handing over a half-built object is fine here.
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    RecycledVector<std::unique_ptr<SceneObject>> children_;
    // Members are destroyed in reverse order: components go before children, and transform_
    // outlives both.
    RecycledVector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole subtree, not just for itself.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    // Depth first: a grandchild under the first child is found before a component on the second
    // child.
    for (auto& c : children_)
        if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace dm

// World completes what SceneObject leaves to it (addComponent).
#include "platform/core/world.hpp"
