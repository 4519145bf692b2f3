// A headset menu for the gaze tests: a main camera at the origin looking along
// +Z, a canvas 10 units ahead (100 canvas units to the world unit), an event
// system, the reticle with its radial image, and the gaze controller.
#pragma once

#include "gaze/radial_reticle.hpp"
#include "gaze/vr_gaze_controller.hpp"
#include "gaze/vr_target_item.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"
#include "support/test_world.hpp"

#include <string>
#include <vector>

namespace dm::test {

// Sums exactly in floats: 128 frames make 2 s.
inline constexpr double kFrame = 1.0 / 64;

inline Settings eyeTexture(int width, int height) {
    Settings s;
    s.eyeTextureWidth = width;
    s.eyeTextureHeight = height;
    return s;
}

struct GazeScene {
    explicit GazeScene(Settings settings = eyeTexture(1440, 1600)) : tw(std::move(settings)) {
        World& w = tw.world;
        w.beginBuild();
        eye = &w.createObject("Eye");
        eye->setTag("MainCamera");
        eye->addComponent<Camera>();
        canvas = &w.createObject("Canvas");
        canvas->transform().setPosition({0, 0, 10});
        canvas->transform().setLocalScale({0.01f, 0.01f, 0.01f});
        canvas->addComponent<Canvas>();
        events = &w.createObject("EventSystem").addComponent<EventSystem>();
        SceneObject& reticleObject = w.createObject("Reticle");
        reticle = &reticleObject.addComponent<RadialReticle>();
        radialImage = &w.createObject("Radial", &reticleObject).addComponent<Image>();
        reticle->_reticleTransform = &reticleObject;
        reticle->_camera = eye;
        reticle->_radialImage = radialImage;
        controller = &w.createObject("Gaze").addComponent<VRGazeController>();
        controller->_reticle = reticle;
        controller->_eventSystem = events;
        w.endBuild({eye, canvas, &events->object(), &reticleObject, &controller->object()});
    }

    // A gaze-selectable element on the canvas, with the controls its kind calls for.
    enum class Kind { Plain, Button, SelectableOnly };
    VRTargetItem& addItem(const std::string& name, Vec3 canvasPosition, Kind kind = Kind::Plain) {
        SceneObject& o = addImage(name, canvasPosition);
        if (kind == Kind::Button) o.addComponent<Button>();
        if (kind == Kind::SelectableOnly) o.addComponent<Selectable>();
        return o.addComponent<VRTargetItem>();
    }
    SceneObject& addImage(const std::string& name, Vec3 canvasPosition) {
        SceneObject& o = tw.world.createObject(name, canvas);
        o.transform().setLocalPosition(canvasPosition);
        o.addComponent<Image>();
        return o;
    }

    // Records the three gaze events of an item, in order, into `log`.
    void recordEvents(VRTargetItem& item, const std::string& name) {
        item.m_gazeEnterEvent.addListener([this, name] { log.push_back("enter " + name); });
        item.m_gazeExitEvent.addListener([this, name] { log.push_back("exit " + name); });
        item.m_completionEvent.addListener([this, name] { log.push_back("complete " + name); });
    }

    void step(int frames = 1) { tw.step(frames, kFrame); }
    void lookAway() { eye->transform().setEulerAngles({0, 180, 0}); }
    void lookAt(float worldX) {
        eye->transform().setEulerAngles({0, 0, 0});
        eye->transform().setPosition({worldX, 0, 0});
    }

    TestWorld tw;
    SceneObject* eye = nullptr;
    SceneObject* canvas = nullptr;
    EventSystem* events = nullptr;
    RadialReticle* reticle = nullptr;
    Image* radialImage = nullptr;
    VRGazeController* controller = nullptr;
    std::vector<std::string> log;
};

}  // namespace dm::test
