// The pointer raycast: a walk of the scene in hierarchy order, a ray/rectangle test
// per graphic, and a sort that puts what is drawn on top first.
#include "platform/ui/event_system.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"

#include <algorithm>

namespace dm {

struct EventSystem::Walk {
    Ray ray;
    Vec3 cameraPosition;
    Vec3 cameraForward;
    float farClip;
    Vec2 screenPosition;
};

// The canvas the objects being walked draw into.
struct EventSystem::CanvasScope {
    Canvas* canvas = nullptr;  // null: outside any canvas, or in one that is off
    float distance = 0;
    int order = 0;
    int nextDepth = 0;
};

Camera* EventSystem::camera() const { return eventCamera ? eventCamera.get() : Camera::main(world()); }

void EventSystem::raycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    Camera* cam = camera();
    if (!cam) {
        if (!reportedNoCamera_) log("EventSystem on " + object().path() + ": no event camera and no main camera");
        reportedNoCamera_ = true;
        return;
    }
    const Settings& s = world().settings();
    const Transform& ct = cam->transform();
    Walk walk{cam->screenPointToRay(data.position, s.eyeTextureWidth, s.eyeTextureHeight), ct.position(),
              ct.forward(), cam->farClipPlane, data.position};
    hits_.clear();
    canvasCount_ = 0;
    CanvasScope outside;
    for (auto& root : world().roots()) collect(*root, walk, outside);
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
        if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
        if (a.canvasDistance != b.canvasDistance) return a.canvasDistance < b.canvasDistance;
        if (a.canvasOrder != b.canvasOrder) return a.canvasOrder < b.canvasOrder;
        if (a.result.depth != b.result.depth) return a.result.depth > b.result.depth;
        return a.result.distance < b.result.distance;
    });
    for (const Hit& h : hits_) results.push_back(h.result);
}

// Depth-first in hierarchy order, which is draw order. Recursion rather than a
// worklist, so the walk allocates nothing. A canvas opens a scope of its own for
// its subtree; its graphics are skipped while it is off.
void EventSystem::collect(SceneObject& object, const Walk& walk, CanvasScope& scope) {
    if (!object.activeInHierarchy() || object.removalPending()) return;
    Canvas* c = object.getComponent<Canvas>();
    if (!c) {
        visit(object, walk, scope);
        return;
    }
    CanvasScope inner{c->isActiveAndEnabled() ? c : nullptr, distance(walk.cameraPosition, object.transform().position()),
                      canvasCount_++, 0};
    visit(object, walk, inner);
}

void EventSystem::visit(SceneObject& object, const Walk& walk, CanvasScope& scope) {
    if (scope.canvas)
        for (auto& c : object.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) hitGraphic(*g, walk, scope);
    for (auto& child : object.children()) collect(*child, walk, scope);
}

void EventSystem::hitGraphic(Graphic& graphic, const Walk& walk, CanvasScope& scope) {
    int depth = scope.nextDepth++;
    if (!graphic.raycastTarget || !graphic.isActiveAndEnabled()) return;
    auto along = graphic.intersect(walk.ray);
    if (!along) return;
    Vec3 point = walk.ray.point(*along);
    if (glm::dot(point - walk.cameraPosition, walk.cameraForward) > walk.farClip) return;
    // Report the face the camera sees.
    Vec3 normal = graphic.normal();
    if (glm::dot(normal, walk.ray.direction) > 0) normal = -normal;
    RaycastResult r;
    r.gameObject = &graphic.object();
    r.graphic = &graphic;
    r.canvas = scope.canvas;
    r.distance = *along;
    r.worldPosition = point;
    r.worldNormal = normal;
    r.screenPosition = walk.screenPosition;
    r.depth = depth;
    r.sortingOrder = scope.canvas->sortingOrder;
    hits_.push_back({r, scope.distance, scope.order});
}

void EventSystem::describe(Fields& f) { f.field("eventCamera", eventCamera); }

}  // namespace dm
