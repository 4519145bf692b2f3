// What the UI pointer carries: its screen position, and the hits a raycast of it
// returns.
#pragma once

#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

namespace dm {

class SceneObject;
class Graphic;
class Canvas;
class EventSystem;

// One graphic under the pointer. The object is a weak reference so a result may be
// kept; the graphic and canvas pointers hold only for the frame of the raycast.
struct RaycastResult {
    Ref<SceneObject> gameObject;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    float distance = 0;           // along the ray, from the camera's position
    Vec3 worldPosition{0, 0, 0};  // where the ray meets the graphic
    Vec3 worldNormal{0, 0, 0};    // the graphic's face normal, toward the camera
    Vec2 screenPosition{0, 0};    // the pointer position that was cast
    int depth = 0;                // draw order within the canvas: higher is drawn later, on top
    int sortingOrder = 0;         // the canvas's sorting order
};

struct PointerEventData {
    Vec2 position{0, 0};  // pixels of the eye texture, (0, 0) bottom-left
    Ref<EventSystem> eventSystem;
};

}  // namespace dm
