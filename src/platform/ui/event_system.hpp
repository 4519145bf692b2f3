// The event system: casts the pointer, a screen position of the eye camera, into
// every live canvas and lists the graphics under it, topmost first.
#pragma once

#include "platform/core/component.hpp"
#include "platform/ui/pointer_event_data.hpp"

#include <vector>

namespace dm {

class Camera;
struct Ray;

class EventSystem : public Component {
public:
    Ref<Camera> eventCamera;  // empty: the main camera

    // The camera the pointer is cast from, or null when there is none.
    Camera* camera() const;

    // Replaces `results` with every active, enabled raycast-target graphic of an
    // active, enabled canvas that the pointer's ray meets in front of the camera and
    // within its far plane (the screen is the eye texture). Order, topmost first:
    // higher canvas sorting order; then the nearer canvas (by its pivot); then,
    // within a canvas, later in the hierarchy; then nearer.
    void raycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);

    void describe(Fields& f) override;

private:
    struct Hit {
        RaycastResult result;
        float canvasDistance;
        int canvasOrder;  // scene order of the canvas, for a repeatable order
    };
    struct Walk;
    struct CanvasScope;
    void collect(SceneObject& object, const Walk& walk, CanvasScope& scope);
    void visit(SceneObject& object, const Walk& walk, CanvasScope& scope);
    void hitGraphic(Graphic& graphic, const Walk& walk, CanvasScope& scope);

    std::vector<Hit> hits_;  // reused from call to call
    int canvasCount_ = 0;    // canvases met so far in the current walk
    bool reportedNoCamera_ = false;
};

}  // namespace dm
