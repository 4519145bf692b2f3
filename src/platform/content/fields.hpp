// How a component (or data asset) describes its tunable fields, once: the same
// description serves content loading, defaults and diagnostics.
//
//   void Door::describe(Fields& f) {
//       f.field("speed", speed);
//       f.field("target", target);   // Ref<SceneObject>: an object path in content
//   }
#pragma once

#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
#include "platform/core/world.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace dm {

class DataAsset;
class UiEvent;

enum class FieldType { Int, Float, Bool, String, Vec3, Color, Ref, Template, Asset, Event, List };

// What a reference field may point at: an object, or a component of some type.
struct RefTarget {
    const char* typeName;                  // for messages; "SceneObject" for object references
    bool (*matches)(const Component&);     // null: the field holds the object itself
    Component* (*find)(const SceneObject&);
};

template <class T>
const RefTarget& refTargetOf() {
    if constexpr (std::is_same_v<T, SceneObject>) {
        static const RefTarget t{"SceneObject", nullptr, nullptr};
        return t;
    } else {
        static const RefTarget t{
            typeid(T).name(),
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [](const SceneObject& o) -> Component* { return o.getComponent<T>(); },
        };
        return t;
    }
}

// A shared, stored object of the content (weapon stats, materials).
class DataAsset {
public:
    virtual ~DataAsset() = default;
    virtual void describe(Fields&) {}
    const std::string& assetName() const { return assetName_; }

private:
    friend class Content;
    friend class Compiler;
    std::string assetName_;
};

struct RawAsset {
    DataAsset* target = nullptr;
};

struct AssetKind {
    const char* typeName;
    bool (*matches)(const DataAsset&);
};

template <class T>
const AssetKind& assetKindOf() {
    static const AssetKind k{typeid(T).name(), [](const DataAsset& a) { return dynamic_cast<const T*>(&a) != nullptr; }};
    return k;
}

// A reference to a data asset; assets live as long as the content.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(T* asset) { raw_.target = asset; }
    T* get() const { return static_cast<T*>(raw_.target); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return raw_.target != nullptr; }
    bool operator==(const AssetRef& o) const { return raw_.target == o.raw_.target; }
    RawAsset& raw() { return raw_; }

private:
    RawAsset raw_;
};

// Element access for list fields, type-erased.
struct ListOps {
    std::size_t (*size)(void* list);
    void (*resize)(void* list, std::size_t n);
    void* (*at)(void* list, std::size_t i);
};

struct FieldInfo {
    const char* name = "";
    FieldType type = FieldType::Int;
    void* target = nullptr;
    const RefTarget* ref = nullptr;    // Ref and lists of Ref
    const AssetKind* asset = nullptr;  // Asset and lists of Asset
    FieldType elementType = FieldType::Int;
    ListOps list{};
};

template <class T>
struct FieldTraits;
template <> struct FieldTraits<int> { static constexpr FieldType type = FieldType::Int; };
template <> struct FieldTraits<float> { static constexpr FieldType type = FieldType::Float; };
template <> struct FieldTraits<bool> { static constexpr FieldType type = FieldType::Bool; };
template <> struct FieldTraits<std::string> { static constexpr FieldType type = FieldType::String; };
template <> struct FieldTraits<Vec3> { static constexpr FieldType type = FieldType::Vec3; };
template <> struct FieldTraits<Color> { static constexpr FieldType type = FieldType::Color; };
template <> struct FieldTraits<TemplateRef> { static constexpr FieldType type = FieldType::Template; };
template <class T> struct FieldTraits<Ref<T>> {
    static constexpr FieldType type = FieldType::Ref;
    static const RefTarget* ref() { return &refTargetOf<T>(); }
};
template <class T> struct FieldTraits<AssetRef<T>> {
    static constexpr FieldType type = FieldType::Asset;
    static const AssetKind* asset() { return &assetKindOf<T>(); }
};

class Fields {
public:
    virtual ~Fields() = default;
    virtual void add(const FieldInfo& info) = 0;

    template <class T>
    void field(const char* name, T& value) {
        FieldInfo info;
        info.name = name;
        info.target = rawOf(value);
        fill<T>(info.type, info);
        add(info);
    }
    void field(const char* name, UiEvent& value) {
        FieldInfo info;
        info.name = name;
        info.type = FieldType::Event;
        info.target = &value;
        add(info);
    }
    template <class T>
    void field(const char* name, std::vector<T>& list) {
        FieldInfo info;
        info.name = name;
        info.type = FieldType::List;
        info.target = &list;
        fill<T>(info.elementType, info);
        info.list = {
            [](void* l) { return static_cast<std::vector<T>*>(l)->size(); },
            [](void* l, std::size_t n) { static_cast<std::vector<T>*>(l)->resize(n); },
            [](void* l, std::size_t i) -> void* { return rawOf((*static_cast<std::vector<T>*>(l))[i]); },
        };
        add(info);
    }

private:
    // References are written through their untyped part.
    template <class T>
    static void* rawOf(T& v) {
        if constexpr (FieldTraits<T>::type == FieldType::Ref || FieldTraits<T>::type == FieldType::Asset)
            return &v.raw();
        else
            return &v;
    }
    template <class T>
    static void fill(FieldType& type, FieldInfo& info) {
        type = FieldTraits<T>::type;
        if constexpr (FieldTraits<T>::type == FieldType::Ref) info.ref = FieldTraits<T>::ref();
        if constexpr (FieldTraits<T>::type == FieldType::Asset) info.asset = FieldTraits<T>::asset();
    }
};

// Collects the description into a list.
class FieldList : public Fields {
public:
    void add(const FieldInfo& info) override { fields.push_back(info); }
    std::vector<FieldInfo> fields;
};

}  // namespace dm
