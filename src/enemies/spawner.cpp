// Spawner: the wave rhythm, the counter text, the wave achievements and the spawns.
#include "enemies/spawner.hpp"

#include "enemies/enemy.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/text.hpp"
#include "services/gpgs_ids.hpp"
#include "services/service_reports.hpp"

#include <algorithm>
#include <string>

namespace dm {

namespace {
// Runs the waves through one flag and one count, both static and shared with the enemies, whose
// deaths change them. update takes a raised waveCleared as the signal for a wave, lowers it and
// schedules SpawnWave, which places the enemies through spawnOne and moves Wave on. start has to
// run first, since it raises the flag for wave 1; after that nothing here raises it again, so the
// rhythm waits on the enemies.
constexpr float kWaveDelay = 3;
constexpr int kHealthPerTwoWaves = 100;
}  // namespace

void Spawner::resetStatics() {
    Wave = 0;
    currentEnemies = 0;
    waveCleared = false;
}

// The counters outlive a scene load, so without this reset a replayed arena would go on from the
// last run's wave and count.
void Spawner::start() {
    waveCleared = true;
    Wave = 1;
    currentEnemies = 0;
}

void Spawner::update() {
    if (!waveCleared) return;
    // Lowered before the delay begins; otherwise each frame of the 3 s wait would schedule one
    // more wave.
    waveCleared = false;
    invoke("SpawnWave", kWaveDelay, [this] { SpawnWave(); });
}

void Spawner::SpawnWave() {
    if (Text* counter = WaveCounter.get()) counter->text = std::to_string(Wave);
    reportIncrement(world(), GPGSIds::achievement_tactician, 1);
    reportIncrement(world(), GPGSIds::achievement_strategist, 1);
    reportIncrement(world(), GPGSIds::achievement_warlord, 1);
    currentEnemies = waveEnemiesSpawn;
    // Later waves are tougher: two waves add 100 health, never below the kind's own.
    const int health = (Wave / 2) * kHealthPerTwoWaves;
    if (waveEnemiesSpawn > 0 && (TypesofEnemies.empty() || spawnPoints.empty())) {
        log("Spawner: '" + object().path() + "' has no enemy kinds or no spawn points; wave left empty");
        currentEnemies = 0;
    } else {
        // With five enemies asked for and two failed draws, currentEnemies ends at 3.
        for (int i = 0; i < waveEnemiesSpawn; ++i)
            if (!spawnOne(health)) currentEnemies -= 1;  // an enemy never made is never waited for
    }
    traceEvent("wave", {{"wave", Wave}, {"spawned", currentEnemies}});
    Wave += 1;
}

bool Spawner::spawnOne(int health) {
    // The result is used as an index, so count must be above 0; SpawnWave rules out empty lists
    // before it calls.
    auto draw = [this](std::size_t count) { return static_cast<std::size_t>(random().range(0, static_cast<int>(count))); };
    const TemplateRef& kind = TypesofEnemies[draw(TypesofEnemies.size())];
    SceneObject* at = spawnPoints[draw(spawnPoints.size())].get();
    // A second, separate draw: an enemy may stand at point 0 yet face the way point 2 is turned.
    SceneObject* turned = spawnPoints[draw(spawnPoints.size())].get();
    if (!kind || !at || !turned) {
        log("Spawner: '" + object().path() + "' drew an empty enemy kind or spawn point; enemy skipped");
        return false;
    }
    SceneObject* copy = instantiate(kind, at->transform().position(), turned->transform().rotation());
    Enemy* enemy = copy && copy->childCount() > 0 ? copy->child(0).getComponent<Enemy>() : nullptr;
    if (!enemy) {
        log("Spawner: '" + kind.target->name() + "' has no Enemy on its first child; its health is left alone");
        return true;
    }
    // The enemy's own start copies MaxHP into CurrentHp after this, so both are written.
    enemy->MaxHP = std::max(enemy->MaxHP, static_cast<float>(health));
    // For a kind with a MaxHP of 150, wave 3 asks for 100 and leaves 150, while wave 4 asks for
    // 200 and raises it to 200.
    enemy->CurrentHp = enemy->MaxHP;
    return true;
}

std::string Spawner::validate() const {
    if (TypesofEnemies.empty()) return "TypesofEnemies is empty: a wave draws its enemies from it";
    if (spawnPoints.empty()) return "spawnPoints is empty: a wave places its enemies at them";
    // Empty spawn point entries are not reported here; spawnOne skips such a draw at run time.
    for (std::size_t i = 0; i < TypesofEnemies.size(); ++i)
        if (!TypesofEnemies[i]) return "TypesofEnemies entry " + std::to_string(i) + " names no template";
    return {};
}

void Spawner::describe(Fields& f) {
    f.field("TypesofEnemies", TypesofEnemies);
    f.field("spawnPoints", spawnPoints);
    f.field("waveEnemiesSpawn", waveEnemiesSpawn);
    f.field("WaveCounter", WaveCounter);
}

}  // namespace dm
