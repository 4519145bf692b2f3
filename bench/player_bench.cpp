// The player's cost in a level: one frame (one physics step) of a player strafing
// on the ground, with and without firing the pistol's hitscan, in front of 20
// standing enemies; and the heap allocations per physics step once warmed up.
#include "alloc_counter.hpp"

#include "enemies/enemy.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/camera.hpp"
#include "platform/store/pref_store.hpp"
#include "player/gun.hpp"
#include "player/player_manager.hpp"
#include "projectiles/lifetime.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace dm {
namespace {

// Times single steps through a small hand-built world and counts their heap allocations. Level
// assembles the ground, a row of targets, the player's object tree and the pistol; its frame()
// feeds the stick and advances the world once. BM_PlayerFrame builds one Level, presses fire if
// the mode asks for it, and warms up before the measured loop, so setup stays out of the figures.
// World state and stick side carry over between iterations.
constexpr int kEnemies = 20;
constexpr int kWarmUpFrames = 300;  // past the first shots' impact removals
constexpr int kStrafeFrames = 60;   // the stick flips side this often

// A short-lived effect, as the game's effect templates are: the muzzle flashes
// are parented to the player and would otherwise pile up under it.
struct Spark : ObjectTemplate {
    const std::string& name() const override { return name_; }
    SceneObject& build(World& world, SceneObject* parent) const override {
        SceneObject& o = world.createObject(name_, parent);
        o.addComponent<Lifetime>().seconds = 0.5f;
        return o;
    }
    std::string name_ = "Spark";
};

struct Level {
    explicit Level(bool effects)  {
        world.setPrefs(&store);
        installPlatformSystems(world, true);
        SceneObject& ground = world.createObject("Ground");
        ground.setTag("ground");
        // Half the box's height of 1 below zero, which puts its top face at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
        for (int i = 0; i < kEnemies; ++i) standingEnemy(i);
        // Must come before the effects branch: manager is null until makePlayer sets it.
        makePlayer();
        pistol.weaponpower = 4, pistol.weaponspeed = 0.25f, pistol.weaponrange = 40, pistol.crosshair = 0.1f;
        if (effects) {
            pistol.impactEffect = TemplateRef{&spark};
            manager->shooteffectPistol = TemplateRef{&spark};
        }
    }
    void standingEnemy(int i) {
        SceneObject& o = world.createObject("Enemy");
        o.setTag("enemy");
        // With 20 enemies x runs from -10 to 9 in steps of 1, all at z = 12, well inside the
        // pistol's range of 40.
        o.transform().setPosition({static_cast<float>(i - kEnemies / 2), 1.5f, 12});
        // A radius of 0.5 at a spacing of 1 makes neighbours touch, so the row has no gaps at
        // centre height.
        o.addComponent<SphereCollider>().setRadius(0.5f);
        // Far more health than the pistol's power of 4 suggests is needed, so the row stays whole
        // through a long run.
        o.addComponent<Enemy>().MaxHP = 1e12f;
    }
    void makePlayer() {
        SceneObject& p = world.createObject("Player");
        p.setTag("Player");
        p.setLayer(8);
        auto& feet = p.addComponent<BoxCollider>();
        feet.setSize({1, 2, 1});
        // The box is 2 high, so a centre at 1 makes it span y = 0 to 2, its bottom level with the
        // ground's top.
        feet.setCenter({0, 1, 0});
        feet.friction = 0;
        auto& body = p.addComponent<Rigidbody>();
        body.setUseGravity(false);
        body.setFreezeRotation(true);
        SceneObject& upper = world.createObject("UpperBody", &p);
        upper.transform().setLocalPosition({0, 1, 0});
        SceneObject& hands = world.createObject("Hands", &upper);
        world.createObject("Hand0", &hands);
        SceneObject& head = world.createObject("HeadCamera", &p);
        head.setTag("MainCamera");
        // The same height as the enemies' centres, 1.5; ShootingPoint gets no offset of its own
        // and sits here too.
        head.transform().setLocalPosition({0, 1.5f, -0.5f});
        head.addComponent<Camera>();
        world.createObject("ShootingPoint", &head);
        SceneObject& far = world.createObject("FarPoint", &p);
        far.transform().setLocalPosition({0, 1, 20});
        SceneObject& muzzle = world.createObject("MuzzleFlash", &p);
        manager = &p.addComponent<PlayerManager>();
        manager->gunlist = {AssetRef<Gun>(&pistol)};
        manager->rbtorso = &world.createObject("Torso").addComponent<Animator>();
        manager->rblegs = &world.createObject("Legs").addComponent<Animator>();
        manager->farpointcamera = &far;
        manager->footstep = &world.createObject("Footstep");
        manager->shooteffectposition = &muzzle;
    }
    void frame() {
        // Counts before testing, so the first flip falls on frame 60. The 300 warm-up frames flip
        // five times, and measuring starts with side at -1.
        if (++frames % kStrafeFrames == 0) side = -side;
        world.input().setAxis("Horizontal", side);
        world.input().setAxis("Vertical", 0.3f);
        // Advancing by exactly one fixed step ties each call to one physics step, which lets
        // allocations per iteration be reported as per step.
        world.frame(static_cast<double>(world.settings().fixedStep));
    }

    // Declared before world so that it is destroyed after it, since the world is given its
    // address.
    PrefStore store;
    World world;
    Gun pistol;
    Spark spark;
    PlayerManager* manager = nullptr;
    int frames = 0;
    float side = 1;
};

// Arg 0: moving only; 1: moving and firing; 2: firing with muzzle and impact effects.
void BM_PlayerFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    Level level(mode == 2);
    // Pressed once and not released here, before the warm-up, so firing has settled by the time
    // measuring starts.
    if (mode > 0) level.world.input().pressButton("Fire1");
    for (int i = 0; i < kWarmUpFrames; ++i) level.frame();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::gAllocations.load();
        level.frame();
        allocations += bench::gAllocations.load() - before;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel(mode == 0 ? "moving" : mode == 1 ? "moving+hitscan" : "moving+hitscan+effects");
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
