// The content compiler over any bytes, read as a scene and as a template placed
// in a scene, beside the game's settings and those of its templates and data
// assets the input names (directly or through them, so each run stays quick):
// a content error or a compiled tree, never a crash, a hang or a library
// exception.
#include "fuzz_support.hpp"

#include "game/game_registry.hpp"
#include "platform/content/content.hpp"
#include "platform/engine.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace {

struct Piece {
    bool isTemplate = false;
    std::string text;
    std::set<std::string> mentions;  // other pieces named in the text
};

struct Fixture {
    dm::ComponentRegistry registry;
    dm::Settings settings;
    std::map<std::string, Piece> pieces;

    Fixture() {
        dm::registerPlatformComponents(registry);
        dm::registerGameComponents(registry);
        const auto dir = dm::fuzz::contentDir();
        settings = dm::parseSettings(dm::fuzz::readFile(dir / "settings.json"), "settings.json");
        for (const char* folder : {"assets", "templates"})
            for (const auto& e : std::filesystem::directory_iterator(dir / folder))
                pieces[e.path().stem().string()] = {std::string(folder) == "templates", dm::fuzz::readFile(e.path()), {}};
        for (auto& [name, piece] : pieces) piece.mentions = mentionedIn(piece.text);
    }
    std::set<std::string> mentionedIn(std::string_view text) const {
        std::set<std::string> out;
        for (const auto& [name, piece] : pieces)
            if (text.find("\"" + name + "\"") != std::string_view::npos) out.insert(name);
        return out;
    }
    std::unique_ptr<dm::Content> contentFor(std::string_view text) const {
        std::set<std::string> needed, next = mentionedIn(text);
        while (!next.empty()) {
            std::string name = *next.begin();
            next.erase(next.begin());
            if (!needed.insert(name).second) continue;
            for (const std::string& m : pieces.at(name).mentions) next.insert(m);
        }
        auto c = std::make_unique<dm::Content>(registry);
        c->setSettings(settings);
        for (const std::string& name : needed) {
            const Piece& p = pieces.at(name);
            if (p.isTemplate)
                c->addTemplateText(name, p.text, name + ".json");
            else
                c->addAssetText(name, p.text, name + ".json");
        }
        return c;
    }
};

void compileOrRefuse(dm::Content& content) {
    try {
        content.compile();
    } catch (const dm::ContentError& e) {
        if (std::getenv("DUSKMERE_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n", e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Fixture fixture;
    const std::string_view text = dm::fuzz::bytes(data, size);
    {
        auto content = fixture.contentFor(text);
        content->addSceneText(text, "fuzz-scene.json");
        compileOrRefuse(*content);
    }
    {
        auto content = fixture.contentFor(text);
        content->addTemplateText("Fuzz", text, "Fuzz.json");
        content->addSceneText(R"({"objects": [{"template": "Fuzz", "name": "Copy"}]})", "placement.json");
        compileOrRefuse(*content);
    }
    return 0;
}
