// A small arena for the enemy tests: a stand-in player (tagged "Player", on the
// player layer, outside the sight mask), walls on layer 0, a counted shot
// template, and stepping to a moment of game time.
#pragma once

#include "platform/navigation/navigation_world.hpp"
#include "player/player_rig.hpp"

#include <cmath>
#include <string>

namespace dm::test {

struct EnemyScene : PlayerWorld {
    EnemyScene() {
        player = &make("Player");
        player->setTag("Player");
        player->setLayer(8);
        player->addComponent<SphereCollider>().setRadius(0.5f);
        // A body keeps its collider out of the navigation mesh, as the real player's does.
        auto& body = player->addComponent<Rigidbody>();
        body.setKinematic(true);
        body.setUseGravity(false);
    }
    // Steps 0.02 s frames until the game clock reaches t.
    void runUntil(double t) {
        while (world.time().clock() + 1e-9 < t) frames(1);
    }
    double now() const { return world.time().clock(); }
    void placePlayer(Vec3 at) { player->transform().setPosition(at); }
    SceneObject& wall(Vec3 at, Vec3 size = {4, 4, 0.5f}) { return box("Wall", "Untagged", at, size); }
    // A walkable floor under the origin, with the navigation mesh built on it.
    void floor(float size = 60) {
        SceneObject& f = box("Floor", "ground", {0, -0.5f, 0}, {size, 1, size});
        f.getComponent<BoxCollider>()->walkable = true;
        world.system<NavigationWorld>()->rebuild();
    }
    int shots() const { return shot.copies(const_cast<World&>(world)); }

    SceneObject* player = nullptr;
    MadeTemplate shot{"Shot"};
};

// Heading of a transform's forward axis about the vertical, in degrees.
inline float headingOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}

}  // namespace dm::test
