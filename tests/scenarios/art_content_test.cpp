// The game's art as shipped: every renderer in every scene and template draws a
// mesh that loads with a material, its textures and every interface sprite exist, clips and sets are whole,
// every solid body is drawn, and no two enemy kinds look alike.
#include "platform/physics/collider.hpp"
#include "platform/render/animation_clip.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/material.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/image.hpp"
#include "support/content_world.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace dm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::set<std::string> kBuiltInMeshes = {"cube", "sphere", "capsule", "cylinder", "plane", "quad"};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string base64(std::string_view text) {
    std::string out;
    int bits = 0, acc = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (v < 0) continue;
        acc = (acc << 6) | v;
        if ((bits += 6) >= 8) out.push_back(static_cast<char>((acc >> (bits -= 8)) & 0xFF));
    }
    return out;
}

// What a loader needs of one of our models: glTF 2.0, its embedded buffer
// whole, every triangle list's accessors inside it, a material for each.
struct Model {
    std::string problem;
    std::array<float, 3> mainColor{};  // the colour covering the most triangles
};

Model readModel(const fs::path& file) {
    Model m;
    json doc = json::parse(readFile(file), nullptr, false);
    if (doc.is_discarded() || doc["asset"]["version"] != "2.0") return {"not a glTF 2.0 file"};
    std::string uri = doc["buffers"][0]["uri"];
    std::string blob = base64(uri.substr(uri.find(',') + 1));
    if (blob.size() != doc["buffers"][0]["byteLength"].get<std::size_t>()) return {"buffer length differs"};
    std::size_t most = 0;
    for (const json& prim : doc["meshes"][0]["primitives"]) {
        for (const char* attribute : {"POSITION", "NORMAL"}) {
            const json& acc = doc["accessors"][prim["attributes"][attribute].get<std::size_t>()];
            const json& view = doc["bufferViews"][acc["bufferView"].get<std::size_t>()];
            std::size_t end = view["byteOffset"].get<std::size_t>() + view["byteLength"].get<std::size_t>();
            if (acc["count"].get<std::size_t>() * 12 > view["byteLength"].get<std::size_t>() || end > blob.size())
                return {std::string(attribute) + " reaches past its buffer"};
        }
        std::size_t count = doc["accessors"][prim["attributes"]["POSITION"].get<std::size_t>()]["count"];
        if (count % 3 != 0) return {"a triangle list of " + std::to_string(count) + " vertices"};
        const json& material = doc["materials"].at(prim["material"].get<std::size_t>());
        if (count > most) {
            most = count;
            for (int i = 0; i < 3; ++i) m.mainColor[i] = material["pbrMetallicRoughness"]["baseColorFactor"][i];
        }
    }
    if (most == 0) m.problem = "no triangles";
    return m;
}

bool isPng(const fs::path& p) { return readFile(p).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

struct ArtContent : ::testing::Test {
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
        for (const auto& entry : fs::directory_iterator(content / "templates")) {
            TemplateRef t = w.content->findTemplate(entry.path().stem().string());
            visit(w.world->instantiate(*t.target, {0, -500, 0}, identityQuat), f);
        }
    }
    bool drawn(const SceneObject& o) {
        if (auto* r = o.getComponent<Renderer>(); r && !r->mesh.empty()) return true;
        for (const auto& c : o.children())
            if (drawn(*c)) return true;
        return false;
    }
    std::string meshProblem(const std::string& mesh) {
        if (kBuiltInMeshes.count(mesh)) return {};
        auto [at, fresh] = models.try_emplace(mesh);
        if (fresh) at->second = fs::exists(content / mesh) ? readModel(content / mesh) : Model{"no such file"};
        return at->second.problem;
    }

    fs::path content = test::sourceContent();
    test::ContentWorld w;
    std::map<std::string, Model> models;
};

TEST_F(ArtContent, EveryRendererDrawsALoadableMeshWithAMaterialAndItsTexturesExist) {
    std::vector<std::string> faults;
    everyObject([&](const SceneObject& o) {
        for (const Renderer* r : o.getComponents<Renderer>()) {
            if (r->mesh.empty()) faults.push_back(o.path() + ": a renderer without a mesh");
            else if (std::string p = meshProblem(r->mesh); !p.empty()) faults.push_back(o.path() + ": " + r->mesh + ": " + p);
            const Material* m = r->sharedMaterial();
            if (!m) faults.push_back(o.path() + ": a renderer without a material");
            else if (!m->mainTexture.empty() && !isPng(content / m->mainTexture))
                faults.push_back(o.path() + ": texture " + m->mainTexture + " is not a PNG");
        }
        if (const auto* img = o.getComponent<Image>(); img && !img->sprite.empty() &&
                                                        !isPng(content / "sprites" / (img->sprite + ".png")))
            faults.push_back(o.path() + ": no sprite " + img->sprite);
        if (const auto* fx = o.getComponent<ParticleSystem>(); fx && !fx->texture.empty() && !isPng(content / fx->texture))
            faults.push_back(o.path() + ": particle texture " + fx->texture + " is not a PNG");
        if (const auto* a = o.getComponent<Animator>(); a && a->clips) {
            if (std::string p = a->clips->problem(); !p.empty()) faults.push_back(o.path() + ": " + p);
            for (const auto& clip : a->clips->clips)
                if (clip && !clip->problem().empty()) faults.push_back(clip->assetName() + ": " + clip->problem());
        }
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

TEST_F(ArtContent, EverySolidBodyIsDrawnAndKillVolumesAreNot) {
    std::vector<std::string> faults;
    everyObject([&](const SceneObject& o) {
        const Collider* c = o.getComponent<Collider>();
        if (!c || c->isTrigger) return;
        bool killVolume = o.name() == "KillVolume";
        if (drawn(o) == killVolume) faults.push_back(o.path() + (killVolume ? ": a kill volume is drawn" : ": not drawn"));
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

TEST_F(ArtContent, NoTwoEnemyKindsShareAModelOrAColourFamily) {
    const char* kinds[] = {"RangedEnemy", "Chaser", "Patroller", "TwoPointWalker", "BurstTurret", "HardTurret",
                           "RayTurret", "Boss"};
    std::map<std::string, std::string> modelOwner;
    std::vector<std::pair<std::string, std::array<float, 3>>> colours;
    for (const char* kind : kinds) {
        SceneObject& copy = w.world->instantiate(*w.content->findTemplate(kind).target, {0, -500, 0}, identityQuat);
        std::string main;
        std::size_t count = 0;
        visit(copy, [&](const SceneObject& o) {
            const Renderer* r = o.getComponent<Renderer>();
            if (!r || !o.activeInHierarchy() || kBuiltInMeshes.count(r->mesh)) return;
            auto [owner, fresh] = modelOwner.try_emplace(r->mesh, kind);
            EXPECT_TRUE(fresh || owner->second == kind) << kind << " and " << owner->second << " share " << r->mesh;
            if (count++ == 0) main = r->mesh;
        });
        ASSERT_FALSE(main.empty()) << kind << " draws no model of its own";
        ASSERT_EQ(meshProblem(main), "") << main;
        colours.emplace_back(kind, models[main].mainColor);
    }
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            auto [a, ca] = colours[i];
            auto [b, cb] = colours[j];
            float d = std::hypot(ca[0] - cb[0], ca[1] - cb[1], ca[2] - cb[2]);
            EXPECT_GT(d, 0.2f) << a << " and " << b << " are drawn in nearly the same colour";
        }
}

}  // namespace
}  // namespace dm
