// Particle emission, motion and fading.
#include "platform/render/particle_system.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

#include <algorithm>
#include <cmath>

namespace dm {

namespace {
// A long first frame (a switch-on after a pause) must not emit a flood at once.
constexpr float kLongestStep = 0.1f;

Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
}  // namespace

// Clearing started_ leaves the burst to the next advance(), which knows the time. state_ is not
// reset, so each switch-on continues the random sequence.
void ParticleSystem::onEnable() {
    particles_.clear();
    started_ = false;
    owed_ = 0;
}

float ParticleSystem::unit() {
    // xorshift32: cheap and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the result can reach 0 but never 1. state_ must stay
    // non-zero, as the shifts would keep a zero for good.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::emit(int count) {
    const Transform& t = transform();
    Vec3 origin = t.position();
    Vec3 along = normalized(t.rotation() * direction);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A random direction on the sphere, leaned toward `along` by 1 - spread.
        float z = 2 * unit() - 1;
        float a = 6.2831853f * unit();
        // A uniform z and a uniform angle spread the directions evenly over the sphere; z = 0.6
        // gives r = 0.8. The max guards the root against rounding below zero.
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 any{r * std::cos(a), z, r * std::sin(a)};
        Vec3 d = normalized(along * (1 - spread) + any * spread);
        // At spread 0.5 a random direction opposite to along cancels it and leaves no direction to
        // use.
        if (d == vec::zero) d = any;
        particles_.push_back({origin, d * speed * (0.5f + 0.5f * unit()), 0.0f});
    }
}

void ParticleSystem::advance(float now) {
    if (!started_) {
        started_ = true;
        startedAt_ = lastTime_ = now;
        emit(burst);
        return;
    }
    float dt = std::clamp(now - lastTime_, 0.0f, kLongestStep);
    // The step emits if it began within the emission time.
    bool emitting = duration <= 0 || lastTime_ - startedAt_ < duration;
    lastTime_ = now;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Runs before the emission below, so the dead free room under maxParticles and new particles
    // start unmoved at age 0.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (emitting && rate > 0) {
        // At rate 25 and dt 0.1 a step owes 2.5: 2 come out and 0.5 waits, so the next step emits
        // 3. Particles refused by maxParticles are not owed again.
        owed_ += rate * dt;
        int whole = static_cast<int>(owed_ + 1e-3f);  // a whole particle owed to rounding still comes
        owed_ -= static_cast<float>(whole);
        emit(whole);
    }
}

void ParticleSystem::appendBillboards(std::vector<Billboard>& out) const {
    for (const Particle& p : particles_) {
        // t runs from 0 at birth to 1 at death: age 0.5 of lifetime 2 is 0.25, so sizes from 0.2
        // to 0.6 give 0.3.
        float t = lifetime > 0 ? clamp01(p.age / lifetime) : 1.0f;
        out.push_back({p.position, lerp(startSize, endSize, t), mix(startColor, endColor, t), 0});
    }
}

void ParticleSystem::describe(Fields& f) {
    f.field("maxParticles", maxParticles);
    f.field("burst", burst);
    f.field("rate", rate);
    f.field("duration", duration);
    f.field("lifetime", lifetime);
    f.field("speed", speed);
    f.field("direction", direction);
    f.field("spread", spread);
    f.field("gravity", gravity);
    f.field("startSize", startSize);
    f.field("endSize", endSize);
    f.field("startColor", startColor);
    f.field("endColor", endColor);
    f.field("texture", texture);
    f.field("additive", additive);
}

namespace {
void advanceUnder(SceneObject& o, float now) {
    // Returning here skips the whole subtree, whereas a disabled effect below is passed over
    // without stopping its object's children.
    if (!o.activeInHierarchy() || o.removalPending()) return;
    for (ParticleSystem* p : o.getComponents<ParticleSystem>())
        if (p->isActiveAndEnabled()) p->advance(now);
    for (const auto& child : o.children()) advanceUnder(*child, now);
}
}  // namespace

void advanceParticles(World& world) {
    float now = world.time().time();
    for (const auto& root : world.roots()) advanceUnder(*root, now);
}

std::string ParticleSystem::validate() const {
    if (maxParticles < 0 || burst < 0) return "maxParticles and burst cannot be negative";
    // The negated test also refuses NaN, which lifetime <= 0 would let through.
    if (!(lifetime > 0)) return "lifetime must be positive";
    if (rate < 0) return "rate cannot be negative";
    return {};
}

}  // namespace dm
