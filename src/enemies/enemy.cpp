// Enemy: damage, the once-only death steps, the loot drop and the arena counters.
#include "enemies/enemy.hpp"

#include "enemies/spawner.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/transform.hpp"
#include "services/gpgs_ids.hpp"
#include "services/service_reports.hpp"

#include <cstdint>
#include <string>

namespace dm {

namespace {

constexpr float kRemovalDelay = 0.5f;
// The arena's spawner has raised the wave to this before any of its enemies dies.
constexpr int kFirstArenaWave = 2;
constexpr std::uint32_t kScorePerWave = 1000;

void switchOn(const Ref<SceneObject>& target) {
    if (SceneObject* o = target.get()) o->setActive(true);
}

}  // namespace

void Enemy::start() { CurrentHp = MaxHP; }

void Enemy::TakeDamage(float amount, std::string_view by) {
    CurrentHp -= amount;
    traceEvent("damage", {{"amount", amount}, {"health", CurrentHp}, {"by", by}});
    if (CurrentHp <= 0 && !alreadyDead) DieEnemy(by);
}

void Enemy::DieEnemy(std::string_view by) {
    traceEvent("kill", {{"kind", object().name()}, {"by", by}});
    reportIncrement(world(), GPGSIds::achievement_soldier, 1);
    reportIncrement(world(), GPGSIds::achievement_sergeant, 1);
    reportIncrement(world(), GPGSIds::achievement_captain, 1);
    alreadyDead = true;
    switchOn(deathsoundl);
    switchOn(deathVFX);
    destroy(object(), kRemovalDelay);
    lootDrop();
    if (Spawner::Wave < kFirstArenaWave) return;
    // A 32-bit product, wrapping rather than overflowing, widened for the score.
    auto score = static_cast<std::int32_t>(static_cast<std::uint32_t>(Spawner::Wave) * kScorePerWave);
    reportScore(world(), static_cast<std::int64_t>(score), GPGSIds::leaderboard_arena_ostrevanes);
    Spawner::currentEnemies -= 1;
    if (Spawner::currentEnemies <= 0) Spawner::waveCleared = true;
}

// An empty table is bad content (validate says so); at run time it drops nothing
// and the death goes on, so the wave bookkeeping never stalls on it.
void Enemy::lootDrop() {
    if (dropTable.empty()) {
        log("Enemy: '" + object().path() + "' has an empty dropTable; nothing dropped");
        return;
    }
    int index = random().range(0, static_cast<int>(dropTable.size()));
    instantiate(dropTable[static_cast<std::size_t>(index)], transform().position(), transform().rotation());
}

std::string Enemy::validate() const {
    if (dropTable.empty()) return "dropTable is empty: an enemy drops one of its entries at death";
    for (std::size_t i = 0; i < dropTable.size(); ++i)
        if (!dropTable[i]) return "dropTable entry " + std::to_string(i) + " names no template";
    return {};
}

void Enemy::describe(Fields& f) {
    f.field("MaxHP", MaxHP);
    f.field("CurrentHp", CurrentHp);
    f.field("dropTable", dropTable);
    f.field("deathsoundl", deathsoundl);
    f.field("deathVFX", deathVFX);
}

}  // namespace dm
