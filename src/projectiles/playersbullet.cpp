// playersbullet: the push is a continuous force for one step and is not normalised,
// so a farther aim point makes a faster bullet.
#include "projectiles/playersbullet.hpp"

#include "platform/core/transform.hpp"
#include "platform/physics/rigidbody.hpp"
#include "player/shoot_new.hpp"

namespace dm {

namespace {
constexpr float kPush = 1000;
}

void playersbullet::start() {
    Rigidbody* body = rb.get();
    if (!body) {
        log("playersbullet: no rigid body to push");
        return;
    }
    body->addForce((ShootNew::hit.point - transform().position()) * kPush, ForceMode::Force);
}

void playersbullet::describe(Fields& f) { f.field("rb", rb); }

}  // namespace dm
