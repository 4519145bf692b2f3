// Content loading: JSON files compiled into object trees whose field values are
// checked, and references resolved, before any scene runs.
#include "platform/content/content.hpp"

#include "platform/content/json_check.hpp"
#include "platform/content/text_spares.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/ui/ui_event.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <variant>

namespace dm {

using json = nlohmann::json;

// --- compiled form -------------------------------------------------------------

struct RefValue {
    // A position in CompiledTree::objects, not a pointer, so one compiled tree can be instantiated
    // many times; the list that createTree fills turns it into the live object.
    int ordinal = -1;  // -1: empty reference
    // Says what the reference wants on that object: with a find function a component, without one
    // the object itself.
    const RefTarget* target = nullptr;
};

// One entry of a UI event, checked by compileEvent and bound to live objects by applyEvent.
struct EventCall {
    int ordinal = -1;
    const ComponentType* type = nullptr;  // null: an operation of the scene object
    // Points into the component type's own operations map, so the type must outlive both the tree
    // and the events built from it.
    const std::function<void(Component&)>* op = nullptr;
    bool activate = false;  // scene-object operations: Activate or Deactivate
    std::string label;
};

// A checked field value, ready to be written without looking at the JSON again. The type says
// which alternative of data is held; applyValue relies on that, and std::get throws if the two
// disagree.
struct Value {
    FieldType type = FieldType::Int;
    std::variant<int, float, bool, std::string, Vec3, Color, RefValue, const ObjectTemplate*, DataAsset*,
                 std::vector<EventCall>, std::vector<Value>>
        data;
};

struct FieldValue {
    // Position in the list that describe() fills. It is found on a prototype and used on real
    // instances, so a component type must describe the same fields in the same order each time.
    int index = 0;
    Value value;
};

struct CompiledComponent {
    const ComponentType* type = nullptr;
    // Applied in order, and the same index may appear twice: a placement's "set" values are
    // appended after the template's, so a plain value set later wins.
    std::vector<FieldValue> values;
    bool enabled = true;  // "enabled": false places it switched off
};

struct CompiledObject {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    // Ordinal of the parent in the same tree, or -1 for a root; a parent's ordinal is lower than
    // those of its children.
    int parent = -1;
    std::vector<CompiledComponent> components;
};

struct CompiledTree {
    std::string file;
    std::vector<CompiledObject> objects;  // parents before children, in scene order
};

// A template that is known by name before it is compiled, so fields may point to it early.
// compileTemplate fills tree and then sets compiled; build needs that to have happened.
class CompiledTemplate : public ObjectTemplate {
public:
    explicit CompiledTemplate(std::string name) : name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    const std::string& rootTag() const override {
        // Static because a reference is returned; it serves a template whose tree is still empty.
        static const std::string untagged = "Untagged";
        return tree.objects.empty() ? untagged : tree.objects.front().tag;
    }
    SceneObject& build(World& world, SceneObject* parent) const override {
        return instantiateCopy(tree, world, parent);
    }
    CompiledTree tree;
    // Keeps compileTemplate from doing its work twice, as a template may be reached through a
    // placement before its own turn in Content::compile.
    bool compiled = false;

private:
    std::string name_;
};

// --- errors --------------------------------------------------------------------

namespace {
// Leaves out the parts that are empty: file a.json, path Hall/Door and field layer give "a.json:
// object 'Hall/Door': field 'layer': " and then the fault. With no file it starts with "content".
std::string describeError(const std::string& file, const std::string& path, const std::string& field,
                          const std::string& what) {
    std::string out = file.empty() ? "content" : file;
    if (!path.empty()) out += ": object '" + path + "'";
    if (!field.empty()) out += ": field '" + field + "'";
    return out + ": " + what;
}
}  // namespace

// The base class is built before the members, so describeError still reads file, objectPath and
// field before they are moved from. detail_ keeps the fault without that prefix, for
// SettingOverrideError.
ContentError::ContentError(std::string file, std::string objectPath, std::string field, const std::string& what)
    : std::runtime_error(describeError(file, objectPath, field, what)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      detail_(what) {}

// --- reading JSON ------------------------------------------------------------------

namespace {
// Every way JSON text can be bad, as a content error of `file`: too deep, a number
// out of range, or malformed.
json parseContentJson(std::string_view text, const std::string& file) {
    // This check comes first because it can name the object and field at fault; the error made
    // from the parser's exception below carries neither.
    if (auto problem = checkJsonText(text)) throw ContentError(file, problem->objectPath, problem->field, problem->what);
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw ContentError(file, "", "", std::string("malformed JSON: ") + e.what());
    }
}
}  // namespace

// --- applying values -------------------------------------------------------------

namespace {

void applyValue(const Value& v, FieldType type, const FieldInfo& info, void* target,
                const std::vector<SceneObject*>* objects);

void applyRef(const RefValue& r, void* target, const std::vector<SceneObject*>* objects) {
    auto& raw = *static_cast<RawRef*>(target);
    // Cleared first, so an empty reference, a stand-alone check or an object without the wanted
    // component leaves no older handle behind.
    raw.handle = {};
    if (r.ordinal < 0 || !objects) return;
    SceneObject* obj = (*objects)[static_cast<std::size_t>(r.ordinal)];
    if (!r.target->find) {
        raw.handle = obj->handle();
    } else if (Component* c = r.target->find(*obj)) {
        raw.handle = c->handle();
    }
}

// Binds each compiled call to a handle of its live object or component. Without objects nothing is
// added, since there is no scene to point into.
void applyEvent(const std::vector<EventCall>& calls, void* target, const std::vector<SceneObject*>* objects) {
    auto& event = *static_cast<UiEvent*>(target);
    if (!objects) return;
    for (const EventCall& call : calls) {
        SceneObject* obj = (*objects)[static_cast<std::size_t>(call.ordinal)];
        if (!call.type) {
            bool on = call.activate;
            // The callback gets its target as void*, so the cast must match the kind of handle
            // given: SceneObject here, Component below. The call "SceneObject.Deactivate" arrives
            // here with on = false.
            event.addCall(obj->handle(), [on](void* p) { static_cast<SceneObject*>(p)->setActive(on); }, call.label);
            continue;
        }
        for (auto& c : obj->components()) {
            // The first matching component takes the call; others of the same type on the object
            // are passed over.
            if (!call.type->isInstance(*c)) continue;
            // The pointer is copied into the callback, because call is a reference into the
            // compiled list; the function itself stays with the component type.
            const auto* op = call.op;
            event.addCall(c->handle(), [op](void* p) { (*op)(*static_cast<Component*>(p)); }, call.label);
            break;
        }
    }
}

// Writes a compiled value through an untyped target. The casts are not checked, so target must
// point to a variable of the C++ type that belongs to the field type. objects is null for check
// instances and data assets, which have no scene.
void applyValue(const Value& v, FieldType type, const FieldInfo& info, void* target,
                const std::vector<SceneObject*>* objects) {
    switch (type) {
        case FieldType::Int: *static_cast<int*>(target) = std::get<int>(v.data); break;
        case FieldType::Float: *static_cast<float*>(target) = std::get<float>(v.data); break;
        case FieldType::Bool: *static_cast<bool*>(target) = std::get<bool>(v.data); break;
        case FieldType::String:
            text_spares::assign(*static_cast<std::string*>(target), std::get<std::string>(v.data));
            break;
        case FieldType::Vec3: *static_cast<Vec3*>(target) = std::get<Vec3>(v.data); break;
        case FieldType::Color: *static_cast<Color*>(target) = std::get<Color>(v.data); break;
        case FieldType::Ref: applyRef(std::get<RefValue>(v.data), target, objects); break;
        case FieldType::Template:
            static_cast<TemplateRef*>(target)->target = std::get<const ObjectTemplate*>(v.data);
            break;
        case FieldType::Asset: static_cast<RawAsset*>(target)->target = std::get<DataAsset*>(v.data); break;
        case FieldType::Event: applyEvent(std::get<std::vector<EventCall>>(v.data), target, objects); break;
        case FieldType::List: {
            const auto& elements = std::get<std::vector<Value>>(v.data);
            // Sized before the loop, so each at() below has an element to give and no later growth
            // can move it. Elements share the list's info, with elementType in place of the list's
            // own type.
            info.list.resize(target, elements.size());
            for (std::size_t i = 0; i < elements.size(); ++i)
                applyValue(elements[i], info.elementType, info, info.list.at(target, i), objects);
            break;
        }
    }
}

// A check on a stand-alone instance has no scene: a single reference or event is
// left out, while a list keeps its length (its references empty), so a check can
// still count a list of scene objects.
bool needsScene(const Value& v) { return v.type == FieldType::Ref || v.type == FieldType::Event; }

// Describing c yields pointers to its own variables, and each value is written through the entry
// its index names. createTree passes objects for a real copy; checkComponent passes null.
void applyComponent(const CompiledComponent& cc, Component& c, const std::vector<SceneObject*>* objects) {
    // Kept from copy to copy: a template copied in play describes its fields without allocating.
    static thread_local FieldList fields;
    // The entries left by the last component point into that component and would also shift the
    // indexes, so they must go before c describes itself.
    fields.fields.clear();
    c.describe(fields);
    for (const FieldValue& fv : cc.values) {
        if (!objects && needsScene(fv.value)) continue;
        const FieldInfo& info = fields.fields[static_cast<std::size_t>(fv.index)];
        applyValue(fv.value, info.type, info, info.target, objects);
    }
    if (objects && !cc.enabled) c.setEnabled(false);  // a real copy, not the check instance
}

}  // namespace

namespace {
// Creates the tree's objects and components and sets their fields; placing them
// (awake, enable) is the caller's. `objects` gets one entry per object.
void createTree(const CompiledTree& tree, World& world, SceneObject* parent, std::vector<SceneObject*>& objects) {
    // One slot per compiled object, so an ordinal can be used directly as an index here and in
    // applyRef and applyEvent.
    objects.assign(tree.objects.size(), nullptr);
    for (std::size_t i = 0; i < tree.objects.size(); ++i) {
        const CompiledObject& co = tree.objects[i];
        // Parents come before children, so the parent's slot is already filled; a root goes under
        // the caller's parent.
        SceneObject* p = co.parent >= 0 ? objects[static_cast<std::size_t>(co.parent)] : parent;
        SceneObject& obj = world.createObject(co.name, p);
        obj.setTag(co.tag);
        obj.setLayer(co.layer);
        obj.setActive(co.active);
        obj.transform().setLocalPosition(co.position);
        obj.transform().setLocalRotation(co.rotation);
        obj.transform().setLocalScale(co.scale);
        // Added in compiled order, which the second loop counts on to match instances with their
        // values.
        for (const CompiledComponent& cc : co.components) addComponentOfType(obj, *cc.type);
        objects[i] = &obj;
    }
    // Fields last: a reference may name an object that comes later in the tree.
    for (std::size_t i = 0; i < tree.objects.size(); ++i) {
        const auto& comps = objects[i]->components();
        const auto& compiled = tree.objects[i].components;
        // Counts back from the end, taking the compiled components to be the last ones added, so
        // anything the object held before is skipped. With 3 components of which 2 are compiled,
        // base is 1.
        std::size_t base = comps.size() - compiled.size();
        for (std::size_t k = 0; k < compiled.size(); ++k) applyComponent(compiled[k], *comps[base + k], &objects);
    }
}

bool singleRoot(const CompiledTree& tree) {
    return std::count_if(tree.objects.begin(), tree.objects.end(), [](const CompiledObject& o) { return o.parent < 0; }) == 1;
}
}  // namespace

// Builds a whole tree and returns its roots in tree order. Objects are created and their fields
// set between beginBuild and endBuild, so endBuild is handed roots whose values and references are
// already in place.
std::vector<SceneObject*> instantiateTree(const CompiledTree& tree, World& world, SceneObject* parent) {
    std::vector<SceneObject*> objects;
    world.beginBuild();
    createTree(tree, world, parent, objects);
    std::vector<SceneObject*> roots;
    for (std::size_t i = 0; i < tree.objects.size(); ++i)
        if (tree.objects[i].parent < 0) roots.push_back(objects[i]);
    world.endBuild(roots);
    return roots;
}

// A template copied in play: the list of its objects is kept for the next copy.
SceneObject& instantiateCopy(const CompiledTree& tree, World& world, SceneObject* parent) {
    // The reused list below serves a tree with one root, where objects.front() is that root; a
    // tree with several takes the general path.
    if (tree.objects.empty() || !singleRoot(tree)) return *instantiateTree(tree, world, parent).front();
    world.setRetireHook(&text_spares::keepFrom);  // what removed copies leave serves the next ones
    static thread_local std::vector<SceneObject*> kept;
    std::vector<SceneObject*> objects;
    objects.swap(kept);  // a copy made by an awake callback below finds the list empty
    world.beginBuild();
    createTree(tree, world, parent, objects);
    SceneObject& root = *objects.front();
    // The list goes back before endBuild with its old pointers still in it; createTree's assign
    // overwrites them at the next copy. root refers to the object itself, not to a slot in the
    // list, so it stays good.
    kept.swap(objects);
    world.endBuild(root);
    return root;
}

// --- the compiler ------------------------------------------------------------------

class Compiler {
public:
    Compiler(Content& content) : content_(content) {}

    void compileTemplate(CompiledTemplate& t);
    std::unique_ptr<CompiledTree> compileScene(const Content::Source& src);
    void compileAssets();
    // The file being compiled.
    const std::string& file() const { return file_; }

private:
    // Component values put off until the whole tree is laid out, since a reference may name a
    // later object. components points into the parsed JSON, which must therefore live until
    // finishTree is done.
    struct Pending {
        int ordinal;
        const json* components;
        // Where on the object this list starts: 0 for a plain object, or the number of the
        // template's own components when a placement adds more.
        std::size_t firstComponent;
        bool overrides = false;  // a placement's "set": values for the copy's own components
    };
    // What paths are resolved against while values are compiled. finishTree fills children,
    // indexed by ordinal, and roots.
    struct Context {
        CompiledTree* tree;
        // True inside a template file, where paths start below its root; false in a scene, where
        // they start with a root's name.
        bool templateRelative;
        std::vector<std::vector<int>> children;
        std::vector<int> roots;
    };

    // Blames file_, so code that moves on to another file must set file_ before it reads anything.
    [[noreturn]] void fail(const std::string& path, const std::string& field, const std::string& what) const {
        throw ContentError(file_, path, field, what);
    }
    json parse(std::string_view text) const;
    void collect(const json& spec, int parent, CompiledTree& tree, std::vector<Pending>& pending);
    void expandTemplate(const json& spec, int parent, CompiledTree& tree, std::vector<Pending>& pending);
    void readObjectKeys(const json& spec, CompiledObject& obj, const std::string& path, bool isTemplateInstance);
    void readComponentTypes(const json& comps, CompiledObject& obj, const std::string& path);
    void compileComponents(Context& ctx, const Pending& p);
    void compileOverrides(Context& ctx, const Pending& p);
    void checkComponent(const CompiledComponent& cc, const std::string& path);
    CompiledComponent compileComponent(Context& ctx, const json& spec, const ComponentType& type,
                                       const std::string& path);
    Value compileValue(Context* ctx, const json& j, FieldType type, const FieldInfo& info, const std::string& path,
                       const std::string& field);
    RefValue compileRef(Context& ctx, const json& j, const RefTarget& target, const std::string& path,
                        const std::string& field);
    std::vector<EventCall> compileEvent(Context& ctx, const json& j, const std::string& path, const std::string& field);
    int resolvePath(const Context& ctx, std::string_view path) const;
    int resolveFrom(const Context& ctx, int from, std::string_view path) const;
    std::string objectPath(const CompiledTree& tree, int ordinal) const;
    Component& prototype(const ComponentType& type);
    bool objectHas(const CompiledObject& obj, bool (*matches)(const Component&));
    void finishTree(Context& ctx, std::vector<Pending>& pending);

    Content& content_;
    std::string file_;
    std::vector<std::string> expanding_;  // template names being expanded, for cycles
    // One default-made instance of each type, asked for its fields and its kind but not given
    // values, so it keeps showing the defaults.
    std::map<const ComponentType*, std::unique_ptr<Component>> prototypes_;
    // Object paths by tree and ordinal, filled as they are asked for.
    mutable std::map<const CompiledTree*, std::vector<std::string>> paths_;
};

json Compiler::parse(std::string_view text) const { return parseContentJson(text, file_); }

Component& Compiler::prototype(const ComponentType& type) {
    auto& p = prototypes_[&type];
    if (!p) p = type.create();
    return *p;
}

// Asks prototypes, as no live object exists yet. It needs just the component types, which collect
// has recorded for the whole tree before any value is compiled.
bool Compiler::objectHas(const CompiledObject& obj, bool (*matches)(const Component&)) {
    for (const CompiledComponent& c : obj.components)
        if (matches(prototype(*c.type))) return true;
    return false;
}

// Each object's path is built once from its parent's, so deep hierarchies cost
// their size, not their size times their depth.
std::string Compiler::objectPath(const CompiledTree& tree, int ordinal) const {
    std::vector<std::string>& memo = paths_[&tree];
    // Sized for the whole tree before a reference into it is taken, so the recursive call for the
    // parent does not resize it and leave path dangling.
    if (memo.size() < tree.objects.size()) memo.resize(tree.objects.size());
    std::string& path = memo[static_cast<std::size_t>(ordinal)];
    // Empty means not built yet, as object names cannot be empty. A path is kept once made, so an
    // object's name must be final before its path is asked for.
    if (path.empty()) {
        const CompiledObject& o = tree.objects[static_cast<std::size_t>(ordinal)];
        path = o.parent < 0 ? o.name : objectPath(tree, o.parent) + "/" + o.name;
    }
    return path;
}

namespace {
// Reports through ok instead of throwing, since the callers name different files and fields.
// Exactly three numbers are taken: [1, 2] and [1, 2, "3"] both set ok to false.
Vec3 readVec3(const json& j, bool& ok) {
    ok = j.is_array() && j.size() == 3 && std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); });
    if (!ok) return {};
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readColor(const json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float ch[4] = {1, 1, 1, 1};
        // i steps over the digit pairs behind the '#' and k over the channels: "#FF8000" gives
        // 255, 128 and 0, so 1, about 0.502 and 0. Alpha keeps its 1 when the text has just seven
        // characters.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    // Numbers must already lie in 0..1; [255, 128, 0] is refused, not scaled. Three channels leave
    // alpha at 1.
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        ch[i] = j[i].get<float>();
        if (ch[i] < 0 || ch[i] > 1) return false;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

const char* typeLabel(FieldType t) {
    switch (t) {
        case FieldType::Int: return "a whole number";
        case FieldType::Float: return "a number";
        case FieldType::Bool: return "true or false";
        case FieldType::String: return "a string";
        case FieldType::Vec3: return "a vector [x, y, z]";
        case FieldType::Color: return "a colour [r, g, b(, a)] with channels 0..1, or \"#RRGGBB(AA)\"";
        case FieldType::Ref: return "an object path or null";
        case FieldType::Template: return "a template name or null";
        case FieldType::Asset: return "an asset name or null";
        case FieldType::Event: return "a list of {\"target\": path, \"call\": \"Type.Operation\"}";
        case FieldType::List: return "a list";
    }
    return "a value";
}
}  // namespace

// Reads the keys that belong to the object itself. For a placement, obj is the copied template
// root and already holds the template's values, so keys left out keep those; for a plain object
// they keep the defaults of CompiledObject.
void Compiler::readObjectKeys(const json& spec, CompiledObject& obj, const std::string& path, bool isInstance) {
    static const std::set<std::string> known{"name",     "tag",        "layer",    "active",  "position",
                                             "rotation", "scale",      "children", "template", "components",
                                             "set"};
    for (auto it = spec.begin(); it != spec.end(); ++it)
        if (!known.count(it.key())) fail(path, it.key(), "unknown object key");
    if (spec.contains("set") && !isInstance) fail(path, "set", "only a template placement can set fields");
    if (spec.contains("name")) {
        // A '/' separates names in paths, so an object whose name held one could not be reached by
        // resolveFrom.
        if (!spec["name"].is_string() || spec["name"].get<std::string>().empty() ||
            spec["name"].get<std::string>().find('/') != std::string::npos)
            fail(path, "name", "expected a non-empty name without '/'");
        obj.name = spec["name"].get<std::string>();
    } else if (!isInstance) {
        fail(path, "name", "every object needs a name");
    }
    if (spec.contains("tag")) {
        if (!spec["tag"].is_string()) fail(path, "tag", "expected a string");
        obj.tag = spec["tag"].get<std::string>();
    }
    if (spec.contains("layer")) {
        const json& l = spec["layer"];
        // A whole number is tried first, then a name from the settings, which is why the settings
        // must be loaded before objects are compiled.
        if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() < kLayerCount) {
            obj.layer = l.get<int>();
        } else if (l.is_string() && content_.settings_.layerIndex(l.get<std::string>()) >= 0) {
            obj.layer = content_.settings_.layerIndex(l.get<std::string>());
        } else {
            fail(path, "layer", "expected a layer number 0..31 or a layer name from the settings, got " + l.dump());
        }
    }
    if (spec.contains("active")) {
        if (!spec["active"].is_boolean()) fail(path, "active", "expected true or false");
        obj.active = spec["active"].get<bool>();
    }
    bool ok = true;
    // The comma makes readVec3 run first and set ok, and the condition is then just !ok. A bad
    // vector has overwritten the position by then, which does not matter because fail throws.
    if (spec.contains("position") && (obj.position = readVec3(spec["position"], ok), !ok))
        fail(path, "position", "expected [x, y, z]");
    if (spec.contains("rotation")) {
        Vec3 e = readVec3(spec["rotation"], ok);
        if (!ok) fail(path, "rotation", "expected Euler degrees [x, y, z]");
        obj.rotation = euler(e);
    }
    if (spec.contains("scale") && (obj.scale = readVec3(spec["scale"], ok), !ok))
        fail(path, "scale", "expected [x, y, z]");
}

// Records the types alone, in list order, so entry i ends up at firstComponent + i, where
// compileComponents looks for it. The values wait, as references need the whole tree.
void Compiler::readComponentTypes(const json& comps, CompiledObject& obj, const std::string& path) {
    if (!comps.is_array()) fail(path, "components", "expected a list of components");
    for (const json& c : comps) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            fail(path, "components", "each component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        const ComponentType* t = content_.registry_.find(type);
        if (!t) fail(path, "type", "unknown component type '" + type + "'");
        obj.components.push_back({t, {}});
    }
}

// Adds one object and then what lies below it. This parent-first order is what createTree and
// scenesPlace rely on when they look up a parent by its ordinal.
void Compiler::collect(const json& spec, int parent, CompiledTree& tree, std::vector<Pending>& pending) {
    std::string parentPath = parent >= 0 ? objectPath(tree, parent) + "/" : "";
    if (!spec.is_object()) fail(parentPath + "?", "", "expected an object");
    if (spec.contains("template")) return expandTemplate(spec, parent, tree, pending);
    // Read leniently, just to have a name for messages; readObjectKeys then checks the key
    // properly.
    std::string name = spec.contains("name") && spec["name"].is_string() ? spec["name"].get<std::string>() : "?";
    std::string path = parentPath + name;
    CompiledObject obj;
    obj.parent = parent;
    readObjectKeys(spec, obj, path, false);
    if (spec.contains("components")) readComponentTypes(spec["components"], obj, path);
    int ordinal = static_cast<int>(tree.objects.size());
    // Stored before the children are read, as each child asks for this object's path through its
    // ordinal.
    tree.objects.push_back(std::move(obj));
    if (spec.contains("components")) pending.push_back({ordinal, &spec["components"], 0});
    if (spec.contains("children")) {
        if (!spec["children"].is_array()) fail(path, "children", "expected a list of objects");
        for (const json& child : spec["children"]) collect(child, ordinal, tree, pending);
    }
}

namespace {
// Moves ordinals from the template's own numbering to that of the enclosing tree: with 5 objects
// already there, a reference to 2 becomes 7. Empty references stay at -1; event calls need no such
// test, as compileEvent refuses targets it cannot resolve.
void offsetValue(Value& v, int offset) {
    if (auto* r = std::get_if<RefValue>(&v.data)) {
        if (r->ordinal >= 0) r->ordinal += offset;
    } else if (auto* calls = std::get_if<std::vector<EventCall>>(&v.data)) {
        for (EventCall& c : *calls) c.ordinal += offset;
    } else if (auto* list = std::get_if<std::vector<Value>>(&v.data)) {
        for (Value& e : *list) offsetValue(e, offset);
    }
}
}  // namespace

// A template placed in a scene (or another template): its tree, with the
// placement's name, tag, layer, pose and any extra components and children.
void Compiler::expandTemplate(const json& spec, int parent, CompiledTree& tree, std::vector<Pending>& pending) {
    std::string parentPath = parent >= 0 ? objectPath(tree, parent) + "/" : "";
    if (!spec["template"].is_string()) fail(parentPath + "?", "template", "expected a template name");
    std::string name = spec["template"].get<std::string>();
    auto it = content_.templates_.find(name);
    if (it == content_.templates_.end()) fail(parentPath + name, "template", "no template named '" + name + "'");
    // Tested before compiling, because a template that is still being compiled is not marked
    // compiled and would be entered again without end. The list is the current chain, so A may
    // place B twice, while A placing B placing A is refused.
    if (std::find(expanding_.begin(), expanding_.end(), name) != expanding_.end())
        fail(parentPath + name, "template", "template '" + name + "' contains itself");
    // compileTemplate may switch file_ to the template's file; faults found later in this
    // placement belong to the placing file again.
    std::string savedFile = file_;
    compileTemplate(*it->second);
    file_ = savedFile;
    // Compiled in full before it is copied, so its values are already checked and its references
    // resolved among its own objects.
    const CompiledTree& source = it->second->tree;
    int offset = static_cast<int>(tree.objects.size());
    for (const CompiledObject& o : source.objects) {
        CompiledObject copy = o;
        // The template's root goes under the placement's parent, the rest keep their shape: with
        // offset 5, an object whose parent was 0 gets parent 5.
        copy.parent = o.parent < 0 ? parent : o.parent + offset;
        for (CompiledComponent& c : copy.components)
            for (FieldValue& fv : c.values) offsetValue(fv.value, offset);
        tree.objects.push_back(std::move(copy));
    }
    // The template's root is its first object, so its copy lands at offset. The reference must not
    // be used once children are collected, as that can grow the vector; the calls below pass
    // offset instead.
    CompiledObject& root = tree.objects[static_cast<std::size_t>(offset)];
    std::string path = parentPath + (spec.contains("name") && spec["name"].is_string() ? spec["name"].get<std::string>()
                                                                                      : root.name);
    readObjectKeys(spec, root, path, true);
    if (spec.contains("components")) {
        std::size_t first = root.components.size();
        readComponentTypes(spec["components"], tree.objects[static_cast<std::size_t>(offset)], path);
        // These entries start behind the template's own components: if the root had 2, entry 0 of
        // the list is component 2.
        pending.push_back({offset, &spec["components"], first});
    }
    if (spec.contains("set")) {
        if (!spec["set"].is_array()) fail(path, "set", "expected a list of components");
        // Queued after the added components, because compileComponents replaces a component whole
        // and would drop "set" values already laid over it.
        pending.push_back({offset, &spec["set"], 0, true});
    }
    if (spec.contains("children")) {
        if (!spec["children"].is_array()) fail(path, "children", "expected a list of objects");
        // The placement's children go under the copied root, after the ones the template brought.
        for (const json& child : spec["children"]) collect(child, offset, tree, pending);
    }
}

// Finds the first object, depth first, whose names match path below from; a from of -1 means the
// top of the tree, and a result of -1 no match. Siblings may share a name: with two roots Door of
// which just the second holds Handle, Door/Handle goes on to the second.
int Compiler::resolveFrom(const Context& ctx, int from, std::string_view path) const {
    if (path.empty()) return from;
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const std::vector<int>& candidates = from < 0 ? ctx.roots : ctx.children[static_cast<std::size_t>(from)];
    for (int c : candidates) {
        if (ctx.tree->objects[static_cast<std::size_t>(c)].name != head) continue;
        if (slash == std::string_view::npos) return c;
        // A path that ends in '/' matches nothing, so a stray slash becomes an error in the
        // callers.
        if (rest.empty()) continue;
        int found = resolveFrom(ctx, c, rest);
        if (found >= 0) return found;
    }
    return -1;
}

int Compiler::resolvePath(const Context& ctx, std::string_view path) const {
    // Ordinal 0 is the template's root. Its own name is left out of paths, so the root can be
    // renamed without changing them.
    if (ctx.templateRelative) {
        if (path == "." || path.empty()) return 0;
        return resolveFrom(ctx, 0, path);
    }
    // A scene has no single object that an empty path could mean, so the callers report it as not
    // found.
    if (path.empty()) return -1;
    return resolveFrom(ctx, -1, path);
}

RefValue Compiler::compileRef(Context& ctx, const json& j, const RefTarget& target, const std::string& path,
                              const std::string& field) {
    if (j.is_null()) return {-1, &target};
    if (!j.is_string()) fail(path, field, std::string("expected ") + typeLabel(FieldType::Ref));
    std::string p = j.get<std::string>();
    int ordinal = resolvePath(ctx, p);
    if (ordinal < 0) fail(path, field, "no object at path '" + p + "'");
    // Tested against the compiled component types, so a reference to an object of the wrong kind
    // fails while loading. A target without matches takes any object.
    if (target.matches && !objectHas(ctx.tree->objects[static_cast<std::size_t>(ordinal)], target.matches))
        fail(path, field, "object '" + p + "' has no component of the kind this field refers to");
    return {ordinal, &target};
}

std::vector<EventCall> Compiler::compileEvent(Context& ctx, const json& j, const std::string& path,
                                              const std::string& field) {
    if (!j.is_array()) fail(path, field, std::string("expected ") + typeLabel(FieldType::Event));
    std::vector<EventCall> calls;
    for (const json& c : j) {
        // Exactly these two keys are taken; the size test refuses an entry with a third one.
        if (!c.is_object() || !c.contains("target") || !c.contains("call") || !c["target"].is_string() ||
            !c["call"].is_string() || c.size() != 2)
            fail(path, field, std::string("expected ") + typeLabel(FieldType::Event));
        std::string target = c["target"].get<std::string>();
        std::string call = c["call"].get<std::string>();
        EventCall ec;
        ec.label = target + ":" + call;
        ec.ordinal = resolvePath(ctx, target);
        if (ec.ordinal < 0) fail(path, field, "no object at path '" + target + "'");
        // Splits at the first dot: "Door.Open" gives the type Door and the operation Open.
        std::size_t dot = call.find('.');
        if (dot == std::string::npos) fail(path, field, "call '" + call + "' is not of the form Type.Operation");
        std::string typeName = call.substr(0, dot), opName = call.substr(dot + 1);
        if (typeName == "SceneObject") {
            if (opName != "Activate" && opName != "Deactivate")
                fail(path, field, "scene objects offer Activate and Deactivate, not '" + opName + "'");
            ec.activate = opName == "Activate";
            // type stays null here, which tells applyEvent to switch the object itself.
            calls.push_back(ec);
            continue;
        }
        ec.type = content_.registry_.find(typeName);
        if (!ec.type) fail(path, field, "unknown component type '" + typeName + "'");
        auto op = ec.type->operations.find(opName);
        if (op == ec.type->operations.end()) fail(path, field, typeName + " has no operation '" + opName + "'");
        ec.op = &op->second;
        if (!objectHas(ctx.tree->objects[static_cast<std::size_t>(ec.ordinal)], ec.type->isInstance))
            fail(path, field, "object '" + target + "' has no " + typeName);
        calls.push_back(ec);
    }
    return calls;
}

// Turns one JSON value into a checked Value or throws, naming the field. ctx is null for data
// assets, which belong to no scene, so references and events are refused there.
Value Compiler::compileValue(Context* ctx, const json& j, FieldType type, const FieldInfo& info,
                             const std::string& path, const std::string& field) {
    // fail throws, so the lines after a call to wrong are reached with acceptable values alone.
    auto wrong = [&] { fail(path, field, std::string("expected ") + typeLabel(type) + ", got " + j.dump()); };
    Value v;
    v.type = type;
    switch (type) {
        case FieldType::Int:
            // Read as long long first, so that 2147483648 is seen to be too large before it would
            // be narrowed to int. A number written as 3.0 is a JSON float and is refused.
            if (!j.is_number_integer() || j.get<long long>() < std::numeric_limits<int>::min() ||
                j.get<long long>() > std::numeric_limits<int>::max())
                wrong();
            v.data = j.get<int>();
            break;
        case FieldType::Float:
            // The bound lies just under the largest float, about 3.4028e38, so narrowing the
            // double cannot overflow.
            if (!j.is_number() || !std::isfinite(j.get<double>()) || std::fabs(j.get<double>()) > 3.4e38) wrong();
            v.data = j.get<float>();
            break;
        case FieldType::Bool:
            if (!j.is_boolean()) wrong();
            v.data = j.get<bool>();
            break;
        case FieldType::String:
            if (!j.is_string()) wrong();
            v.data = j.get<std::string>();
            break;
        case FieldType::Vec3: {
            bool ok = true;
            v.data = readVec3(j, ok);
            if (!ok) wrong();
            break;
        }
        case FieldType::Color: {
            Color c;
            if (!readColor(j, c)) wrong();
            v.data = c;
            break;
        }
        case FieldType::Ref:
            if (!ctx) fail(path, field, "data assets cannot refer to scene objects");
            v.data = compileRef(*ctx, j, *info.ref, path, field);
            break;
        case FieldType::Template: {
            // Takes the template's address without compiling it, so templates may name each other,
            // or themselves, in their fields; as placements that would be a cycle.
            const ObjectTemplate* t = nullptr;
            if (!j.is_null()) {
                if (!j.is_string()) wrong();
                auto it = content_.templates_.find(j.get<std::string>());
                if (it == content_.templates_.end())
                    fail(path, field, "no template named '" + j.get<std::string>() + "'");
                t = it->second.get();
            }
            v.data = t;
            break;
        }
        case FieldType::Asset: {
            // The asset objects exist by now: compileAssets creates them before it reads a field,
            // and it runs before templates and scenes are compiled.
            DataAsset* a = nullptr;
            if (!j.is_null()) {
                if (!j.is_string()) wrong();
                a = content_.findAsset(j.get<std::string>());
                if (!a) fail(path, field, "no asset named '" + j.get<std::string>() + "'");
                if (!info.asset->matches(*a))
                    fail(path, field, "asset '" + j.get<std::string>() + "' is not of the kind this field takes");
            }
            v.data = a;
            break;
        }
        case FieldType::Event:
            if (!ctx) fail(path, field, "data assets cannot hold UI events");
            v.data = compileEvent(*ctx, j, path, field);
            break;
        case FieldType::List: {
            if (!j.is_array()) wrong();
            std::vector<Value> elements;
            // Each element is compiled as elementType with the list's own info. A fault carries
            // the position, so the third element of a field points is reported as points[2].
            for (std::size_t i = 0; i < j.size(); ++i)
                elements.push_back(
                    compileValue(ctx, j[i], info.elementType, info, path, field + "[" + std::to_string(i) + "]"));
            v.data = std::move(elements);
            break;
        }
    }
    return v;
}

// Looks up the spec's keys in the field list of a prototype and stores each field's position there
// with its compiled value. No instance is touched; applyComponent does the writing later.
CompiledComponent Compiler::compileComponent(Context& ctx, const json& spec, const ComponentType& type,
                                             const std::string& path) {
    CompiledComponent cc{&type, {}};
    FieldList fields;
    prototype(type).describe(fields);
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        if (it.key() == "type") continue;
        // Belongs to the compiled component, not to its described fields, so it is taken out
        // before the field lookup, which would refuse it.
        if (it.key() == "enabled") {
            if (!it.value().is_boolean()) fail(path, "enabled", "expected true or false");
            cc.enabled = it.value().get<bool>();
            continue;
        }
        auto found = std::find_if(fields.fields.begin(), fields.fields.end(),
                                  [&](const FieldInfo& f) { return it.key() == f.name; });
        if (found == fields.fields.end()) fail(path, it.key(), type.name + " has no field '" + it.key() + "'");
        int index = static_cast<int>(found - fields.fields.begin());
        cc.values.push_back({index, compileValue(&ctx, it.value(), found->type, *found, path, it.key())});
    }
    return cc;
}

// Range checks the component itself knows, on a fresh instance with these values.
void Compiler::checkComponent(const CompiledComponent& cc, const std::string& path) {
    // A fresh instance, because writing these values into the prototype would spoil its defaults
    // for later use.
    std::unique_ptr<Component> check = cc.type->create();
    // With null for the objects, single references and events are left out, so validate() has to
    // accept them empty.
    applyComponent(cc, *check, nullptr);
    std::string problem = check->validate();
    // Asked once the component's own check has passed, so that check's message comes first.
    if (problem.empty() && content_.resourceCheck_) problem = content_.resourceCheck_->component(*check);
    if (!problem.empty()) fail(path, cc.type->name, problem);
}

// Each entry names a component type on the copy's root; its values are laid over
// the template's for the first component of that type.
void Compiler::compileOverrides(Context& ctx, const Pending& p) {
    std::string path = objectPath(*ctx.tree, p.ordinal);
    for (const json& spec : *p.components) {
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string())
            fail(path, "set", "each entry needs a \"type\"");
        std::string type = spec["type"].get<std::string>();
        auto& comps = ctx.tree->objects[static_cast<std::size_t>(p.ordinal)].components;
        auto target = std::find_if(comps.begin(), comps.end(), [&](const CompiledComponent& c) { return c.type->name == type; });
        if (target == comps.end()) fail(path, "set", "the template's root has no " + type);
        CompiledComponent values = compileComponent(ctx, spec, *target->type, path);
        // Appended, not replaced: values are applied in order, so a template's volume of 1
        // followed by 0.5 here ends as 0.5.
        target->values.insert(target->values.end(), values.values.begin(), values.values.end());
        // values.enabled is true when the key is absent, so copying it without this test would
        // switch on a component that the template places disabled.
        if (spec.contains("enabled")) target->enabled = values.enabled;
        // Checks the merged values, as an override can be fine by itself and still clash with one
        // the template set.
        checkComponent(*target, path);
    }
}

void Compiler::compileComponents(Context& ctx, const Pending& p) {
    if (p.overrides) return compileOverrides(ctx, p);
    std::string path = objectPath(*ctx.tree, p.ordinal);
    const json& specs = *p.components;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        CompiledObject& obj = ctx.tree->objects[static_cast<std::size_t>(p.ordinal)];
        // readComponentTypes filled these slots from the same list, so spec i and slot
        // firstComponent + i have the same type.
        const ComponentType& type = *obj.components[p.firstComponent + i].type;
        CompiledComponent cc = compileComponent(ctx, specs[i], type, path);
        checkComponent(cc, path);
        ctx.tree->objects[static_cast<std::size_t>(p.ordinal)].components[p.firstComponent + i] = std::move(cc);
    }
}

// Builds the lookup lists once the objects are all present, then compiles the queued values
// against them. The lists keep tree order, so among siblings of equal name the earlier one is
// tried first.
void Compiler::finishTree(Context& ctx, std::vector<Pending>& pending) {
    CompiledTree& tree = *ctx.tree;
    ctx.children.assign(tree.objects.size(), {});
    for (std::size_t i = 0; i < tree.objects.size(); ++i) {
        int parent = tree.objects[i].parent;
        if (parent < 0)
            ctx.roots.push_back(static_cast<int>(i));
        else
            ctx.children[static_cast<std::size_t>(parent)].push_back(static_cast<int>(i));
    }
    for (const Pending& p : pending) compileComponents(ctx, p);
}

void Compiler::compileTemplate(CompiledTemplate& t) {
    if (t.compiled) return;
    const Content::Source& src = content_.templateSources_.at(t.name());
    file_ = src.file;
    // Stays on the chain while its content is collected and compiled, so a placement of it further
    // down is recognised as a cycle.
    expanding_.push_back(t.name());
    json spec = parse(src.text);
    if (!spec.is_object()) fail("", "", "a template file holds one object");
    json root = spec;
    // The template's own name is the default for its root, so a template file may leave the name
    // out.
    if (!root.contains("name")) root["name"] = t.name();
    std::vector<Pending> pending;
    CompiledTree tree;
    tree.file = src.file;
    // Paths are kept by the tree's address, and this local can sit where an earlier tree did, so
    // any paths left under that address must go first.
    paths_.erase(&tree);
    collect(root, -1, tree, pending);
    Context ctx{&tree, true, {}, {}};
    finishTree(ctx, pending);
    t.tree = std::move(tree);
    t.compiled = true;
    expanding_.pop_back();
}

std::unique_ptr<CompiledTree> Compiler::compileScene(const Content::Source& src) {
    file_ = src.file;
    json spec = parse(src.text);
    if (!spec.is_object() || !spec.contains("objects") || !spec["objects"].is_array())
        fail("", "", "a scene file holds {\"objects\": [...]}");
    // An unknown key is refused, so a misspelt one is reported instead of being passed over.
    for (auto it = spec.begin(); it != spec.end(); ++it)
        if (it.key() != "objects") fail("", it.key(), "unknown scene key");
    auto tree = std::make_unique<CompiledTree>();
    tree->file = src.file;
    paths_.erase(tree.get());
    std::vector<Pending> pending;
    for (const json& obj : spec["objects"]) collect(obj, -1, *tree, pending);
    Context ctx{tree.get(), false, {}, {}};
    finishTree(ctx, pending);
    return tree;
}

void Compiler::compileAssets() {
    // Objects first, so assets may refer to each other.
    std::map<std::string, json> specs;
    for (auto& [name, asset] : content_.assets_) {
        file_ = asset.file;
        json spec = parse(asset.text);
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string())
            fail("", "type", "an asset file holds one object with a \"type\"");
        const AssetType* type = content_.registry_.findAsset(spec["type"].get<std::string>());
        if (!type) fail("", "type", "unknown asset type '" + spec["type"].get<std::string>() + "'");
        // Created with its defaults here and filled in the second loop, so the address that other
        // assets take in between stays the same.
        asset.object = type->create();
        asset.object->assetName_ = name;
        specs[name] = std::move(spec);
    }
    for (auto& [name, asset] : content_.assets_) {
        file_ = asset.file;
        FieldList fields;
        // These are the variables of the asset itself, not of a prototype, so applyValue below
        // writes each value straight into its final place.
        asset.object->describe(fields);
        const json& spec = specs[name];
        for (auto it = spec.begin(); it != spec.end(); ++it) {
            if (it.key() == "type") continue;
            auto found = std::find_if(fields.fields.begin(), fields.fields.end(),
                                      [&](const FieldInfo& f) { return it.key() == f.name; });
            if (found == fields.fields.end()) fail(name, it.key(), "asset has no field '" + it.key() + "'");
            Value v = compileValue(nullptr, it.value(), found->type, *found, name, it.key());
            applyValue(v, found->type, *found, found->target, nullptr);
        }
        // Runs when this asset's own fields are set; an asset it refers to that comes later in
        // this loop still holds its defaults.
        if (content_.resourceCheck_)
            if (std::string problem = content_.resourceCheck_->asset(*asset.object); !problem.empty())
                fail(name, spec["type"].get<std::string>(), problem);
    }
}

// --- settings --------------------------------------------------------------------

namespace {

[[noreturn]] void settingsFail(const std::string& file, const std::string& key, const std::string& what) {
    throw ContentError(file, "", key, what);
}

// Both bounds are allowed values. The comparison is made on the double, before it is narrowed to
// float.
float readNumber(const json& j, const std::string& file, const std::string& key, double lo, double hi) {
    if (!j.is_number() || j.get<double>() < lo || j.get<double>() > hi)
        settingsFail(file, key, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return j.get<float>();
}

// JSON, or else a bare word taken as a string; JSON that is too deep or holds a
// number out of range is an error, not a word.
json overrideValue(const SettingOverride& o, const std::string& file) {
    json value;
    try {
        // true and 0.02 become a boolean and a number, while a bare word such as fails is a parse
        // error and becomes a string. parse_error must be caught before its base class, which
        // picks up numbers out of range such as 1e999.
        value = json::parse(o.second);
    } catch (const json::parse_error&) {
        return o.second;
    } catch (const json::exception& e) {
        auto problem = checkJsonText(o.second);
        settingsFail(file, o.first, problem ? problem->what : std::string(e.what()));
    }
    // A value that the parser accepts can still be one the check refuses, so it is looked at as
    // well.
    if (auto problem = checkJsonText(o.second)) settingsFail(file, o.first, problem->what);
    return value;
}

// Walks the dotted name down from the root and puts the value in place: stereo.ipd finds the
// object stereo and sets ipd in it, leaving its other keys alone. A name without dots replaces the
// whole top-level entry.
void applyOverride(json& root, const SettingOverride& o, const std::string& file) {
    json* node = &root;
    std::string key = o.first;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = key.find('.', start);
        std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Catches an empty name and a leading, trailing or doubled dot: in "stereo." the part
        // behind the dot is empty.
        if (part.empty()) settingsFail(file, key, "malformed setting name");
        if (dot == std::string::npos) {
            (*node)[part] = overrideValue(o, file);
            return;
        }
        // Missing levels are created, so an override works for a group the file does not mention.
        // An existing level that is not an object is refused below, not overwritten.
        if (!node->contains(part)) (*node)[part] = json::object();
        node = &(*node)[part];
        if (!node->is_object()) settingsFail(file, key, "'" + part + "' holds no settings below it");
        start = dot + 1;
    }
}

void readStringMap(const json& j, std::map<std::string, std::string, std::less<>>& out, const std::string& file,
                   const std::string& key) {
    if (!j.is_object()) settingsFail(file, key, "expected an object of strings");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) settingsFail(file, key + "." + it.key(), "expected a string");
        // Merged over what out already holds: a key given here replaces the entry there, and the
        // others stay.
        out[it.key()] = it.value().get<std::string>();
    }
}

bool readSignIn(const json& j, const std::string& file, const std::string& key) {
    if (j == "succeeds") return true;
    if (j == "fails") return false;
    settingsFail(file, key, "expected \"succeeds\" or \"fails\"");
}

void readLayers(const json& j, Settings& s, const std::string& file) {
    if (!j.is_array() || j.size() > kLayerCount) settingsFail(file, "layers", "expected up to 32 layer names");
    // A list in the settings replaces the default names whole. A name's position is its layer
    // number, and layers past the end of the list stay unnamed.
    s.layerNames = {};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) settingsFail(file, "layers", "layer names are strings");
        s.layerNames[i] = j[i].get<std::string>();
    }
}

void readIgnoredPairs(const json& j, Settings& s, const std::string& file) {
    if (!j.is_array()) settingsFail(file, "ignoreCollisions", "expected a list of [layer, layer] pairs");
    for (const json& pair : j) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            settingsFail(file, "ignoreCollisions", "expected [layer name, layer name], got " + pair.dump());
        int a = s.layerIndex(pair[0].get<std::string>()), b = s.layerIndex(pair[1].get<std::string>());
        if (a < 0 || b < 0) settingsFail(file, "ignoreCollisions", "unknown layer in " + pair.dump());
        // Cleared in both rows, so the pair is ignored whichever layer is looked up first: for
        // layers 3 and 5, row 3 loses bit 5 and row 5 loses bit 3.
        s.collisionMatrix[static_cast<std::size_t>(a)] &= ~(1u << b);
        s.collisionMatrix[static_cast<std::size_t>(b)] &= ~(1u << a);
    }
}

// Either side left out keeps its default, so `--set eyeTexture.width=...` works alone.
void readEyeTexture(const json& j, Settings& s, const std::string& file) {
    if (!j.is_object()) settingsFail(file, "eyeTexture", "expected {\"width\": w, \"height\": h}");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = "eyeTexture." + it.key();
        // The fraction is cut, so 1024.5 becomes 1024; the lower bound of 1 keeps a side from
        // becoming 0.
        const int v = static_cast<int>(readNumber(it.value(), file, key, 1, 16384));
        if (it.key() == "width") s.eyeTextureWidth = v;
        else if (it.key() == "height") s.eyeTextureHeight = v;
        else settingsFail(file, key, "unknown setting");
    }
}

void readNavigation(const json& j, NavigationSettings& n, const std::string& file) {
    if (!j.is_object()) settingsFail(file, "navigation", "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string key = "navigation." + it.key();
        float v = readNumber(it.value(), file, key, 0.001, 1000);
        if (it.key() == "agentRadius") n.agentRadius = v;
        else if (it.key() == "agentHeight") n.agentHeight = v;
        else if (it.key() == "stepHeight") n.stepHeight = v;
        else if (it.key() == "maxSlope") n.maxSlope = readNumber(it.value(), file, key, 0, 89);
        else if (it.key() == "cellSize") n.cellSize = v;
        else if (it.key() == "cellHeight") n.cellHeight = v;
        else settingsFail(file, key, "unknown setting");
    }
}

// Changes just the fields whose keys are present; the others keep the defaults they had in st.
void readStereo(const json& v, StereoSettings& st, const std::string& file) {
    if (!v.is_object()) settingsFail(file, "stereo", "expected an object of stereo view settings");
    for (auto it = v.begin(); it != v.end(); ++it) {
        std::string key = "stereo." + it.key();
        if (it.key() == "ipd") st.ipd = static_cast<float>(readNumber(it.value(), file, key, 0, 0.5));
        else if (it.key() == "k1") st.k1 = static_cast<float>(readNumber(it.value(), file, key, -2, 2));
        else if (it.key() == "k2") st.k2 = static_cast<float>(readNumber(it.value(), file, key, -2, 2));
        else if (it.key() == "monoFieldOfView")
            st.monoFieldOfView = static_cast<float>(readNumber(it.value(), file, key, 10, 170));
        else settingsFail(file, key, "unknown setting");
    }
}

// Starts from the defaults on each call and depends on root alone, so parseSettings can call it
// again after each override without anything left over from the last reading.
Settings readSettings(const json& root, const std::string& file) {
    Settings s;
    // Layers first: the collision pairs name them.
    if (root.contains("layers")) readLayers(root["layers"], s, file);
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        // Already read above. This loop runs in sorted key order, where ignoreCollisions comes
        // before layers, so reading the names here would be too late for the pairs.
        if (key == "layers") continue;
        if (key == "fixedStep") s.fixedStep = readNumber(v, file, key, 0.001, 1);
        else if (key == "maxStepsPerFrame") s.maxStepsPerFrame = static_cast<int>(readNumber(v, file, key, 1, 1000));
        else if (key == "gravity") {
            bool ok = true;
            s.gravity = readVec3(v, ok);
            if (!ok) settingsFail(file, key, "expected [x, y, z]");
        } else if (key == "ignoreCollisions") readIgnoredPairs(v, s, file);
        else if (key == "eyeTexture") readEyeTexture(v, s, file);
        else if (key == "navigation") readNavigation(v, s.navigation, file);
        else if (key == "stereo") readStereo(v, s.stereo, file);
        else if (key == "services") readStringMap(v, s.services, file, key);
        else if (key == "addresses") readStringMap(v, s.addresses, file, key);
        else if (key == "signIn") s.signInSucceeds = readSignIn(v, file, key);
        else settingsFail(file, key, "unknown setting");
    }
    return s;
}

}  // namespace

// The same fault, told of the flag instead of the file. From the kept detail, not
// by cutting what(): a key holding a NUL byte ends what() early.
std::string bareFault(const ContentError& e) { return e.detail(); }

// The flag takes the place of the file: fixedStep=9 is reported as "'--set fixedStep=9': field
// 'fixedStep': expected a number from 0.001000 to 1.000000".
SettingOverrideError::SettingOverrideError(const SettingOverride& o, const ContentError& e)
    : ContentError("'--set " + o.first + "=" + o.second + "'", "", e.field(), bareFault(e)) {}

// The file is read alone first, so its faults are blamed on it; each override is
// then checked as it is applied, so a typo on the command line names the flag.
Settings parseSettings(std::string_view text, const std::string& file, const std::vector<SettingOverride>& overrides) {
    json root = parseContentJson(text, file);
    if (!root.is_object()) settingsFail(file, "", "settings are one JSON object");
    Settings s = readSettings(root, file);
    for (const SettingOverride& o : overrides) {
        try {
            applyOverride(root, o, file);
            // Overrides build up in root, so a later one for the same key wins. Each must leave
            // valid settings by itself: dropping a layer name that ignoreCollisions still uses
            // fails here, even if the next override would remove that pair.
            s = readSettings(root, file);
        } catch (const ContentError& e) {
            throw SettingOverrideError(o, e);
        }
    }
    return s;
}

// --- Content -------------------------------------------------------------------------

Content::Content(const ComponentRegistry& registry) : registry_(registry) {}
Content::~Content() = default;

namespace {
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::error_code ec;
    // Some platforms open a folder as if it were a file and fail at the first read, so a folder is
    // caught here with its own message.
    if (fs::is_directory(path, ec)) throw ContentError(path.string(), "", "", "this is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string(), "", "", "cannot read the file");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw ContentError(path.string(), "", "", "cannot read the file");
    return ss.str();
}

// The .json files anywhere below `dir`, sorted; a folder that cannot be listed is
// a content error naming it.
std::vector<fs::path> jsonFilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A folder that is not there counts as empty, so content without templates or assets still
    // loads.
    if (!fs::is_directory(dir, ec)) return out;
    fs::recursive_directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate code, so an entry whose type cannot be read is skipped and does not end the
        // walk as ec would.
        std::error_code typeEc;
        if (it->is_regular_file(typeEc) && it->path().extension() == ".json") out.push_back(it->path());
    }
    if (ec) {
        fs::path where = it != end ? it->path() : dir;
        throw ContentError(where.string(), "", "", "cannot read the folder: " + ec.message());
    }
    // File systems list folders in differing orders; sorting makes the load order, and so the
    // first fault reported, the same.
    std::sort(out.begin(), out.end());
    return out;
}

// A scene the build names, resolved through links, inside the content folder.
fs::path scenePath(const fs::path& root, const fs::path& dir, const std::string& name, const std::string& buildFile) {
    std::error_code ec;
    // Resolves '..' and links but accepts a file that does not exist, which readFile then reports.
    fs::path p = fs::weakly_canonical(dir / name, ec);
    if (ec) throw ContentError(buildFile, "", "scenes", "scene '" + name + "': " + ec.message());
    auto rel = p.lexically_relative(root);
    // The first step is compared whole, so ../x.json is refused while a file named ..x.json is
    // not. Both paths must be resolved for this to mean anything, so root has to come in canonical
    // form.
    if (rel.empty() || *rel.begin() == "..")
        throw ContentError(buildFile, "", "scenes", "scene '" + name + "' lies outside the content folder");
    return p;
}
}  // namespace

void Content::addTemplateText(const std::string& name, std::string_view text, const std::string& file) {
    if (templateSources_.count(name)) throw ContentError(file, "", "", "a second template named '" + name + "'");
    templateSources_[name] = {name, file, std::string(text)};
    // Registered uncompiled, and under the same name as its source, because compileTemplate looks
    // up the text by t.name().
    templates_[name] = std::make_unique<CompiledTemplate>(name);
}

void Content::addAssetText(const std::string& name, std::string_view text, const std::string& file) {
    if (assets_.count(name)) throw ContentError(file, "", "", "a second asset named '" + name + "'");
    // The object stays null until compileAssets creates it, and findAsset returns null for the
    // name until then.
    assets_[name] = {file, std::string(text), nullptr};
}

int Content::addSceneText(std::string_view text, const std::string& file) {
    sceneSources_.push_back({"", file, std::string(text)});
    // The index also serves sceneFile and buildScene after compile(), which keeps the scenes in
    // the order of their sources.
    return static_cast<int>(sceneSources_.size()) - 1;
}

void Content::compile() {
    Compiler compiler(*this);
    // A library error the checks did not foresee is still this file's fault.
    try {
        // Assets come first, because fields of templates and scenes take their addresses.
        // Templates follow, including those that no scene places, since a field may still refer to
        // them.
        compiler.compileAssets();
        for (auto& [name, t] : templates_) compiler.compileTemplate(*t);
        // Emptied so that compiling again does not append a second set and break the match between
        // indexes and sources.
        scenes_.clear();
        for (const Source& s : sceneSources_) scenes_.push_back(compiler.compileScene(s));
    } catch (const json::exception& e) {
        throw ContentError(compiler.file(), "", "", e.what());
    }
}

void Content::loadDirectory(const std::filesystem::path& dir, const std::vector<SettingOverride>& overrides) {
    if (std::error_code ec; !std::filesystem::is_directory(dir, ec))
        throw ContentError(dir.string(), "", "", "no content folder here");
    std::filesystem::path settingsFile = dir / "settings.json";
    // Read before anything is compiled, as objects may give their layer by a name from the
    // settings.
    settings_ = parseSettings(readFile(settingsFile), settingsFile.string(), overrides);
    for (const auto& p : jsonFilesIn(dir / "templates")) addTemplateText(p.stem().string(), readFile(p), p.string());
    for (const auto& p : jsonFilesIn(dir / "assets")) addAssetText(p.stem().string(), readFile(p), p.string());

    std::filesystem::path buildFile = dir / "build.json";
    json build = parseContentJson(readFile(buildFile), buildFile.string());
    // The size test refuses a build file with keys besides scenes.
    if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array() || build.size() != 1)
        throw ContentError(buildFile.string(), "", "scenes", "expected {\"scenes\": [scene files]}");
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(dir, ec);
    if (ec) throw ContentError(dir.string(), "", "", "cannot resolve the content folder: " + ec.message());
    for (const json& s : build["scenes"]) {
        if (!s.is_string()) throw ContentError(buildFile.string(), "", "scenes", "scene entries are file names");
        fs::path p = scenePath(root, dir, s.get<std::string>(), buildFile.string());
        addSceneText(readFile(p), p.string());
    }
    if (sceneSources_.empty()) throw ContentError(buildFile.string(), "", "scenes", "the build lists no scene");
    // Up to here the texts were just gathered; compiling waits until the names that files may use
    // for each other are registered.
    compile();
}

// An unknown name gives an empty reference, not an error, so the caller has to test it.
TemplateRef Content::findTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return {it == templates_.end() ? nullptr : it->second.get()};
}

DataAsset* Content::findAsset(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second.object.get();
}

bool Content::scenesPlace(std::string_view path, const ComponentType& type) const {
    for (const auto& scene : scenes_) {
        // Parents come before children, so each object's path extends one already made.
        std::vector<std::string> paths;
        paths.reserve(scene->objects.size());
        for (const CompiledObject& o : scene->objects) {
            paths.push_back(o.parent < 0 ? o.name : paths[static_cast<std::size_t>(o.parent)] + "/" + o.name);
            if (paths.back() != path) continue;
            // Compares the exact type. When it is not found the search goes on, as another object
            // may have the same path.
            for (const CompiledComponent& c : o.components)
                if (c.type == &type) return true;
        }
    }
    return false;
}

// at() throws for an index outside the compiled scenes, so this needs compile() to have run.
const std::string& Content::sceneFile(int index) const { return scenes_.at(static_cast<std::size_t>(index))->file; }

void Content::buildScene(World& world, int index) {
    // A null parent makes the scene's roots top-level objects. The compiled tree is just read, so
    // the same scene can be built again.
    instantiateTree(*scenes_.at(static_cast<std::size_t>(index)), world, nullptr);
}

}  // namespace dm
