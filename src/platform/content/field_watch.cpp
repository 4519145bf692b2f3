// Field watches read values through the components' own field descriptions, so any
// field content can set can be followed without a debugger.
#include "platform/content/field_watch.hpp"

#include "platform/content/content.hpp"
#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

#include <cstring>

namespace dm {

namespace {

// Must accept no kind that valueOf lacks a case for: the constructor refuses a watch when this is
// false, which keeps sampling out of valueOf's empty-string default.
bool readable(FieldType t) {
    return t == FieldType::Int || t == FieldType::Float || t == FieldType::Bool || t == FieldType::String ||
           t == FieldType::Vec3 || t == FieldType::Color;
}

// The result points into the list, so it is good only while the list lives and nothing more is
// added to it. With duplicate names the first one wins.
const FieldInfo* findField(const FieldList& list, std::string_view name) {
    for (const FieldInfo& f : list.fields)
        if (name == f.name) return &f;
    return nullptr;
}

// Copies the value out through the field's target, which points into the described component, so
// that component must still be alive. Each cast relies on the type tag that Fields::field derived
// from the member's own C++ type.
TraceValue valueOf(const FieldInfo& f) {
    switch (f.type) {
        case FieldType::Int: return *static_cast<const int*>(f.target);
        case FieldType::Float: return *static_cast<const float*>(f.target);
        case FieldType::Bool: return *static_cast<const bool*>(f.target);
        case FieldType::String: return std::string(*static_cast<const std::string*>(f.target));
        case FieldType::Vec3: {
            const Vec3& v = *static_cast<const Vec3*>(f.target);
            return std::vector<double>{v.x, v.y, v.z};
        }
        case FieldType::Color: {
            const Color& c = *static_cast<const Color*>(f.target);
            return std::vector<double>{c.r, c.g, c.b, c.a};
        }
        default: return std::string();
    }
}

std::string quoted(const WatchedField& s) { return "'" + s.path + ":" + s.component + "." + s.field + "'"; }

}  // namespace

WatchedField parseWatch(std::string_view text) {
    // The last colon splits, so a path may itself contain colons, and the first dot after it ends
    // the component. "Player:PlayerManager.CurrentHp" has its colon at 6 and dot at 20, so the
    // component is the 13 characters from 7. Without a colon, dot becomes npos too, and the one
    // test below catches both.
    std::size_t colon = text.rfind(':');
    std::size_t dot = colon == std::string_view::npos ? colon : text.find('.', colon);
    if (colon == 0 || dot == std::string_view::npos || dot == colon + 1 || dot + 1 == text.size())
        throw WatchError("'--watch' takes PATH:Component.field, not '" + std::string(text) + "'");
    return {std::string(text.substr(0, colon)), std::string(text.substr(colon + 1, dot - colon - 1)),
            std::string(text.substr(dot + 1))};
}

FieldWatch::FieldWatch(const Content& content, World& world, const std::vector<std::string>& watches) : world_(world) {
    for (const std::string& text : watches) {
        Watch w;
        w.what = parseWatch(text);
        w.type = content.registry().find(w.what.component);
        if (!w.type) throw WatchError("watch " + quoted(w.what) + ": no component type '" + w.what.component + "'");
        if (!content.scenesPlace(w.what.path, *w.type))
            throw WatchError("watch " + quoted(w.what) + ": no scene of the build has an object '" + w.what.path +
                             "' with a " + w.what.component);
        // A throwaway instance tells which fields the type describes. Its field targets die with
        // it at the end of this iteration, so the watch keeps the field's name and no pointer.
        std::unique_ptr<Component> probe = w.type->create();
        FieldList list;
        probe->describe(list);
        const FieldInfo* f = findField(list, w.what.field);
        if (!f) throw WatchError("watch " + quoted(w.what) + ": " + w.what.component + " has no field '" + w.what.field + "'");
        if (!readable(f->type))
            throw WatchError("watch " + quoted(w.what) + ": field '" + w.what.field +
                             "' is not a number, flag, text, vector or colour");
        watches_.push_back(std::move(w));
    }
}

std::optional<TraceValue> FieldWatch::read(const Watch& w) const {
    // Looked up by path on every read, so no pointer to an object is held from one sample to the
    // next, across scene changes included.
    SceneObject* object = world_.findByPath(w.what.path);
    if (!object) return std::nullopt;
    for (const auto& c : object->components()) {
        // The first component that matches is the one read; isInstance is a dynamic_cast, so a
        // derived type matches as well.
        if (!w.type->isInstance(*c)) continue;
        FieldList list;
        c->describe(list);
        // The constructor found this field on a fresh instance, so the dereference relies on
        // describe listing the same fields every time.
        return valueOf(*findField(list, w.what.field));
    }
    return std::nullopt;
}

void FieldWatch::sample() {
    // Leaving here also leaves the last values alone, so changes made while the trace is inactive
    // show up as one event at the next active sample.
    if (!world_.trace().active()) return;  // nobody to tell
    for (Watch& w : watches_) {
        // last starts empty, so the first value read is always traced: readings of 100, 100, 90
        // give two events.
        std::optional<TraceValue> now = read(w);
        // An object that is gone (between scenes) keeps its last value.
        if (!now || now == w.last) continue;
        w.last = now;
        world_.trace().event("watch", w.what.path,
                             {{"component", w.what.component}, {"field", w.what.field}, {"value", *now}});
    }
}

}  // namespace dm
