// Headless runs: a fixed frame time, so a seed, an input script (or the demo bot) and the content
// decide everything that happens.
#include "app/runner.hpp"

#include "app/bot/bot_summary.hpp"
#include "app/bot/demo_bot.hpp"
#include "app/desktop/desktop_loop.hpp"
#ifndef __EMSCRIPTEN__
#include "app/desktop/desktop_player.hpp"
#else
#include "app/desktop/desktop_sound.hpp"
namespace dm {
class DesktopPlayer;  // the page feeds the browser's own devices (src/app/web/)
}
#endif
#include "app/desktop/desktop_window.hpp"
#include "app/content_location.hpp"
#include "game/game_registry.hpp"
#include "platform/content/content.hpp"
#include "platform/content/field_watch.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/engine.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/player_controls.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/navigation/nav_mesh_cache.hpp"
#include "platform/navigation/navigation_world.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/player_view.hpp"
#include "platform/render/render_resources.hpp"
#include "platform/render/render_system.hpp"
#include "platform/services/game_services.hpp"
#include "platform/settings/player_settings.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/store/store_lock.hpp"
#include "services/gpgs_ids.hpp"
#include "state/level_indicator.hpp"
#include "state/products.hpp"
#include "state/save_keys.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace dm {

namespace {

constexpr double kDefaultHeadlessSeconds = 60;
constexpr int kLevelScene = 2;
constexpr int kArenaScene = 5;
// `--bot scene` that could not finish its level or arena: the check failed.
constexpr int kBotGaveUp = 5;

// The trace file could not be written.
class TraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::filesystem::path storePath(const Options& o) { return o.save ? std::filesystem::path(*o.save) : defaultStorePath(); }

int dumpStore(const Options& o, std::ostream& out) {
    std::filesystem::path path = storePath(o);
    // Opening would create an empty store; a dump of nothing would hide a wrong path.
    if (!std::filesystem::exists(path)) throw StoreError(path, "no save store at '" + path.string() + "'");
    auto store = PrefStore::open(path);
    out << dumpPrefs(*store);
    return 0;
}

std::string readText(const std::string& path, const char* what) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw UsageError(std::string("cannot read ") + what + " '" + path + "': it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError(std::string("cannot read ") + what + " '" + path + "'");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The head pose that turns the head camera toward an object: what "look" in an
// input script asks for.
std::optional<Quat> headPoseToward(World& world, std::string_view path) {
    SceneObject* target = world.findByPath(path);
    HeadTracking* head = world.findObjectOfType<HeadTracking>();
    if (!target || !head) return std::nullopt;
    Transform& cam = head->transform();
    Vec3 dir = target->transform().position() - cam.position();
    if (magnitude(dir) < 1e-6f) return std::nullopt;
    Quat worldRotation = lookRotation(dir);
    Transform* parent = cam.parent();
    return parent ? glm::inverse(parent->rotation()) * worldRotation : worldRotation;
}

// --set keys of the player's own settings go to them; the rest to the content's.
std::vector<SettingOverride> contentOverrides(const Options& o) {
    std::vector<SettingOverride> out;
    for (const auto& kv : o.settings)
        if (!PlayerSettings::ownsKey(kv.first)) out.push_back(kv);
    return out;
}

// The player's settings from the store, then this run's --set values over them.
void installPlayerSettings(World& world, PrefStore& store, const Options& o) {
    auto system = std::make_unique<PlayerSettingsSystem>(world);
    system->settings.load(store, [&world](const std::string& line) { world.log(line); });
    for (const auto& [key, value] : o.settings) {
        if (!PlayerSettings::ownsKey(key)) continue;
        try {
            system->settings.override(key, value);
        } catch (const SettingError& e) {
            throw UsageError(std::string("--set: ") + e.what());
        }
    }
    system->settings.setStore(&store);
    world.addSystem(std::move(system));
}

struct Run {
    ComponentRegistry registry;
    std::unique_ptr<RenderResources> resources;
    std::unique_ptr<Content> content;
    std::unique_ptr<StoreLock> lock;
    std::unique_ptr<PrefStore> store;
    std::unique_ptr<World> world;
    std::unique_ptr<ScriptedInput> script;
    std::unique_ptr<bot::DemoBot> bot;
    std::ofstream traceFile;
    std::unique_ptr<FieldWatch> watch;
};

std::filesystem::path contentDir(const Options& o) {
    if (!o.content.empty()) return o.content;
    return findContent(currentProgram(), std::filesystem::current_path());
}

int startScene(const Options& o) { return o.arena ? kArenaScene : o.level ? kLevelScene : o.scene; }

// A level chosen on the command line is recorded the way its menu button does it.
void recordLevelChoice(const Options& o, PrefStore& store) {
    if (!o.level) return;
    // A fresh save gets its first-run values first, as the launch scene would give them.
    Products::writeFirstRunValuesIfNew(store);
    LevelIndicator::recordChoice(store, *o.level + save_keys::kLevelIndexOffset);
}

void prepare(Run& run, const Options& o, bool headless, std::ostream& out, std::ostream& err) {
    std::optional<InputScript> script;
    if (o.input) script = parseInputScript(readText(*o.input, "input script"), *o.input);
    registerPlatformComponents(run.registry);
    registerGameComponents(run.registry);
    run.content = std::make_unique<Content>(run.registry);
    // Every mode checks the meshes and textures content names, so a bad name fails alike.
    const std::filesystem::path content = contentDir(o);
    run.resources = std::make_unique<RenderResources>(content);
    run.content->setResourceCheck(run.resources.get());
    run.content->loadDirectory(content, contentOverrides(o));
    if (startScene(o) >= run.content->sceneCount())
        throw UsageError("scene " + std::to_string(startScene(o)) + " is not in the build (it has " +
                         std::to_string(run.content->sceneCount()) + ")");
    // Claimed and checked before anything runs: a save in use or not writable
    // would otherwise fail only at the first save, well into play.
    run.lock = std::make_unique<StoreLock>(storePath(o));
    run.store = PrefStore::openOrRecover(storePath(o));
    if (!run.store->recovery().empty()) err << "duskmere: " << run.store->recovery() << '\n';

    run.world = std::make_unique<World>(run.content->settings());
    World& world = *run.world;
    installPlatformSystems(world, headless);
    // Scenes load without building their navigation mesh once it has been built.
    if (auto* navigation = world.system<NavigationWorld>())
        navigation->setCacheDirectory(NavMeshCache::userDirectory());
    world.setPrefs(run.store.get());
    world.random().seed(o.seed);
    world.setSceneSource(run.content.get());
    // Development lines always reach the trace; the terminal only asks for them.
    if (o.verbose) world.setLogSink([&err](std::string_view line) { err << line << '\n'; });
    if (!o.watches.empty()) run.watch = std::make_unique<FieldWatch>(*run.content, world, o.watches);
    if (o.trace) {
        if (*o.trace == "-") {
            world.trace().setStream(&out);
        } else {
            run.traceFile.open(*o.trace, std::ios::binary | std::ios::trunc);
            if (!run.traceFile) throw UsageError("cannot write the trace file '" + *o.trace + "'");
            world.trace().setStream(&run.traceFile);
        }
    }
    if (!run.store->recovery().empty()) world.traceEvent("store-recovered", {{"report", run.store->recovery()}});
    run.store->setFlushHook([&world] { world.traceEvent("flush"); });
    installPlayerSettings(world, *run.store, o);
    installLocalGameServices(world, run.store->path());
    if (auto missing = GPGSIds::load(world.settings()); !missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        world.log("settings: no game-service identifiers for " + names);
    }
    if (script) {
        run.script = std::make_unique<ScriptedInput>(
            std::move(*script), [&world](std::string_view path) { return headPoseToward(world, path); },
            [&world](const std::string& line) { world.log(line); });
        world.setInputBackend(run.script.get());
    }
    if (o.bot) {
        run.bot = std::make_unique<bot::DemoBot>(world, o.seed, *o.bot == "scene");
        if (*o.bot == "scene" && o.seconds) run.bot->fightOn();
        world.setInputBackend(run.bot.get());
    }
}

// A trace that can no longer be written ends the run: it is the record the run
// was asked for.
void checkTrace(World& world, const Options& o) {
    if (!o.trace || world.trace().flush()) return;
    throw TraceError("cannot write the trace '" + *o.trace + "': " + world.trace().writeError());
}

// What a scene-only bot run tells its caller: 0 once the bot finished its scene.
int botVerdict(const bot::DemoBot& bot, bool sceneOnly, std::ostream& err) {
    if (!sceneOnly) return 0;
    // Fighting on in the arena until the time is up is how that run is meant to end.
    if (!bot.finished() && !bot.fightingOn()) {
        err << "duskmere: the bot had not finished the scene when the run ended\n";
        return kBotGaveUp;
    }
    if (bot.record().failures.empty()) return 0;
    err << "duskmere: the bot gave up: " << bot.record().failures.front() << '\n';
    return kBotGaveUp;
}

// The run's end, whichever way it ran: keeps what the game wrote but did not flush yet.
int finish(Run& run, const Options& o, std::ostream& out, std::ostream& err, const char* mode) {
    World& world = *run.world;
    if (run.store->dirty()) run.store->flush();
    checkTrace(world, o);
    // The trace may own standard output: then every other word goes to standard error.
    std::ostream& report = o.trace && *o.trace == "-" ? err : out;
    if (run.bot) report << bot::summaryText(world, *run.store, run.bot->record());
    const Time& t = world.time();
    err << "duskmere: " << mode << " run ended after " << t.realTime() << " s (" << t.frameCount() << " frames) in scene "
        << world.activeScene();
    // Where progress went is news only when the player did not choose the file.
    if (!o.save) err << "; save: " << run.store->path().string();
    err << '\n';
    return run.bot ? botVerdict(*run.bot, *o.bot == "scene", err) : 0;
}

// The player's settings over the window: the view (again whenever it changes), the
// comfort vignette while the character moves, and the devices' controls. Chains
// the hooks already set.
void applyPlayerSettings(World& world, desktop::DesktopHooks& hooks, bool viewGiven, DesktopPlayer* player) {
    auto* settings = world.system<PlayerSettingsSystem>();
    if (!settings) return;
#ifndef __EMSCRIPTEN__
    if (player)
        settings->addApplier([player](const PlayerSettings& s) { player->devices().settings() = deviceSettingsFor(s.values()); });
#endif
    auto vignette = std::make_shared<ComfortVignette>();
    hooks.onRenderReady = [settings, viewGiven, vignette, ready = hooks.onRenderReady](RenderSystem& render) {
        if (ready) ready(render);
        settings->addApplier([&render, base = render.config(), viewGiven, vignette](const PlayerSettings& s) {
            ViewConfig view = playerView(base, s, viewGiven);
            // The display's part stays the display's: the window's size now, a headset's eyes.
            const ViewConfig& shown = render.config();
            view.windowWidth = shown.windowWidth, view.windowHeight = shown.windowHeight;
            view.headsetEyes = shown.headsetEyes, view.headsetFramebuffer = shown.headsetFramebuffer;
            view.vignette = vignette->value();
            render.setConfig(view);
        });
    };
    hooks.beforeFrame = [&world, settings, vignette, player, before = hooks.beforeFrame](double dt) {
        if (before) before(dt);
        auto* render = world.system<RenderSystem>();
        const float strength = settings->settings.values().vignette;
        if (!render || (strength == 0 && vignette->value() == 0)) return;
        const Input& in = world.input();
        float moving = std::max(std::abs(in.getAxis("Horizontal")), std::abs(in.getAxis("Vertical")));
#ifndef __EMSCRIPTEN__
        if (player) moving = std::max(moving, player->devices().stickTurning());
#else
        (void)player;
#endif
        ViewConfig view = render->config();
        view.vignette = vignette->update(strength, moving, static_cast<float>(dt));
        render->setConfig(view);
    };
}

int playWindowed(Run& run, const Options& o, std::ostream& out, std::ostream& err) {
    World& world = *run.world;
    // A screenshot run takes no devices and no sound, so its picture is repeatable.
#ifndef __EMSCRIPTEN__
    std::unique_ptr<DesktopPlayer> player;
    if (!o.screenshot) player = std::make_unique<DesktopPlayer>(world, *run.store, contentDir(o), !run.script && !run.bot, err);
    DesktopPlayer* devices = player.get();
#else
    DesktopPlayer* devices = nullptr;
    // The same OpenAL output, over the page's Web Audio; it sounds from the first tap.
    if (!o.screenshot) installDesktopSound(world, contentDir(o), AudioSettings{}, [&err](const std::string& line) { err << line << '\n'; });
#endif
    recordLevelChoice(o, *run.store);
    world.loadSceneNow(startScene(o));
    desktop::DesktopOptions d;
    d.view = o.view == "mono" ? ViewMode::Mono : ViewMode::Stereo;
    d.width = o.width;
    d.height = o.height;
    d.fullscreen = o.fullscreen;
    d.screenshot = o.screenshot;
    d.at = o.at;
    d.fps = o.fps;
    d.seconds = o.seconds;
    desktop::DesktopHooks hooks;
    hooks.afterFrame = [&run] {
        if (run.watch) run.watch->sample();
    };
    hooks.finished = [&run, &o] {
        return (run.bot && run.bot->finished() && !o.seconds) || (run.script && run.script->quitRequested());
    };
#ifndef __EMSCRIPTEN__
    if (player) player->attach(hooks);
#endif
    applyPlayerSettings(world, hooks, o.viewGiven, devices);
    desktop::runDesktop(world, *run.resources, d, hooks, err);
    return finish(run, o, out, err, "windowed");
}

int play(Run& run, const Options& o, std::ostream& out, std::ostream& err) {
    World& world = *run.world;
    recordLevelChoice(o, *run.store);
    world.loadSceneNow(startScene(o));
    const double dt = 1.0 / o.fps;
    // Without --seconds the bot's run ends when it is done (its phase budgets bound
    // it); with --seconds the run lasts that long whatever the bot does.
    const double seconds = o.seconds.value_or(run.bot ? bot::DemoBot::tourSeconds() + 10 : kDefaultHeadlessSeconds);
    // Frames are counted, not summed, so the run length does not drift.
    const auto frames = static_cast<std::int64_t>(seconds * o.fps + 1e-9);
    for (std::int64_t f = 0; f < frames; ++f) {
        world.frame(dt);
        if (world.trace().writeError().size()) checkTrace(world, o);
        if (run.watch) run.watch->sample();
        if (world.quitRequested() || (run.script && run.script->quitRequested())) break;
        if (run.bot && run.bot->finished() && !o.seconds) break;
    }
    return finish(run, o, out, err, "headless");
}

// What the store file holds once a run failed: the player's question after an error.
std::string storeStateAfterFailure(const Run& run) {
    if (!run.store || run.store->flushCount() == 0) return "The save store was left untouched.";
    return "The save store holds this run's last successful save; changes after it were not saved.";
}

bool hasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

int runProgram(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.help) {
        out << usageText();
        return 0;
    }
    // On the heap: the browser's loop outlives this call (it returns by unwinding).
    auto owned = std::make_unique<Run>();
    Run& run = *owned;
    try {
        if (o.prefsDump) return dumpStore(o, out);
        const bool windowed = !o.headless && hasDisplay();
        if (o.screenshot && !windowed) throw UsageError("'--screenshot' needs a display (try xvfb-run)");
        prepare(run, o, !windowed, out, err);
        return windowed ? playWindowed(run, o, out, err) : play(run, o, out, err);
    } catch (const UsageError& e) {
        err << "duskmere: " << e.what() << "\nTry 'duskmere --help'.\n";
        return 2;
    } catch (const WatchError& e) {
        err << "duskmere: " << e.what() << "\nTry 'duskmere --help'.\n";
        return 2;
    } catch (const InputScriptError& e) {
        err << "duskmere: bad input script: " << e.what() << '\n';
        return 2;
    } catch (const SettingOverrideError& e) {
        err << "duskmere: " << e.what() << "\nTry 'duskmere --help'.\n";
        return 2;
    } catch (const ContentError& e) {
        err << "duskmere: bad content: " << e.what() << '\n';
        return 3;
    } catch (const MeshError& e) {
        err << "duskmere: bad content: " << e.what() << '\n';
        return 3;
    } catch (const desktop::WindowError& e) {
        err << "duskmere: " << e.what() << "\nRun with --headless to play without a window.\n";
        return 1;
    } catch (const StoreError& e) {
        err << "duskmere: " << e.what() << '\n' << storeStateAfterFailure(run) << '\n';
        return 4;
    } catch (const TraceError& e) {
        err << "duskmere: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "duskmere: the game failed: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace dm
