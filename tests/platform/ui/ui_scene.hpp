// A small headset UI scene for the UI tests: a main camera at the origin looking
// along +Z, a canvas 10 units ahead scaled so that 100 canvas units are one world
// unit, and an event system.
#pragma once

#include "platform/core/scene_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"

#include <vector>

namespace dm::test {

// Sets up the world that the pointer tests share and wraps a cast in one call. The constructor
// builds the camera, the canvas and the event system from the eye texture size; tests then add
// images, call cast() and read results or names(). Each cast refills the same results vector, so
// names() describes the latest cast only.
inline Settings eyeSettings(int width, int height) {
    Settings s;
    s.eyeTextureWidth = width;
    s.eyeTextureHeight = height;
    return s;
}

struct UiScene {
    explicit UiScene(int width = 1440, int height = 1600) : world(eyeSettings(width, height)) {
        SceneObject& eye = world.createObject("Eye");
        eye.setTag("MainCamera");
        camera = &eye.addComponent<Camera>();
        canvas = &addCanvas("Canvas", {0, 0, 10});
        events = &world.createObject("EventSystem").addComponent<EventSystem>();
    }

    // The position is in world units, while the images placed on the canvas take theirs in canvas
    // units.
    Canvas& addCanvas(std::string name, Vec3 position, int sortingOrder = 0) {
        SceneObject& o = world.createObject(std::move(name));
        o.transform().setPosition(position);
        // At this scale an image of 100 x 30 canvas units measures 1 x 0.3 world units.
        o.transform().setLocalScale({0.01f, 0.01f, 0.01f});
        Canvas& c = o.addComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    Image& addImage(std::string name, SceneObject& parent, Vec3 localPosition = {0, 0, 0}) {
        SceneObject& o = world.createObject(std::move(name), &parent);
        o.transform().setLocalPosition(localPosition);
        return o.addComponent<Image>();
    }
    Image& addImage(std::string name, Vec3 localPosition = {0, 0, 0}) {
        return addImage(std::move(name), canvas->object(), localPosition);
    }

    // The halving is done on integers before the cast, so the result is a whole pixel: 1439 gives
    // 719, not 719.5.
    Vec2 centre() const {
        return {static_cast<float>(world.settings().eyeTextureWidth / 2),
                static_cast<float>(world.settings().eyeTextureHeight / 2)};
    }

    // The returned reference is to the results member, so the next cast changes what an earlier
    // caller still holds.
    const std::vector<RaycastResult>& cast(Vec2 pixel) {
        PointerEventData data;
        data.position = pixel;
        data.eventSystem = events;
        events->raycastAll(data, results);
        return results;
    }
    const std::vector<RaycastResult>& cast() { return cast(centre()); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // An entry without an object is listed as "<gone>", so a comparison fails with a readable
        // list instead of reading through null.
        for (const RaycastResult& r : results) out.push_back(r.gameObject ? r.gameObject->name() : "<gone>");
        return out;
    }

    // Declared first and so destroyed last, after the results that refer to its objects. The
    // pointers below lead to components that live in this world.
    World world;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    std::vector<RaycastResult> results;
};

}  // namespace dm::test
