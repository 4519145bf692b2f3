// Where a mesh is drawn: an object's world pose with the animated poses of it and
// of its parents laid over (so a walking torso carries what it holds), then the
// renderer's own mesh pose. The game's transforms stay as they are.
#pragma once

#include "platform/core/math.hpp"

#include <glm/mat4x4.hpp>

namespace dm {

class Renderer;
class SceneObject;

glm::mat4 poseMatrix(Vec3 position, Quat rotation, Vec3 scale);
glm::mat4 drawnObjectMatrix(const SceneObject& object, float now);
glm::mat4 drawnMeshMatrix(const Renderer& renderer, float now);

}  // namespace dm
