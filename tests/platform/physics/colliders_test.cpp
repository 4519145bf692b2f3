// Collider and body data: validation of content values, the guard at run time,
// navigation triangles, static or carried, and the content names.
#include "physics_scene.hpp"

#include "platform/content/registry.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_registry.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dm {
namespace {

using test::PhysicsScene;

// Checks physics components at three levels: bare objects asked to validate() themselves, objects
// simulated or queried in a PhysicsScene, and types created by name from a ComponentRegistry. The
// validation cases are rows of this type, whose factories come from made() and give a fresh
// component on each call. The remaining tests set fields directly or through setters, then read
// positions, log lines, appended triangles or field names.
struct BadValue {
    const char* name;
    std::function<std::unique_ptr<Component>()> make;
    const char* field;  // named in the message; null when the values are fine
};

// T has to be named at the call, since it cannot be deduced from a lambda passed as a
// std::function.
template <class T>
std::function<std::unique_ptr<Component>()> made(std::function<void(T&)> set) {
    // The closure holds its own copy of set, so the factory outlives the call that made it.
    return [set] {
        auto c = std::make_unique<T>();
        set(*c);
        return std::unique_ptr<Component>(std::move(c));
    };
}

TEST(CollidersTest, BadFieldValuesAreReportedNamingTheField) {
    const BadValue cases[] = {
        {"box defaults", made<BoxCollider>([](BoxCollider&) {}), nullptr},
        {"negative size", made<BoxCollider>([](BoxCollider& b) { b.size = {1, -2, 1}; }), "size"},
        {"negative radius", made<SphereCollider>([](SphereCollider& s) { s.radius = -1; }), "radius"},
        {"capsule defaults", made<CapsuleCollider>([](CapsuleCollider&) {}), nullptr},
        {"negative height", made<CapsuleCollider>([](CapsuleCollider& c) { c.height = -1; }), "height"},
        {"no such axis", made<CapsuleCollider>([](CapsuleCollider& c) { c.direction = 3; }), "direction"},
        {"half a triangle", made<MeshCollider>([](MeshCollider& m) { m.setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1}); }),
         "triangles"},
        {"index past the vertices",
         made<MeshCollider>([](MeshCollider& m) { m.setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}); }),
         "triangles"},
        {"body defaults", made<Rigidbody>([](Rigidbody&) {}), nullptr},
        {"massless dynamic body", made<Rigidbody>([](Rigidbody& r) { r.setMass(0); }), "mass"},
        {"massless kinematic body", made<Rigidbody>([](Rigidbody& r) {
             // The same zero mass is refused in the row above; only a dynamic body needs a mass.
             r.setMass(0);
             r.setKinematic(true);
         }),
         nullptr},
        {"negative drag", made<Rigidbody>([](Rigidbody& r) { r.setDrag(-1); }), "drag"},
    };
    for (const BadValue& c : cases) {
        // The component belongs to no object or world here, so validate() must manage with the
        // field values alone.
        std::string problem = c.make()->validate();
        // rfind with position 0 matches only at the start, so the message has to begin with the
        // field's name, not just contain it.
        if (!c.field)
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_EQ(problem.rfind(c.field, 0), 0u) << c.name << ": " << problem;
    }
}

TEST(CollidersTest, BadValuesAtRunTimeAreLoggedAndSimulatedSafely) {
    PhysicsScene s;
    s.box("ground", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject& ball = s.w.make("ball");
    ball.transform().setPosition({0, 3, 0});
    // Fields and setters take bad values without complaint; the guard acts later, when the scene
    // runs.
    ball.addComponent<SphereCollider>().radius = -1;
    ball.addComponent<Rigidbody>().setMass(0);
    // One vertex and an index of 5: this mesh has no usable triangle, and stepping must still go
    // through.
    s.w.make("empty").addComponent<MeshCollider>().setMesh({{0, 0, 0}}, {0, 0, 5});
    s.steps(100);
    // The ground's top is at y = 0. The bound leaves room for a ball whose centre rests at or
    // slightly under the surface, but not for one that fell through.
    EXPECT_GT(ball.transform().position().y, -0.5f) << "still lands";
    // Looks for a part of a line, so text before or after the message does not matter.
    auto logged = [&](const std::string& text) {
        return std::any_of(s.w.logLines.begin(), s.w.logLines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("'ball': radius must not be negative"));
    EXPECT_TRUE(logged("'ball': mass must be above 0"));
    EXPECT_TRUE(logged("'empty': triangles"));
}

// Navigation rasterises these: a box gives its 8 corners and 12 outward triangles.
TEST(CollidersTest, ABoxGivesTwelveOutwardTrianglesAtItsWorldCorners) {
    PhysicsScene s;
    SceneObject& o = s.w.make("crate");
    o.transform().setPosition({10, 2, -3});
    o.transform().setRotation(euler(0, 30, 10));
    o.transform().setLocalScale({2, 2, 2});
    BoxCollider& box = o.addComponent<BoxCollider>();
    box.center = {0, 0.5f, 0};
    box.size = {1, 2, 3};
    std::vector<Vec3> vertices{{0, 0, 0}};  // already there: indices must skip it
    std::vector<int> indices;
    box.appendWorldTriangles(vertices, indices);
    // The one vertex already there plus 8 corners; 12 triangles of 3 make the 36 indices.
    ASSERT_EQ(vertices.size(), 9u);
    ASSERT_EQ(indices.size(), 36u);
    // The collider's offset is scaled and turned with the object, so the centre has to go through
    // the transform.
    const Vec3 centre = o.transform().transformPoint(box.center);
    // Size {1, 2, 3} at scale 2 gives half extents of 1, 2 and 3, so each corner is sqrt(14),
    // about 3.74, from the centre, however the box is turned.
    for (std::size_t i = 1; i < vertices.size(); ++i)
        EXPECT_NEAR(glm::length(vertices[i] - centre), std::sqrt(1.0f + 4 + 9), 1e-4f);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        // Index 0 is the earlier vertex; an index below 1 would mean the box ignored what the list
        // held.
        ASSERT_GE(indices[t], 1);
        Vec3 a = vertices[static_cast<std::size_t>(indices[t])], b = vertices[static_cast<std::size_t>(indices[t + 1])],
             c = vertices[static_cast<std::size_t>(indices[t + 2])];
        // The normal from the winding must point the same way as the line from the box's centre to
        // the triangle's middle; swapping two indices would turn the sign.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0) << "triangle " << t / 3;
    }
}

TEST(CollidersTest, AMeshGivesItsOwnValidTrianglesInWorldSpace) {
    PhysicsScene s;
    SceneObject& o = s.w.make("floor");
    o.transform().setPosition({0, 1, 0});
    MeshCollider& mesh = o.addComponent<MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // The second triangle names vertex 7 of three and is left out; the first keeps its winding.
    mesh.triangles = {0, 2, 1, 0, 1, 7};
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    mesh.appendWorldTriangles(vertices, indices);
    EXPECT_EQ(indices, (std::vector<int>{0, 2, 1}));
    // Local {0, 0, 1} raised by the object's y of 1.
    EXPECT_EQ(vertices[2], Vec3(0, 1, 1));
}

TEST(CollidersTest, AColliderIsStaticUnlessAnEnabledBodyIsOnItsObjectOrAbove) {
    PhysicsScene s;
    SceneObject& root = s.w.make("root");
    SceneObject& child = s.w.make("child", &root);
    // The collider sits on the child and the body goes on the root, so the search has to climb.
    Collider& collider = child.addComponent<SphereCollider>();
    EXPECT_TRUE(collider.isStatic());
    Rigidbody& body = root.addComponent<Rigidbody>();
    EXPECT_FALSE(collider.isStatic());
    EXPECT_EQ(collider.attachedRigidbody(), &body);
    // No step runs between these checks: the answer must follow the body's state at once, and a
    // disabled body counts as none.
    body.setEnabled(false);
    EXPECT_TRUE(collider.isStatic());
}

TEST(CollidersTest, ContentNamesTheTypesAndTheirFields) {
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    // The lists are compared in order, so adding, renaming or moving a described field fails here
    // until its row follows.
    const std::pair<const char*, std::vector<std::string>> expected[] = {
        {"BoxCollider", {"isTrigger", "walkable", "friction", "center", "size"}},
        {"SphereCollider", {"isTrigger", "walkable", "friction", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "walkable", "friction", "center", "radius", "height", "direction"}},
        {"MeshCollider", {"isTrigger", "walkable", "friction", "vertices", "triangles"}},
        {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotation"}},
    };
    for (const auto& [type, fields] : expected) {
        const ComponentType* t = registry.find(type);
        // Stops the test at an unregistered type, because t is dereferenced next.
        ASSERT_NE(t, nullptr) << type;
        FieldList list;
        t->create()->describe(list);
        std::vector<std::string> names;
        for (const FieldInfo& f : list.fields) names.emplace_back(f.name);
        EXPECT_EQ(names, fields) << type;
    }
}

}  // namespace
}  // namespace dm
