// A triangle-mesh collider for level geometry, in object space. Meant to be static:
// on a moving body it collides by its triangles but weighs like its bounding box.
#pragma once

#include "platform/physics/collider.hpp"

namespace dm {

class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // index triples into vertices

    // At run time replace the mesh through this: it rebuilds the shape.
    void setMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles);

    ColliderShape worldShape() const override;
    void describe(Fields& f) override;
    std::string validate() const override;

protected:
    void appendTriangles(std::vector<Vec3>& out, std::vector<int>& indices) const override;
};

}  // namespace dm
