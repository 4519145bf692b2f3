// A small scene from JSON text for drawing tests: the render components and the UI,
// content checked through the render resources of a temporary content folder.
#pragma once

#include "platform/content/content.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/render/draw_list_builder.hpp"
#include "platform/render/render_resources.hpp"
#include "support/program.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dm::test {

// A head camera at the origin looking along +Z, on a dark sky, with `objects` (a
// JSON list body) after it.
inline std::string renderScene(const std::string& objects, float fieldOfView = 60) {
    std::string head = R"({"name": "Head", "tag": "MainCamera",
        "components": [{"type": "Camera", "fieldOfView": )" + std::to_string(fieldOfView) + R"(, "nearClipPlane": 0.1}]},
      {"name": "Light", "components": [{"type": "SceneLighting", "skyZenith": [0.02, 0.02, 0.05],
        "skyHorizon": [0.02, 0.02, 0.05], "groundAmbient": [0.02, 0.02, 0.05]}]})";
    return R"({"objects": [)" + head + (objects.empty() ? "" : ", " + objects) + "]}";
}

struct RenderScene {
    RenderScene() : resources(dir.path) { registerPlatformComponents(registry); }

    // Compiles the scene (and material assets, name to JSON text) and loads it.
    // Files the scene names go into `dir` first.
    void load(const std::string& sceneText, const std::vector<std::pair<std::string, std::string>>& assets = {},
              Settings settings = {}) {
        content = std::make_unique<Content>(registry);
        content->setSettings(std::move(settings));
        content->setResourceCheck(&resources);
        for (const auto& [name, text] : assets) content->addAssetText(name, text, name + ".json");
        content->addSceneText(sceneText, "scene.json");
        content->compile();
        world = std::make_unique<World>(content->settings());
        world->setSceneSource(content.get());
        world->loadSceneNow(0);
    }
    // Builds the draw list for a view; the world runs one frame first so UI tints settle.
    const DrawList& build(const ViewConfig& config, const FontAtlas* font = nullptr) {
        world->frame(1.0 / 60);
        DrawListBuilder builder(resources, font);
        builder.build(*world, config, list);
        return list;
    }

    TempDir dir;  // the content folder: textures and models tests write
    RenderResources resources;
    ComponentRegistry registry;
    std::unique_ptr<Content> content;
    std::unique_ptr<World> world;
    DrawList list;
};

}  // namespace dm::test
