// The demo bot's eyes: scene lookups, shapes, texts and sight lines.
#include "app/bot/bot_view.hpp"

#include "platform/input/head_tracking.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace dm::bot {

namespace {

// What a look passes through: pick-ups and shots are small and do not hide a target.
constexpr std::array<std::string_view, 9> kSeeThroughTags = {
    "healthUp", "currency", "sniperAmmo", "grenadeAmmo", "bullet", "projectile", "missile", "mine", "Healthpick"};

bool seeThrough(const SceneObject& o) {
    for (std::string_view tag : kSeeThroughTags)
        if (o.compareTag(tag)) return true;
    return false;
}

// Climbs until there is no parent, so an object at the top of its tree is its own root.
const SceneObject& rootOf(const SceneObject& o) {
    const SceneObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

// The climb starts at the lower object itself, so an object counts as its own ancestor; related()
// needs this to hold for an object and itself.
bool isAncestor(const SceneObject& above, const SceneObject& below) {
    for (const SceneObject* o = &below; o; o = o->parent())
        if (o == &above) return true;
    return false;
}

}  // namespace

SceneObject* findNamed(const World& world, std::string_view name) {
    SceneObject* found = nullptr;
    world.visitActive([&](SceneObject& o) {
        if (o.name() == name) found = &o;
        // The visit goes on only while this returns true, so it ends at the first match.
        return found == nullptr;
    });
    return found;
}

SceneObject* headCamera(const World& world) {
    HeadTracking* head = world.findObjectOfType<HeadTracking>();
    return head ? &head->object() : nullptr;
}

SceneObject* playerObject(const World& world) { return world.findWithTag("Player"); }

Transform& upperBody(SceneObject& player) {
    return player.childCount() > 0 ? player.child(0).transform() : player.transform();
}

Vec3 aimPoint(const SceneObject& target) {
    // A disabled collider is passed over like a missing one, and the point is then 0.8 above the
    // pivot.
    if (const Collider* c = target.getComponent<Collider>(); c && c->enabled())
        return target.transform().transformPoint(c->worldShape().center);
    return target.transform().position() + Vec3{0, 0.8f, 0};
}

bool related(const SceneObject& a, const SceneObject& b) { return isAncestor(a, b) || isAncestor(b, a); }

// The first hit that settles the question decides, so the answer depends on hits arriving nearest
// first: a wall listed after the target would go unnoticed.
bool canSee(World& world, Vec3 from, const SceneObject& target, Vec3 point, const SceneObject* self) {
    auto* physics = world.system<PhysicsWorld>();
    Vec3 line = point - from;
    float length = magnitude(line);
    // Too short a line has no usable direction to divide out, and without physics nothing can
    // block, so both count as seen.
    if (!physics || length < 1e-3f) return true;
    for (const RaycastHit& hit :
         physics->raycastAll(from, line / length, length, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
        if (!hit.object) continue;
        // Tested before the skips below, so hitting any ancestor or descendant of the target
        // counts as seeing it, whatever its tag.
        if (related(target, *hit.object)) return true;
        if (self && &rootOf(*hit.object) == &rootOf(*self)) continue;
        if (seeThrough(*hit.object)) continue;
        return false;
    }
    // Nothing blocked the line. A target without a collider also ends up here and counts as seen.
    return true;
}

// Reads the first run of digits, with a minus directly before it: "Wave 12/20" gives 12. A lone
// minus or a number too large for an int gives no value.
std::optional<int> shownNumber(const SceneObject& object) {
    const Text* text = object.getComponent<Text>();
    if (!text) return std::nullopt;
    const std::string& s = text->text;
    std::size_t begin = s.find_first_of("-0123456789");
    if (begin == std::string::npos) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data() + begin, s.data() + s.size(), value);
    if (ec != std::errc()) return std::nullopt;
    return value;
}

bool screenShows(const World& world, std::string_view message) {
    bool shown = false;
    world.visitActive([&](SceneObject& o) {
        if (const Text* t = o.getComponent<Text>(); t && t->isActiveAndEnabled() && t->text == message) shown = true;
        return !shown;
    });
    return shown;
}

bool pressable(const SceneObject& object) {
    const Button* b = object.getComponent<Button>();
    return !b || (b->interactable && b->isActiveAndEnabled());
}

// With x first, +Z is 0 degrees, +X is 90 and -X is -90.
float headingOf(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

float pitchOf(Vec3 d) {
    float len = magnitude(d);
    // Rounding can push the ratio just past 1, where asin gives NaN, hence the clamp; a near-zero
    // vector counts as level.
    return len < 1e-6f ? 0 : -glm::degrees(std::asin(clamp(d.y / len, -1, 1)));
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace dm::bot
