// A playable player for tests: body on a ground, the upper body with its hand
// models and projectile muzzle, a head camera with its shooting point, a far
// point, the four weapons, the weapon panels and the announcer. Stepped one
// physics step per frame; a small input backend delivers button presses.
#pragma once

#include "enemies/enemy.hpp"
#include "enemies/spawner.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "player/anouncer.hpp"
#include "player/gun.hpp"
#include "player/player_manager.hpp"
#include "state/game_world.hpp"

#include <string>
#include <vector>

namespace dm::test {

// Presses the queued buttons at the start of the next frame and lets them go at
// the start of the one after, so each press is a fresh one.
struct PressPad : InputBackend {
    // Releasing comes before pressing, so a button queued for two frames running is let go and
    // pressed again in the same poll and counts as fresh both times. Buttons pressed through
    // `hold` are not in `down` and stay pressed, unless the same name is also queued.
    void poll(Input& input, double) override {
        for (auto& name : down) input.releaseButton(name);
        for (auto& name : queued) input.pressButton(name);
        // After the swap `queued` holds the names just released, so it is cleared; `down` holds
        // what the next poll must let go.
        down.swap(queued);
        queued.clear();
    }
    std::vector<std::string> queued;
    std::vector<std::string> down;
};

// An object template that makes a named, tagged object, with an optional build step.
struct MadeTemplate : ObjectTemplate {
    MadeTemplate(std::string name, std::string tag = "Untagged") : name_(std::move(name)), tag_(std::move(tag)) {}
    const std::string& name() const override { return name_; }
    const std::string& rootTag() const override { return tag_; }
    SceneObject& build(World& world, SceneObject* parent) const override {
        SceneObject& o = world.createObject(name_, parent);
        o.setTag(tag_);
        // Runs after the name and tag are set, so the extra step can read or replace them. The
        // check is needed because calling an empty `std::function` throws.
        if (extra) extra(o);
        return o;
    }
    std::string name_, tag_;
    std::function<void(SceneObject&)> extra;
    // Counts by exact name alone, so an object made elsewhere under the same name is included. The
    // visitor returns true for each object so that the visit goes on past a match.
    int copies(World& world) const {
        int n = 0;
        world.visitActive([&](SceneObject& o) {
            n += o.name() == name_;
            return true;
        });
        return n;
    }
};

inline constexpr double kStep = 0.02;  // the game's physics step: one per frame

struct PlayerWorld : GameWorld {
    // The statics outlive a world, so they are reset on both ends: here against what an earlier
    // test left, and in the destructor for whatever runs next. The pad is already built when its
    // address is handed over, because members are initialised before this body runs.
    PlayerWorld() {
        Spawner::resetStatics();
        anouncer::resetStatics();
        world.setInputBackend(&pad);
    }
    ~PlayerWorld() {
        Spawner::resetStatics();
        anouncer::resetStatics();
    }
    void frames(int n = 1) { step(n, kStep); }
    // Takes effect only at the next frame's poll and lasts one frame, whereas `hold` acts at once
    // and lasts until `release`.
    void press(const std::string& button) { pad.queued.push_back(button); }
    void hold(const std::string& button) { world.input().pressButton(button); }
    void release(const std::string& button) { world.input().releaseButton(button); }
    // The values stay set until the next call, so a test has to pass zeros to stop walking.
    void axes(float horizontal, float vertical) {
        world.input().setAxis("Horizontal", horizontal);
        world.input().setAxis("Vertical", vertical);
    }
    // `at` is the middle of the box, not its base: the ground at height -0.5 with a thickness of 1
    // has its top at 0.
    SceneObject& box(const std::string& name, const std::string& tag, Vec3 at, Vec3 size) {
        SceneObject& o = make(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    // A standing enemy: a static sphere collider on layer 0, health 100.
    Enemy& enemy(const std::string& name, Vec3 at, const std::string& tag = "enemy") {
        SceneObject& o = make(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>().setRadius(0.5f);
        return o.addComponent<Enemy>();
    }
    PhysicsWorld& physics() { return *world.system<PhysicsWorld>(); }

    PressPad pad;
};

struct PlayerRig {
    // `weapons` must be 0 to 4, the number of guns that `wire` can pick from. The order of the
    // steps matters: `makeHead` and `makeUi` fill the pointers that `wire` copies into the
    // manager, and the manager has to exist before `wire` runs. No frame is stepped in here, so
    // the manager is fully wired before a test's first frame.
    explicit PlayerRig(PlayerWorld& w, int weapons = 4) : w(w) {
        w.makeProducts();
        ground = &w.box("Ground", "ground", {0, -0.5f, 0}, {200, 1, 200});
        makeGuns();
        player = &w.make("Player");
        player->setTag("Player");
        player->setLayer(8);
        // The pivot at the feet, at height 0: the body's turn stays level.
        auto& feet = player->addComponent<BoxCollider>();
        feet.setSize({1, 2, 1});
        // With a height of 2 the box reaches from 0 to 2 above the pivot, so the feet rest on the
        // ground's top at 0.
        feet.setCenter({0, 1, 0});
        feet.friction = 0;  // braking is the controller's alone
        body = &player->addComponent<Rigidbody>();
        // The controller brings its own gravity; the world's would add to it and spoil the jump
        // heights and flight times the tests expect.
        body->setUseGravity(false);
        // Contacts must not tip the body over; its facing is set through the transform.
        body->setFreezeRotation(true);
        upper = &w.make("UpperBody", player);
        upper->transform().setLocalPosition({0, 1, 0});
        // The order of creation fixes the child indices: Part0 is 0, Hands 1, Part2 to Part4 are 2
        // to 4 and Muzzle is 5. Append new children after the muzzle to keep these indices.
        w.make("Part0", upper);
        hands = &withChildren(w.world, w.make("Hands", upper), 4, "Hand");
        // Only the first hand model starts shown; the rifle, sniper and launcher select models 1,
        // 2 and 3 through `weaponmodel`.
        for (int i = 0; i < 4; ++i) hands->child(i).setActive(i == 0);
        for (int i = 2; i < 5; ++i) w.make("Part" + std::to_string(i), upper);
        muzzle = &w.make("Muzzle", upper);
        muzzle->transform().setLocalPosition({0, 0.5f, 1});
        makeHead();
        makeUi();
        manager = &player->addComponent<PlayerManager>();
        wire(weapons);
    }
    void makeGuns() {
        pistol.weaponpower = 4, pistol.weaponspeed = 0.25f, pistol.weaponrange = 40, pistol.crosshair = 0.1f;
        rifle.weaponpower = 3, rifle.weaponspeed = 0.1f, rifle.weaponrange = 50, rifle.crosshair = 0.1f;
        rifle.weaponmodel = 1;
        // The sniper and launcher leave range and crosshair at their defaults, and they alone get
        // a `typeOfAmmo` below.
        sniper.weaponpower = 25, sniper.weaponspeed = 1.5f, sniper.weaponmodel = 2;
        launcher.weaponpower = 40, launcher.weaponspeed = 1.2f, launcher.weaponmodel = 3;
        for (Gun* g : {&pistol, &rifle}) g->model = TemplateRef{&plainModel};
        // Both heavy weapons share the template tagged "special", the other two the untagged one,
        // so the tag on a built model tells the two kinds apart.
        for (Gun* g : {&sniper, &launcher}) g->model = TemplateRef{&specialModel};
        sniper.typeOfAmmo = TemplateRef{&bullet};
        launcher.typeOfAmmo = TemplateRef{&grenade};
        // Each projectile built gets its own body, without gravity so that its path is not bent
        // downwards.
        for (MadeTemplate* t : {&bullet, &grenade})
            t->extra = [](SceneObject& o) { o.addComponent<Rigidbody>().setUseGravity(false); };
    }
    void makeHead() {
        far = &w.make("FarPoint");
        // At height 1, level with the upper body's pivot and straight ahead, so at the start both
        // body and upper body face along +z.
        far->transform().setPosition({0, 1, 20});
        head = &w.make("HeadCamera");
        head->setTag("MainCamera");
        head->transform().setPosition({0, 1.5f, -0.5f});
        head->addComponent<Camera>();
        w.make("ShootingPoint", head);
    }
    void makeUi() {
        torso = &w.make("Torso").addComponent<Animator>();
        legs = &w.make("Legs").addComponent<Animator>();
        footstep = &w.make("Footstep");
        footstep->setActive(false);
        // Walks the addresses of the four members and fills each one. All the objects share the
        // name "Panel", so tell them apart by these pointers, not by a name lookup.
        for (SceneObject** panel : {&special, &snp, &gm, &riflePanel}) *panel = &w.make("Panel");
        ammoText = &w.make("Ammo").addComponent<Text>();
        heat = &w.make("Heat").addComponent<Image>();
        heat->setFillAmount(0);
        SceneObject& shout = w.make("Announcer");
        shout.addComponent<anouncer>();
        // Points at the text, not at the `anouncer` component on the same object. The object is
        // switched off once both are attached, so it starts hidden.
        announcer = &shout.addComponent<Text>();
        shout.setActive(false);
        grenadeSound = &w.make("LauncherSound");
        grenadeSound->setActive(false);
    }
    void wire(int weapons) {
        PlayerManager& m = *manager;
        std::vector<Gun*> all{&pistol, &rifle, &sniper, &launcher};
        // Takes the first `weapons` guns in a fixed order: 2 gives the pistol and the rifle. The
        // index in `gunlist` is therefore the same in each rig that has the weapon.
        for (int i = 0; i < weapons; ++i) m.gunlist.push_back(AssetRef<Gun>(all[static_cast<std::size_t>(i)]));
        m.rbtorso = torso;
        m.rblegs = legs;
        m.farpointcamera = far;
        m.footstep = footstep;
        m.Specialweaponpanel = special;
        m.snpammo = snp;
        m.gmammo = gm;
        m.riflepanel = riflePanel;
        m.Currammo = ammoText;
        m.riflefiller = heat;
        m.Announcer = announcer;
        m.soundgrenadelauncher = grenadeSound;
    }
    Vec3 velocity() const { return body->velocity(); }

    PlayerWorld& w;
    // The guns and the templates below are handed out by address, so the rig has to stay in place
    // while frames are stepped.
    Gun pistol, rifle, sniper, launcher;
    MadeTemplate plainModel{"PlainModel"}, specialModel{"SpecialModel", "special"};
    MadeTemplate bullet{"Bullet"}, grenade{"Grenade"};
    // Plain pointers to objects made through the world; the rig does not delete them.
    SceneObject *ground, *player, *upper, *hands, *muzzle, *far, *head, *footstep;
    SceneObject *special, *snp, *gm, *riflePanel, *grenadeSound;
    Rigidbody* body;
    Animator *torso, *legs;
    Text *ammoText, *announcer;
    Image* heat;
    PlayerManager* manager;
};

}  // namespace dm::test
