// The game's art as shipped: every renderer in every scene and template draws a
// mesh that loads with a material, its textures and every interface sprite exist, clips and sets are whole,
// every solid body is drawn, and no two enemy kinds look alike.
#include "platform/physics/collider.hpp"
#include "platform/render/animation_clip.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/render_resources.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/image.hpp"
#include "support/content_world.hpp"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace dm {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so no byte is translated. A file that can't be opened gives an empty string
// rather than an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares only the eight signature bytes at the very start; the image itself is not decoded. A
// missing file reads as empty and so fails too, which lets one call check both existence and
// format.
bool isPng(const fs::path& p) { return readFile(p).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// A model as the renderer reads it, and the colour covering most of it.
struct Model {
    // Empty means the model is usable; otherwise mainColor keeps its black default and means
    // nothing.
    std::string problem;
    glm::vec3 mainColor{0, 0, 0};
};

// Turns a MeshError into text, so one bad model becomes an entry in a fault list instead of ending
// the walk over the content. Other exceptions still get through.
Model readModel(RenderResources& resources, const std::string& name) {
    Model m;
    try {
        const MeshData& mesh = resources.mesh(name);
        // Counts triangle corners by exact tint, not area: ten red triangles and four grey ones
        // give 30 against 12, so red wins whatever their sizes. Indices are counted rather than
        // vertices, so a vertex shared by three triangles weighs three times.
        std::map<std::array<float, 3>, std::size_t> share;
        for (std::uint32_t i : mesh.indices) ++share[{mesh.vertices[i].tint.r, mesh.vertices[i].tint.g, mesh.vertices[i].tint.b}];
        // Must come before max_element, which would return end() for an empty map, and that can't
        // be dereferenced.
        if (share.empty()) return {"no triangles"};
        auto most = std::max_element(share.begin(), share.end(), [](auto& a, auto& b) { return a.second < b.second; });
        m.mainColor = {most->first[0], most->first[1], most->first[2]};
    } catch (const MeshError& e) {
        m.problem = e.what();
    }
    return m;
}

// The test framework builds a new fixture for each test, so the world and the model cache start
// afresh every time. The walks hand objects to a callback by reference; the tests keep only
// strings and colours from them, never the objects.
struct ArtContent : ::testing::Test {
    // Calls f on the parent before its children, in order. The enemy test relies on this to decide
    // which model comes first.
    void visit(const SceneObject& o, const std::function<void(const SceneObject&)>& f) {
        f(o);
        for (const auto& c : o.children()) visit(*c, f);
    }
    // Every object of every scene and of every template copy.
    void everyObject(const std::function<void(const SceneObject&)>& f) {
        for (int scene = 0; scene < w.world->sceneCount(); ++scene) {
            w.load(scene);
            for (const auto& root : w.world->roots()) visit(*root, f);
        }
        // Runs after the scene loop, so the copies join the world as the last scene left it.
        // Templates are looked up by file name without extension, so a new file in the folder is
        // covered without a change here.
        for (const auto& entry : fs::directory_iterator(content / "templates")) {
            TemplateRef t = w.content->findTemplate(entry.path().stem().string());
            visit(w.world->instantiate(*t.target, {0, -500, 0}, identityQuat), f);
        }
    }
    // Looks at the object and everything below it, so a body may carry its mesh on a child. A mesh
    // on its parent doesn't count.
    bool drawn(const SceneObject& o) {
        if (auto* r = o.getComponent<Renderer>(); r && !r->mesh.empty()) return true;
        for (const auto& c : o.children())
            if (drawn(*c)) return true;
        return false;
    }
    std::string meshProblem(const std::string& mesh) {
        // Inserts an empty Model only when the name is new, so each mesh is read once per test,
        // failures included. Afterwards models[mesh] holds its colour as well.
        auto [at, fresh] = models.try_emplace(mesh);
        if (fresh) at->second = readModel(resources, mesh);
        return at->second.problem;
    }

    // Declared before resources, which is initialised from it; members are built in declaration
    // order.
    fs::path content = test::sourceContent();
    test::ContentWorld w;
    RenderResources resources{content};
    std::map<std::string, Model> models;
};

TEST_F(ArtContent, EveryRendererDrawsALoadableMeshWithAMaterialAndItsTexturesExist) {
    std::vector<std::string> faults;
    everyObject([&](const SceneObject& o) {
        for (const Renderer* r : o.getComponents<Renderer>()) {
            if (r->mesh.empty()) faults.push_back(o.path() + ": a renderer without a mesh");
            else if (std::string p = meshProblem(r->mesh); !p.empty()) faults.push_back(o.path() + ": " + r->mesh + ": " + p);
            // A material is required, but an empty texture name is accepted as untextured.
            const Material* m = r->sharedMaterial();
            if (!m) faults.push_back(o.path() + ": a renderer without a material");
            else if (!m->mainTexture.empty() && !isPng(content / m->mainTexture))
                faults.push_back(o.path() + ": texture " + m->mainTexture + " is not a PNG");
        }
        // A sprite is a bare name completed with folder and extension, while material and particle
        // textures are paths relative to the content folder.
        if (const auto* img = o.getComponent<Image>(); img && !img->sprite.empty() &&
                                                        !isPng(content / "sprites" / (img->sprite + ".png")))
            faults.push_back(o.path() + ": no sprite " + img->sprite);
        if (const auto* fx = o.getComponent<ParticleSystem>(); fx && !fx->texture.empty() && !isPng(content / fx->texture))
            faults.push_back(o.path() + ": particle texture " + fx->texture + " is not a PNG");
        // The set is checked as a whole, then each clip in it. A clip fault is listed once per
        // animator that uses it, so the count can exceed the number of bad clips.
        if (const auto* a = o.getComponent<Animator>(); a && a->clips) {
            if (std::string p = a->clips->problem(); !p.empty()) faults.push_back(o.path() + ": " + p);
            for (const auto& clip : a->clips->clips)
                if (clip && !clip->problem().empty()) faults.push_back(clip->assetName() + ": " + clip->problem());
        }
    });
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

TEST_F(ArtContent, EverySolidBodyIsDrawnAndKillVolumesAreNot) {
    std::vector<std::string> faults;
    everyObject([&](const SceneObject& o) {
        const Collider* c = o.getComponent<Collider>();
        if (!c || c->isTrigger) return;
        bool killVolume = o.name() == "KillVolume";
        // Equal values are the fault: drawn and a kill volume, or not drawn and an ordinary body.
        if (drawn(o) == killVolume) faults.push_back(o.path() + (killVolume ? ": a kill volume is drawn" : ": not drawn"));
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

TEST_F(ArtContent, NoTwoEnemyKindsShareAModelOrAColourFamily) {
    const char* kinds[] = {"RangedEnemy", "Chaser", "Patroller", "TwoPointWalker", "BurstTurret", "HardTurret",
                           "RayTurret", "Boss"};
    std::map<std::string, std::string> modelOwner;
    std::vector<std::pair<std::string, glm::vec3>> colours;
    for (const char* kind : kinds) {
        SceneObject& copy = w.world->instantiate(*w.content->findTemplate(kind).target, {0, -500, 0}, identityQuat);
        std::string main;
        std::size_t count = 0;
        visit(copy, [&](const SceneObject& o) {
            const Renderer* r = o.getComponent<Renderer>();
            // Built-in meshes may be shared between kinds, and inactive objects are left out, so
            // neither counts as a kind's own model.
            if (!r || !o.activeInHierarchy() || isBuiltinMesh(r->mesh)) return;
            // The first kind to use a mesh owns it; the same kind may use it again.
            auto [owner, fresh] = modelOwner.try_emplace(r->mesh, kind);
            EXPECT_TRUE(fresh || owner->second == kind) << kind << " and " << owner->second << " share " << r->mesh;
            if (count++ == 0) main = r->mesh;
        });
        ASSERT_FALSE(main.empty()) << kind << " draws no model of its own";
        // Also fills the cache entry read on the next line; without it, operator[] would insert a
        // black model.
        ASSERT_EQ(meshProblem(main), "") << main;
        colours.emplace_back(kind, models[main].mainColor);
    }
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            auto [a, ca] = colours[i];
            auto [b, cb] = colours[j];
            // Straight-line distance between tints: (0.8, 0.2, 0.2) and (0.7, 0.3, 0.2) are about
            // 0.14 apart and fail, while (0.6, 0.3, 0.2) is about 0.22 from the first and passes.
            // The eight kinds make 28 pairs.
            float d = glm::length(ca - cb);
            EXPECT_GT(d, 0.2f) << a << " and " << b << " are drawn in nearly the same colour";
        }
}

}  // namespace
}  // namespace dm
