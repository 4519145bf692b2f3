// The game's content: settings, the build's scene list, templates, data assets and
// scenes, all read and checked before anything runs.
#pragma once

#include "platform/content/registry.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dm {

// Bad content: names the file, the object path and the field where known.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string objectPath, std::string field, const std::string& what);
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }
    const std::string& field() const { return field_; }
    // What is wrong, without file, object and field.
    const std::string& detail() const { return detail_; }

private:
    std::string file_, objectPath_, field_, detail_;
};

// A setting given on the command line: a dotted key and a value (JSON, or a bare string).
using SettingOverride = std::pair<std::string, std::string>;

// A setting override that names no setting or gives it a bad value: the fault is
// the command line's, so the message names the flag, not settings.json.
class SettingOverrideError : public ContentError {
public:
    SettingOverrideError(const SettingOverride& o, const ContentError& e);
};

// Reads settings.json text, with overrides applied first.
Settings parseSettings(std::string_view text, const std::string& file, const std::vector<SettingOverride>& overrides = {});

// Checks that the files and names a component or asset refers to (meshes,
// textures) exist, for the loader to report with the file and object path.
class ResourceCheck {
public:
    virtual ~ResourceCheck() = default;
    // Empty when fine, otherwise what is wrong.
    virtual std::string component(const Component&) const { return {}; }
    virtual std::string asset(const DataAsset&) const { return {}; }
};

struct CompiledTree;
class CompiledTemplate;

class Content : public SceneSource {
public:
    explicit Content(const ComponentRegistry& registry);
    ~Content() override;

    // Reads a whole content folder: settings.json, build.json, templates/, assets/
    // and the scenes the build lists.
    void loadDirectory(const std::filesystem::path& dir, const std::vector<SettingOverride>& overrides = {});

    // Set before loading; the check must outlive the load.
    void setResourceCheck(const ResourceCheck* check) { resourceCheck_ = check; }

    // The pieces, from text: what loadDirectory does file by file, and what fuzzing calls.
    void setSettings(Settings settings) { settings_ = std::move(settings); }
    void addTemplateText(const std::string& name, std::string_view text, const std::string& file);
    void addAssetText(const std::string& name, std::string_view text, const std::string& file);
    int addSceneText(std::string_view text, const std::string& file);
    // Compiles what was added; throws ContentError on the first fault.
    void compile();

    const Settings& settings() const { return settings_; }
    const ComponentRegistry& registry() const { return registry_; }
    TemplateRef findTemplate(std::string_view name) const;
    DataAsset* findAsset(std::string_view name) const;
    template <class T>
    T* asset(std::string_view name) const {
        return dynamic_cast<T*>(findAsset(name));
    }
    const std::string& sceneFile(int index) const;
    // Whether some scene of the build places an object at this path holding a
    // component of this type.
    bool scenesPlace(std::string_view path, const ComponentType& type) const;

    int sceneCount() const override { return static_cast<int>(scenes_.size()); }
    void buildScene(World& world, int index) override;

private:
    friend class Compiler;
    struct Source {
        std::string name;
        std::string file;
        std::string text;
    };
    struct Asset {
        std::string file;
        std::string text;
        std::unique_ptr<DataAsset> object;
    };
    const ComponentRegistry& registry_;
    const ResourceCheck* resourceCheck_ = nullptr;
    Settings settings_;
    std::map<std::string, std::unique_ptr<CompiledTemplate>, std::less<>> templates_;
    std::map<std::string, Source, std::less<>> templateSources_;
    std::map<std::string, Asset, std::less<>> assets_;
    std::vector<Source> sceneSources_;
    std::vector<std::unique_ptr<CompiledTree>> scenes_;
};

// Creates a compiled tree's objects in the world (which places them afterwards);
// returns the top-level objects.
std::vector<SceneObject*> instantiateTree(const CompiledTree& tree, World& world, SceneObject* parent);
// The same for a tree with one root, which is returned.
SceneObject& instantiateCopy(const CompiledTree& tree, World& world, SceneObject* parent);

}  // namespace dm
