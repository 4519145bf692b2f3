// Drawn matrices: transform chain, animator poses, mesh pose.
#include "platform/render/drawn_pose.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/renderer.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace dm {

// Builds model matrices by walking up the parent chain, so an ancestor's transform and animated
// pose carry down to its children. The renderer's own mesh pose multiplies last, nearest the
// vertices.
glm::mat4 poseMatrix(Vec3 position, Quat rotation, Vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

glm::mat4 drawnObjectMatrix(const SceneObject& object, float now) {
    const Transform& t = object.transform();
    glm::mat4 m = poseMatrix(t.localPosition(), t.localRotation(), t.localScale());
    if (const Animator* a = object.getComponent<Animator>(); a && a->clips) {
        Pose p = a->pose(now);
        // The pose goes on the right, so it acts inside the object's local frame, after the
        // authored transform has placed it.
        m = m * poseMatrix(p.position, p.rotation, p.scale);
    }
    const SceneObject* parent = object.parent();
    return parent ? drawnObjectMatrix(*parent, now) * m : m;
}

glm::mat4 drawnMeshMatrix(const Renderer& r, float now) {
    return drawnObjectMatrix(r.object(), now) * poseMatrix(r.meshOffset, euler(r.meshRotation), r.meshScale);
}

}  // namespace dm
