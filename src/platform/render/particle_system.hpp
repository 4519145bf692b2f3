// Particle effects: sparks, flames, smoke and trails as camera-facing
// billboards whose colour and size change over their lifetime. The game switches
// an effect's object on and off; the renderer advances the particles while it
// draws, so headless runs never spend time on them and the game never sees them.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/render/draw_list.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace dm {

class World;

class ParticleSystem : public Component {
public:
    int maxParticles = 64;
    int burst = 0;       // particles emitted at once when switched on
    float rate = 0;      // particles a second while emitting
    float duration = 0;  // seconds of emission after switching on; 0: while on
    float lifetime = 1;
    float speed = 1;
    Vec3 direction{0, 1, 0};  // in the object's frame
    float spread = 1;         // 0: along the direction; 1: any direction
    float gravity = 0;        // acceleration along world up
    float startSize = 0.2f;
    float endSize = 0.2f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    std::string texture;  // a PNG under the content folder; empty: a soft dot
    bool additive = true;  // light adds up (sparks, flames); off for smoke, which hides

    // Moves the particles on to game time `now`: emits at the object's present
    // pose (particles stay where they were born, so a moving emitter leaves a
    // trail), ages, moves and drops the dead. Called once a drawn frame.
    void advance(float now);
    // Appends the live particles as they look at the time of the last advance.
    void appendBillboards(std::vector<Billboard>& out) const;
    std::size_t liveCount() const { return particles_.size(); }

    void onEnable() override;
    void describe(Fields& f) override;
    std::string validate() const override;

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
    };
    void emit(int count);
    float unit();  // 0..1, from the effect's own sequence (never the game's random source)

    std::vector<Particle> particles_;
    float startedAt_ = 0;
    float lastTime_ = 0;
    float owed_ = 0;  // fractional particles carried to the next advance
    bool started_ = false;
    std::uint32_t state_ = 0x9E3779B9u;
};

// Advances every live particle effect of the world to its game clock; the
// drawing step calls it before each drawn frame.
void advanceParticles(World& world);

}  // namespace dm
