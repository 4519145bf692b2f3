// The playing space of every level and of the arena is closed: a player at the top
// of the highest jump, flying at an outer wall, stays inside; one who gets out
// anyway dies in the kill volume below instead of falling for ever.
#include "support/content_world.hpp"

#include "environment/doors.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/rigidbody.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dm::test {
namespace {

// The highest thing a player stands on: the ledge behind the switches (3.3 high).
constexpr float kHighestFloor = 3.3f;
constexpr float kFeetToPivot = 0.9f;

struct Wall {
    const char* name;
    Vec3 outward;  // the way out through it
};

struct Space {
    int scene;
    int level;  // 0: the arena
    std::string root;
    std::vector<Wall> walls;
};

constexpr int kSideRoomLevels[] = {4, 10};

std::vector<Space> spaces() {
    std::vector<Space> out{{5, 0, "Arena", {{"WallWest", {-1, 0, 0}}, {"WallEast", {1, 0, 0}},
                                            {"WallSouth", {0, 0, -1}}, {"WallNorth", {0, 0, 1}}}}};
    for (int n = 1; n <= 15; ++n)
        out.push_back({2, n, "Levels/Level" + std::to_string(n),
                       {{"WallLeft", {-1, 0, 0}}, {"WallRight", {1, 0, 0}}, {"WallBack", {0, 0, -1}},
                        {"WallFront", {0, 0, 1}}}});
    // The levels whose side room opens off the corridor: its walls are outer walls too.
    for (int n : kSideRoomLevels)
        out[static_cast<std::size_t>(n)].walls.insert(
            out[static_cast<std::size_t>(n)].walls.end(),
            {{"SideRoom1Back", {1, 0, 0}}, {"SideRoom1SideA", {0, 0, -1}}, {"SideRoom1SideB", {0, 0, 1}}});
    return out;
}

struct SpaceRun : ContentWorld {
    explicit SpaceRun(const Space& s) : space(s) {
        store.setInt("curlvl", s.level);
        load(s.scene);
        step(2);
        player = world->findWithTag("Player");
        manager = player->getComponent<PlayerManager>();
        // The player's own control would brake the flight: keep it out of the way.
        manager->maxVelocityChange = 0;
    }
    Vec3 wallAt(const Wall& w) const {
        SceneObject* wall = find(space.root + "/" + w.name);
        if (!wall) {
            ADD_FAILURE() << "no wall " << space.root << "/" << w.name;
            return {0, 0, 0};
        }
        return wall->transform().position();
    }
    // How far past the inner face of the wall the player's pivot is (negative: inside).
    float pastWall(const Wall& w) const {
        return glm::dot(player->transform().position() - wallAt(w), w.outward) + 0.5f;
    }
    void fly(Vec3 from, Vec3 velocity) {
        player->transform().setPosition(from);
        player->getComponent<Rigidbody>()->setVelocity(velocity);
    }
    bool dead() const { return find("Viewer/Hud/Defeat")->activeSelf(); }

    const Space& space;
    SceneObject* player = nullptr;
    PlayerManager* manager = nullptr;
};

TEST(PlaySpace, APlayerAtTheHighestJumpCannotLeaveOverAnyWall) {
    for (const Space& s : spaces()) {
        SpaceRun run(s);
        const float apex = kHighestFloor + kFeetToPivot + run.manager->jumpHeight;
        for (const Wall& w : s.walls) {
            SCOPED_TRACE(s.root + "/" + w.name);
            Vec3 at = run.wallAt(w) - w.outward * 2.0f;
            run.fly({at.x, apex, at.z}, w.outward * run.manager->Movespeed);
            run.run(2.5);
            EXPECT_LT(run.pastWall(w), 0) << "got out";
            EXPECT_GT(run.player->transform().position().y, 0) << "fell through";
            EXPECT_FALSE(run.dead());
        }
    }
}

// A side room lies behind a door in the corridor's right wall: shut, the door keeps
// the player out; opened, the player walks through the doorway into the room.
TEST(PlaySpace, ASideRoomIsReachedThroughItsDoorOnceItOpens) {
    for (bool open : {false, true}) {
        for (int n : kSideRoomLevels) {
            Space s = spaces()[static_cast<std::size_t>(n)];
            SCOPED_TRACE(s.root + (open ? " door open" : " door shut"));
            SpaceRun run(s);
            SceneObject* door = run.find(s.root + "/Door1");
            ASSERT_NE(door, nullptr);
            if (open) door->getComponent<Doors>()->opendoors();
            run.run(2);  // the leaf slides up at its speed
            const Vec3 doorway = door->transform().position();
            run.fly({doorway.x - 3, 1.2f, doorway.z}, {run.manager->Movespeed, 0, 0});
            run.run(1.5);
            const float x = run.player->transform().position().x;
            if (open)
                EXPECT_GT(x, doorway.x + 1.5f) << "could not walk into the room";
            else
                EXPECT_LT(x, doorway.x - 0.5f) << "walked through the shut door";
        }
    }
}

TEST(PlaySpace, APlayerOutsideTheWallsDiesWithinAFewSeconds) {
    for (const Space& s : spaces()) {
        SCOPED_TRACE(s.root);
        SpaceRun run(s);
        // Far past a corner, where no wall or floor is near.
        const Wall& side = s.walls[1];
        const Wall& end = s.walls[3];
        Vec3 corner{run.wallAt(side).x, 2, run.wallAt(end).z};
        run.fly(corner + (side.outward + end.outward) * 40.0f, {0, 0, 0});
        run.run(4);
        EXPECT_TRUE(run.dead()) << "still falling at y = " << run.player->transform().position().y;
    }
}

}  // namespace
}  // namespace dm::test
