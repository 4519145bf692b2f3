// Camera rays through screen pixels and the choice of the main camera.
#include "platform/core/scene_object.hpp"
#include "platform/render/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace dm {
namespace {

// Poses one camera in a world, compares its rays with directions worked out by hand, then removes
// candidates one by one to see which camera is picked as main. The expected directions are written
// in the camera's own axes and turned by the pose, so one table serves every pose. Vectors are
// compared per component within 1e-5, and the message names the pixel that failed.
void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(CameraTest, ScreenPointToRayMapsPixelsOntoTheViewFrustum) {
    struct Case {
        float fov;
        int width, height;
        Vec2 pixel;
        Vec3 local;  // expected direction in the camera's own axes, before normalising
    };
    const float t30 = std::tan(glm::radians(30.0f));
    // At 90 degrees the half height at depth 1 is tan 45 = 1, and 200 x 100 pixels make the half
    // width 2. Pixel x 150 lies halfway from the centre to the right edge, so its direction is 0.5
    // * 2 = 1.
    const Case cases[] = {
        {90, 200, 100, {100, 50}, {0, 0, 1}},   // centre: the forward axis
        {90, 200, 100, {0, 0}, {-2, -1, 1}},    // bottom-left; the aspect widens x
        {90, 200, 100, {200, 100}, {2, 1, 1}},  // top-right
        {90, 200, 100, {0, 100}, {-2, 1, 1}},   // top-left
        {90, 200, 100, {150, 50}, {1, 0, 1}},   // halfway to the right edge
        {60, 100, 100, {50, 100}, {0, t30, 1}}, // top centre: half the vertical angle up
    };
    World world;
    SceneObject& o = world.createObject("Eye");
    Camera& cam = o.addComponent<Camera>();
    const struct {
        Vec3 position;
        Quat rotation;
    } poses[] = {{{0, 0, 0}, identityQuat}, {{1, 2, 3}, euler(0, 90, 0)}, {{-4, 0, 7}, euler(30, -45, 10)}};
    for (const auto& pose : poses) {
        o.transform().setPositionAndRotation(pose.position, pose.rotation);
        for (const Case& c : cases) {
            cam.fieldOfView = c.fov;
            Ray ray = cam.screenPointToRay(c.pixel, c.width, c.height);
            std::string what = "pixel (" + std::to_string(c.pixel.x) + ", " + std::to_string(c.pixel.y) + ")";
            expectNear(ray.origin, pose.position, what);
            expectNear(ray.direction, pose.rotation * glm::normalize(c.local), what);
        }
    }
}

TEST(CameraTest, MainIsTheFirstLiveCameraOnAMainCameraObject) {
    World world;
    auto make = [&](const char* name, const char* tag) -> Camera& {
        SceneObject& o = world.createObject(name);
        o.setTag(tag);
        return o.addComponent<Camera>();
    };
    // The cameras that must be passed over are created before the two usable ones, so simply
    // taking the first camera would fail.
    make("Untagged", "Untagged");
    Camera& disabled = make("Disabled", "MainCamera");
    disabled.setEnabled(false);
    Camera& inactive = make("Inactive", "MainCamera");
    inactive.object().setActive(false);
    Camera& first = make("First", "MainCamera");
    Camera& second = make("Second", "MainCamera");

    EXPECT_EQ(Camera::main(world), &first);
    // The two usable cameras are lost in different ways, one by its object and one by its own
    // switch. With none left the answer is null.
    first.object().setActive(false);
    EXPECT_EQ(Camera::main(world), &second);
    second.setEnabled(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

}  // namespace
}  // namespace dm
